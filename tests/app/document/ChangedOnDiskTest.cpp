/*
 * Tests that a save first checks whether the file still holds what the document last read or
 * wrote, and shows a three-button question (overwrite, save as, cancel) when it does not. The
 * fixture opens documents through the Open command, fed with scripted file answers, then types
 * into the third idea and runs the save command on the document in front. The scripted dialogs
 * record every dialog shown and hand out queued answers in order, so each round clears them first
 * and uses its own file names. Each round ends by clearing the changed flag and closing its
 * documents. The last two tests check FileStamp directly: it compares bytes, not times, and hashes
 * with 64-bit FNV-1a.
 */
#include "support/WindowFixture.h"

#include "storage/DocumentFormat.h"
#include "storage/FileStamp.h"
#include "storage/MyFileReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

//==============================================================================
// A save never silently replaces what another document of the same file, or another
// program, wrote there since the document read or wrote it: a question offers to
// overwrite, to save under another name, or to cancel.
namespace
{
    // Command IDs passed to invoke, the fixture's way of running File > Save, Open and Close.
    const int saveCommand = 8228;
    const int openCommand = 8226;
    const int closeCommand = 8227;

    // The values queued in dialogs.threeButtonAnswers, one per question, to answer the
    // changed-file question.
    enum Answer { cancel = 0, overwrite = 1, saveElsewhere = 2 };

    // Any value other than overwrite or saveElsewhere reads as "cancel"; used for trace labels and
    // per-answer file names.
    const char* nameOf (int answer)
    {
        return answer == overwrite ? "overwrite" : answer == saveElsewhere ? "save as" : "cancel";
    }

    // The whole file as raw bytes, so tests can check that a file was left exactly as another
    // writer left it.
    std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    // Only the first and third ideas are set; tests read back the third with thirdIdeaIn. The file
    // is returned so a call can both write and name it.
    juce::File writeStored (const juce::File& file, const juce::String& idea3)
    {
        DocumentContents contents;
        contents.ideas[0] = "the river runs";
        contents.ideas[2] = idea3;
        const auto stored = buildStoredDocument (contents);
        file.replaceWithData (stored.data(), stored.size());
        return file;
    }

    juce::String thirdIdeaIn (const juce::File& file)
    {
        // A file that cannot be read gives "<unreadable>", which no expectation matches, so the
        // test fails instead of reading stale data.
        MyFileReader reader;

        if (! reader.read (file))
            return "<unreadable>";

        return parseStoredDocument (reader.data.get(), (size_t) reader.size).ideas[2];
    }
}

// Works through the same commands and dialogs a user would, so the changed-file check is reached
// the way a real Open or Save reaches it.
class ChangedOnDisk  : public WindowFixture
{
protected:
    /** Opens the file as File > Open does; the new document is the active one. */
    sennicComponent* open (const juce::File& file)
    {
        // Queued before the command so the scripted open dialog picks this file.
        dialogs.fileAnswers.push_back (file);
        invoke (openCommand, 100);
        auto* doc = activeDocument();
        // EXPECT rather than ASSERT, so a failed open still returns the pointer; callers check it
        // for null themselves.
        EXPECT_TRUE (doc != nullptr && doc->getFile() == file && doc->hasOwnFile);
        return doc;
    }

    /** Types into the third idea and saves with Ctrl+S, the document in front. */
    void typeAndSave (sennicComponent& doc, const juce::String& words)
    {
        // The save command acts on the active document, so the target is brought to the front, and
        // the messages are pumped before the check.
        panel().setActiveDocument (&doc);
        pumpMessages();
        ASSERT_EQ (activeDocument(), &doc);
        // Appends rather than replaces, so the saved third idea reads "idea three" plus the words,
        // e.g. "idea three BBB".
        doc.TextEditor3->setText (doc.TextEditor3->getText() + words);
        pumpMessages();
        invoke (saveCommand, 100);
    }

    // Only changed-file questions count; save dialogs and other kinds are recorded under other
    // names.
    int questionsShown() const      { return dialogs.count ("threebutton"); }
};

//==============================================================================
TEST_F (ChangedOnDisk, TheSameFileInTwoDocuments)
{
    // Each answer gets its own song and elsewhere file, so files from one round cannot set off a
    // question in the next.
    for (const int answer : { overwrite, saveElsewhere, cancel })
    {
        SCOPED_TRACE (nameOf (answer));
        const auto song = writeStored (home.getFolder().getChildFile (juce::String ("song ") + nameOf (answer) + ".sennic"), "idea three");
        const auto elsewhere = song.getSiblingFile (juce::String ("elsewhere ") + nameOf (answer) + ".sennic");
        dialogs.shown.clear();
        dialogs.threeButtonAnswers.clear();

        auto* first = open (song);
        auto* second = open (song);
        ASSERT_TRUE (first != nullptr && second != nullptr && first != second);

        // The second saves first: nobody else wrote the file since it was read.
        typeAndSave (*second, " BBB");
        EXPECT_EQ (questionsShown(), 0);
        EXPECT_EQ (thirdIdeaIn (song), "idea three BBB");
        // Kept so the save-as and cancel cases can prove the first document left the second's save
        // untouched.
        const auto withBBB = bytesOf (song);

        // The first was read before that save: it asks.
        dialogs.threeButtonAnswers.push_back (answer);
        // Save as needs a second scripted answer, the file picked in the save dialog that follows
        // the question.
        if (answer == saveElsewhere)
            dialogs.fileAnswers.push_back (elsewhere);

        typeAndSave (*first, " AAA");
        ASSERT_EQ (questionsShown(), 1);

        for (auto& shown : dialogs.shown)
        {
            if (shown.kind == "threebutton")
            {
                EXPECT_EQ (shown.title, sennic_Window::changedFileTitle);
                EXPECT_TRUE (shown.message.contains (song.getFileName()));
            }
        }

        switch (answer)
        {
            case overwrite:
                EXPECT_EQ (thirdIdeaIn (song), "idea three AAA");
                EXPECT_FALSE (first->hasChangedSinceSaved());
                EXPECT_FALSE (elsewhere.exists());
                break;

            case saveElsewhere:
                EXPECT_EQ (dialogs.count ("save"), 1);
                EXPECT_EQ (bytesOf (song), withBBB);
                EXPECT_EQ (thirdIdeaIn (elsewhere), "idea three AAA");
                EXPECT_EQ (first->getFile(), elsewhere);
                EXPECT_FALSE (first->hasChangedSinceSaved());
                break;

            default:
                EXPECT_EQ (bytesOf (song), withBBB);
                EXPECT_FALSE (elsewhere.exists());
                EXPECT_TRUE (first->hasChangedSinceSaved());
                EXPECT_EQ (first->getFile(), song);
                break;
        }

        // Saved again after its own answer, the first asks only while the file still
        // holds what someone else wrote.
        typeAndSave (*first, "!");
        // After overwrite, the song holds the first document's own save; after save as, the first
        // now points at elsewhere, its own file. Only after cancel does the song still hold BBB,
        // so a second question appears and the count becomes 2.
        EXPECT_EQ (questionsShown(), answer == cancel ? 2 : 1);

        // The second document, unchanged since its own save, asks too once the first
        // wrote over its file; cancelled, its Ctrl+S leaves the file alone.
        const auto before = bytesOf (song);
        const auto questionsBefore = questionsShown();
        panel().setActiveDocument (second);
        pumpMessages();
        ASSERT_FALSE (second->hasChangedSinceSaved());
        invoke (saveCommand, 100);
        // Only overwrite changed the song under the second document. Save as moved the first away,
        // and cancel left the song as the second wrote it.
        EXPECT_EQ (questionsShown(), questionsBefore + (answer == overwrite ? 1 : 0));
        EXPECT_EQ (bytesOf (song), before);

        for (auto* doc : { first, second })
        {
            // Cleared so closing asks no save question that would use up scripted answers or leave
            // the window waiting.
            doc->setChangedFlag (false);
            panel().closeDocumentAsync (doc, false, nullptr);
        }

        // closeDocumentAsync finishes on the message loop, so the closes complete before the next
        // round.
        pumpMessages();
    }
}

//==============================================================================
TEST_F (ChangedOnDisk, AFileRewrittenByAnotherProgram)
{
    // what labels the trace, make plays the other program, and asks says whether a question must
    // follow.
    struct Rewrite
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        bool asks;
    };

    const Rewrite rewrites[] =
    {
        { "a text editor's other text", [] (const juce::File& f) { f.replaceWithText ("somebody's notes\n"); }, true },
        { "a rewrite of the same size in the same second",
          [] (const juce::File& f)
          {
              // The time is restored after writing, so only the bytes tell the change: same size,
              // same modification time.
              const auto time = f.getLastModificationTime();
              auto bytes = bytesOf (f);
              // Flips the middle byte between 'A' and 'B', so the content always differs whatever
              // that byte held.
              bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'A' ? 'B' : 'A';
              f.replaceWithData (bytes.data(), bytes.size());
              f.setLastModificationTime (time);
          }, true },
        { "a link put at the name", [] (const juce::File& f)
          {
              // The name now leads, through a link, to a different file with different contents.
              const auto real = f.getSiblingFile ("real.sennic");
              writeStored (real, "the real one");
              f.deleteFile();
              real.createSymbolicLink (f, true);
          }, true },
        { "the same bytes written again later", [] (const juce::File& f)
          {
              const auto bytes = bytesOf (f);
              f.replaceWithData (bytes.data(), bytes.size());
              // Same bytes with a later time: no question, as the check looks at contents.
              f.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (5));
          }, false },
        { "the file deleted", [] (const juce::File& f) { f.deleteFile(); }, false },
    };

    int round = 0;

    for (auto& rewrite : rewrites)
    {
        for (const int answer : { overwrite, saveElsewhere, cancel })
        {
            // Without a question the answer is never read, so those rewrites run once, with
            // overwrite, where the save goes to the song as usual.
            if (! rewrite.asks && answer != overwrite)
                continue;

            SCOPED_TRACE (juce::String (rewrite.what) + ", " + nameOf (answer));
            ++round;
            // round numbers every (rewrite, answer) pair, so no two rounds share a file.
            const auto song = writeStored (home.getFolder().getChildFile ("song" + juce::String (round) + ".sennic"), "idea three");
            const auto elsewhere = home.getFolder().getChildFile ("elsewhere" + juce::String (round) + ".sennic");
            dialogs.shown.clear();
            dialogs.threeButtonAnswers.clear();

            auto* doc = open (song);
            ASSERT_NE (doc, nullptr);
            rewrite.make (song);
            // Taken after the rewrite: what save as and cancel must leave in place.
            const auto theirs = bytesOf (song);

            dialogs.threeButtonAnswers.push_back (answer);
            if (answer == saveElsewhere)
                dialogs.fileAnswers.push_back (elsewhere);

            typeAndSave (*doc, " mine");
            EXPECT_EQ (questionsShown(), rewrite.asks ? 1 : 0);

            // Only read when the answer is not cancel; for save as, the document's words must be
            // in elsewhere.
            const auto mine = answer == overwrite ? song : elsewhere;

            if (answer != cancel)
            {
                EXPECT_EQ (thirdIdeaIn (mine), "idea three mine");
                EXPECT_FALSE (doc->hasChangedSinceSaved());
            }
            else
            {
                EXPECT_TRUE (doc->hasChangedSinceSaved());
            }

            if (answer != overwrite)
                EXPECT_EQ (bytesOf (song), theirs) << "what the other program wrote stays";

            if (answer != saveElsewhere)
                EXPECT_FALSE (elsewhere.exists());

            doc->setChangedFlag (false);
            panel().closeDocumentAsync (doc, false, nullptr);
            pumpMessages();
        }
    }
}

TEST_F (ChangedOnDisk, AFileRewrittenAgainWhileTheQuestionIsUpIsAskedAboutAgain)
{
    // Overwrite agrees to replace what the file held when the question showed: another
    // program writing it again before the answer brings the question back.
    struct Case
    {
        const char* what;
        // Each callback runs once, while its question is up, before the answer is taken.
        std::function<void (const juce::File&)> meanwhile;   // while each of the first questions is up
        int times;                                             // for how many questions
        std::vector<int> answers;
        int questions;
        const char* songHolds;                                 // the third idea left in the file
    };

    // Each rewrite other bytes: "theirs again" and the number of the question it came under.
    const auto rewrite = [this] (const char* idea)
    {
        // The suffix is the count of questions so far, so each rewrite differs from the one
        // before: under the first question the file gets "theirs again 1", under the second
        // "theirs again 2".
        return [this, idea] (const juce::File& f) { writeStored (f, idea + juce::String (questionsShown())); };
    };

    const Case cases[] =
    {
        { "rewritten, then overwritten at the second question", rewrite ("theirs again "), 1, { overwrite, overwrite }, 2, "idea three mine" },
        { "rewritten, then cancelled at the second question",   rewrite ("theirs again "), 1, { overwrite, cancel },    2, "theirs again 1" },
        { "rewritten, then saved elsewhere at the second",      rewrite ("theirs again "), 1, { overwrite, saveElsewhere }, 2, "theirs again 1" },
        { "rewritten during two questions",                     rewrite ("theirs again "), 2, { overwrite, overwrite, overwrite }, 3, "idea three mine" },
        { "the same bytes written again",  [] (const juce::File& f)
                                           {
                                               const auto bytes = bytesOf (f);
                                               f.replaceWithData (bytes.data(), bytes.size());
                                           },                                    1, { overwrite },            1, "idea three mine" },
        { "deleted",                       [] (const juce::File& f) { f.deleteFile(); }, 1, { overwrite },       1, "idea three mine" },
        { "left alone",                    {},                                   0, { overwrite },            1, "idea three mine" },
        { "left alone, cancelled",         {},                                   0, { cancel },               1, "theirs" },
    };

    int round = 0;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ++round;
        const auto song = writeStored (home.getFolder().getChildFile ("again" + juce::String (round) + ".sennic"), "idea three");
        const auto elsewhere = home.getFolder().getChildFile ("again-elsewhere" + juce::String (round) + ".sennic");
        dialogs.shown.clear();
        // One answer per expected question, taken in order; e.g. {overwrite, cancel} overwrites at
        // the first, sees the file changed again, asks once more and cancels.
        dialogs.threeButtonAnswers.assign (c.answers.begin(), c.answers.end());
        dialogs.whileThreeButtonUp.clear();

        auto* doc = open (song);
        ASSERT_NE (doc, nullptr);
        // The other program's write after the open, which sets off the first question in every
        // case.
        writeStored (song, "theirs");

        // The save dialog's file answer is queued only when some question may be answered with
        // save as.
        if (std::count (c.answers.begin(), c.answers.end(), (int) saveElsewhere) > 0)
            dialogs.fileAnswers.push_back (elsewhere);

        for (int i = 0; i < c.times; ++i)
            dialogs.whileThreeButtonUp.push_back ([&] { c.meanwhile (song); });

        typeAndSave (*doc, " mine");
        EXPECT_EQ (questionsShown(), c.questions);
        // "<deleted>" matches no expected value, since every case that deletes the file overwrites
        // it again.
        EXPECT_EQ (song.existsAsFile() ? thirdIdeaIn (song) : "<deleted>", c.songHolds);

        const bool savedElsewhere = elsewhere.existsAsFile();
        // The last answer decides the outcome; e.g. {overwrite, saveElsewhere} with 2 questions
        // reads answers[1], so elsewhere must exist.
        EXPECT_EQ (savedElsewhere, c.answers[(size_t) c.questions - 1] == saveElsewhere);

        if (savedElsewhere)
            EXPECT_EQ (thirdIdeaIn (elsewhere), "idea three mine");

        EXPECT_EQ (doc->hasChangedSinceSaved(), c.answers[(size_t) c.questions - 1] == cancel);

        // What was written is the document's own now: the next save asks nothing.
        if (! doc->hasChangedSinceSaved())
        {
            typeAndSave (*doc, "!");
            // The count stays where it was: no new question after a save the document made itself.
            EXPECT_EQ (questionsShown(), c.questions);
        }

        doc->setChangedFlag (false);
        panel().closeDocumentAsync (doc, false, nullptr);
        pumpMessages();
    }
}

TEST_F (ChangedOnDisk, TheQuestionGuardsTheCloseQuestionsSaveToo)
{
    const auto song = writeStored (home.getFolder().getChildFile ("closing.sennic"), "idea three");
    auto* doc = open (song);
    ASSERT_NE (doc, nullptr);

    // Written after the open, so the close question's save must find the file changed.
    song.replaceWithText ("written by someone else");
    doc->TextEditor3->setText ("changed");
    pumpMessages();

    // Yes at the close question, then Cancel at the changed-file question: the document stays open.
    dialogs.yesNoCancelAnswers.push_back (1);
    dialogs.threeButtonAnswers.push_back (cancel);
    invoke (closeCommand, 200);

    // The close's Yes led into the save, and the save into the changed-file question.
    EXPECT_EQ (questionsShown(), 1);
    EXPECT_TRUE (window->getDocuments().contains (doc));
    EXPECT_EQ (song.loadFileAsString(), "written by someone else");
}

//==============================================================================
TEST (FileStamp, ComparesBytesNotTimes)
{
    juce::TemporaryFile temp (".sennic");
    const auto file = temp.getFile();
    const std::string bytes = "some stored bytes";
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    // The stamp is built from bytes in memory, not from the file, so the checks below depend only
    // on what the file holds.
    const auto stamp = FileStamp::ofBytes (bytes.data(), bytes.size());

    // A default-constructed stamp reports same for any file here, so a document with no stamp yet
    // does not ask.
    EXPECT_EQ (FileStamp().compareWith (file), FileStamp::Comparison::same);
    EXPECT_EQ (stamp.compareWith (file), FileStamp::Comparison::same);

    // Same length with the last byte different, one byte shorter, and identical: only identical is
    // same.
    const struct { const char* content; FileStamp::Comparison expected; } cases[] =
    {
        { "some stored bytez", FileStamp::Comparison::changed },
        { "some stored byte",  FileStamp::Comparison::changed },
        { "some stored bytes", FileStamp::Comparison::same },
    };

    for (auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.content, std::strlen (c.content)));
        EXPECT_EQ (stamp.compareWith (file), c.expected) << c.content;
    }

    file.deleteFile();
    file.createDirectory();
    // A folder at the path counts as changed, not missing.
    EXPECT_EQ (stamp.compareWith (file), FileStamp::Comparison::changed) << "a folder";
    file.deleteRecursively();
    // With nothing at the path the result is missing, a third outcome apart from changed.
    EXPECT_EQ (stamp.compareWith (file), FileStamp::Comparison::missing);
}

TEST (FileStamp, HashesAsFnv1a)
{
    // The published 64-bit FNV-1a values. The instance hand-over names the socket of a
    // lock folder with a long path by this hash too: another build of the program must
    // come to the same name to find a running one.
    const struct { std::string bytes; juce::uint64 expected; } cases[] =
    {
        { "",       0xcbf29ce484222325ull },
        { "a",      0xaf63dc4c8601ec8cull },
        { "foobar", 0x85944171f73967e8ull },
    };

    // Each hash starts from the default seed; the empty input gives the seed itself.
    for (auto& c : cases)
        EXPECT_EQ (FileStamp::hashBytes (c.bytes.data(), c.bytes.size()), c.expected) << c.bytes;

    const auto foo = FileStamp::hashBytes ("foo", 3);
    // The third argument continues from an earlier hash: "foo" then "bar" gives the same value as
    // "foobar" in one pass.
    EXPECT_EQ (FileStamp::hashBytes ("bar", 3, foo), 0x85944171f73967e8ull) << "continued from a hash so far";
}
