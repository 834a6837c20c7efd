/*
 * Drives the main window through its fixture to check how documents are opened, named, kept in the
 * recent files list and saved. Each test writes files under the fixture's home folder and queues
 * answers for the recorded dialogs, such as chosen files and close-question replies. It then fires
 * menu commands through invoke, or calls the window directly, and pumps messages before asserting.
 * Stored documents are built with buildStoredDocument and read back with MyFileReader and
 * parseStoredDocument. The later tests check that imported text and partly readable files are
 * never written over: Save and the close question ask for a file until one is chosen.
 */
#include "support/WindowFixture.h"

#include "storage/DocumentFormat.h"
#include "storage/MyFileReader.h"
#include "common/WebAddresses.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // Command IDs fired through invoke; the close command is declared locally in the tests that
    // use it.
    const int saveAsCommand = 8229;
    const int saveCommand = 8228;
    const int openCommand = 8226;

    // Copies the list's full paths in list order, so index 0 is the entry JUCE keeps at the front,
    // and tests can compare plain strings.
    juce::StringArray recentPaths (const juce::RecentlyOpenedFilesList& list)
    {
        juce::StringArray paths;
        for (int i = 0; i < list.getNumFiles(); ++i)
            paths.add (list.getFile (i).getFullPathName());
        return paths;
    }

    /** Writes a stored document holding one idea, without the component. */
    juce::File writeStored (const juce::File& file, const juce::String& idea)
    {
        // Only the first idea is set; every other field keeps its DocumentContents default.
        // Returning the file lets callers write it and keep the handle in one expression.
        DocumentContents contents;
        contents.ideas[0] = idea;
        const auto stored = buildStoredDocument (contents);
        file.replaceWithData (stored.data(), stored.size());
        return file;
    }
}

//==============================================================================
TEST_F (WindowFixture, OpenedStoredDocumentGoesToTheFrontOfRecentFiles)
{
    const auto folder = home.getFolder().getChildFile ("songs");
    folder.createDirectory();
    const auto older = writeStored (folder.getChildFile ("older.sennic"), "old");
    const auto song = writeStored (folder.getChildFile ("song.sennic"), "the song's idea");

    // Older is added last, so it starts in front. Opening song must move song to the front while
    // the count stays 2, which shows the entry moved rather than being added twice.
    window->recentFiles.addFile (song);
    window->recentFiles.addFile (older);

    auto* doc = window->openDocumentFile (song.getFullPathName());
    ASSERT_NE (doc, nullptr);
    pumpMessages();

    // Both the document name and the component name are the file name without its extension.
    EXPECT_EQ (doc->documentName, "song");
    EXPECT_EQ (doc->getName(), "song");
    EXPECT_EQ (doc->TextEditor1->getText(), "the song's idea");
    // The document shares the window's recent list by pointer rather than keeping its own.
    EXPECT_EQ (doc->recentFiles, &window->recentFiles);
    EXPECT_EQ (recentPaths (window->recentFiles)[0], song.getFullPathName());
    EXPECT_EQ (window->recentFiles.getNumFiles(), 2);
    EXPECT_TRUE (window->getDocuments().contains (doc));
    // Loading a file must not count as a change.
    EXPECT_FALSE (doc->hasChangedSinceSaved());

    // an unreadable file leaves no document and no recent entry
    const auto documentsBefore = window->getDocuments().size();
    // gone.sennic is never created, so opening yields null and adds neither a document nor a
    // recent entry.
    EXPECT_EQ (window->openDocumentFile (folder.getChildFile ("gone.sennic").getFullPathName()), nullptr);
    EXPECT_EQ (window->getDocuments().size(), documentsBefore);
    EXPECT_EQ (window->recentFiles.getNumFiles(), 2);
}

TEST_F (WindowFixture, ImportedTextLeavesTheStoredNameBeside)
{
    const auto notes = home.getFolder().getChildFile ("notes.txt");
    // Two blocks of lines split by one blank line; the import is expected to give two section
    // rows.
    notes.replaceWithText ("first verse line\nsecond\n\nnext verse\n", false, false, "\n");

    auto* doc = window->openDocumentFile (notes.getFullPathName());
    ASSERT_NE (doc, nullptr);
    pumpMessages();

    EXPECT_EQ (doc->lyrichistorylistbox->getNumRows(), 2);
    EXPECT_EQ (doc->documentName, "notes");
    // The imported text proposes a file with the same base name beside it; opening does not create
    // that file.
    EXPECT_EQ (doc->getFile(), home.getFolder().getChildFile ("notes.sennic"));
    EXPECT_FALSE (doc->getFile().exists());
    EXPECT_FALSE (doc->hasChangedSinceSaved());
}

TEST_F (WindowFixture, LastDocumentOpenedIsTheOldestRecentFile)
{
    auto* doc = activeDocument();
    ASSERT_NE (doc, nullptr);

    // With an empty recent list the fallback is untitled.sennic in the window's document folder.
    window->recentFiles.clear();
    EXPECT_EQ (doc->getLastDocumentOpened(), window->getDocumentFolder().getChildFile ("untitled.sennic"));

    juce::Array<juce::File> files;
    for (auto* name : { "a.sennic", "b.sennic", "c.sennic" })
        files.add (writeStored (home.getFolder().getChildFile (name), name));

    window->recentFiles.addFile (home.getFolder().getChildFile ("vanished.sennic"));   // removed: does not exist
    for (auto& f : files)
        window->recentFiles.addFile (f);   // most recent first: c, b, a

    // The list order is c, b, a, so the oldest existing entry is a, which is files[0]. A count of
    // 3 shows vanished.sennic is gone from the list.
    EXPECT_EQ (doc->getLastDocumentOpened(), files[0]);
    EXPECT_EQ (window->recentFiles.getNumFiles(), 3);

    // Setting a file that is already listed puts it at index 0.
    doc->setLastDocumentOpened (files[0]);
    EXPECT_EQ (window->recentFiles.getFile (0), files[0]);
}

TEST_F (WindowFixture, SaveAsThroughTheChooserThenSaveAgain)
{
    auto* doc = activeDocument();
    ASSERT_NE (doc, nullptr);

    // Edits from both the editor and the section list must mark the document changed; pumping lets
    // the change notification arrive first.
    doc->TextEditor1->setText ("idea one");
    doc->lyrichistorylistbox->items.add ("a section\n");
    doc->lyrichistorylistbox->updateContent();
    pumpMessages();
    ASSERT_TRUE (doc->hasChangedSinceSaved());

    const auto target = home.getFolder().getChildFile ("chosen.sennic");
    // The queued file answers the save chooser; a save count of 1 confirms the chooser was shown
    // once.
    dialogs.fileAnswers.push_back (target);
    invoke (saveAsCommand, 100);

    ASSERT_TRUE (target.existsAsFile());
    EXPECT_EQ (dialogs.count ("save"), 1);
    EXPECT_EQ (doc->documentName, "chosen");
    EXPECT_EQ (doc->getName(), "chosen");
    EXPECT_EQ (doc->getFile(), target);
    EXPECT_TRUE (doc->hasOwnFile);
    EXPECT_FALSE (doc->hasChangedSinceSaved());
    EXPECT_EQ (window->recentFiles.getFile (0), target);

    // Save writes to the same file without asking
    doc->TextEditor2->setText ("idea two");
    pumpMessages();
    // With a file of its own, Save writes without a chooser, so the count stays at 1.
    invoke (saveCommand, 100);
    EXPECT_EQ (dialogs.count ("save"), 1);

    MyFileReader reader;
    ASSERT_TRUE (reader.read (target));
    // Both ideas and the section read back, so the second save wrote the whole document and not
    // just the latest edit.
    const auto parsed = parseStoredDocument (reader.data.get());
    EXPECT_EQ (parsed.ideas[0], "idea one");
    EXPECT_EQ (parsed.ideas[1], "idea two");
    EXPECT_EQ (parsed.sections, juce::StringArray ({ "a section\n" }));
}

TEST_F (WindowFixture, SavingOntoAReadOnlyFileWarnsThenFails)
{
    auto* doc = activeDocument();
    ASSERT_NE (doc, nullptr);
    doc->TextEditor1->setText ("new words");
    pumpMessages();

    const auto target = home.getFolder().getChildFile ("locked.sennic");
    // The target already exists with other bytes and is read-only, so replacing it must fail.
    target.replaceWithText ("old bytes", false, false, "\n");
    target.setReadOnly (true);

    const auto fileBefore = doc->getFile();
    const auto nameBefore = doc->documentName;
    dialogs.fileAnswers.push_back (target);
    invoke (saveAsCommand, 100);

    // The replace failure is expected as the second shown dialog and the write-protect message as
    // the third.
    ASSERT_GE (dialogs.shown.size(), 3u);
    EXPECT_EQ (dialogs.shown[1].title, "File could not be replaced");
    EXPECT_EQ (dialogs.shown[1].message, "The file already exists and could not be overwritten!");
    EXPECT_TRUE (dialogs.shown[2].message.contains ("The file could not be written - is it write protected?"))
        << dialogs.shown[2].message;

    // The failed save leaves the file's bytes, the document's file and name, and its changed state
    // as they were.
    EXPECT_EQ (target.loadFileAsString(), "old bytes");
    EXPECT_EQ (doc->getFile(), fileBefore);
    EXPECT_EQ (doc->documentName, nameBefore);
    EXPECT_FALSE (doc->hasOwnFile);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
    // Made writable again so the file does not stay locked after the test.
    target.setReadOnly (false);
}

TEST_F (WindowFixture, OpenCommandLoadsTheChosenFile)
{
    // Through the chooser, a stored file becomes the document's own file and the front recent
    // entry.
    const auto song = writeStored (home.getFolder().getChildFile ("picked.sennic"), "picked idea");
    dialogs.fileAnswers.push_back (song);
    invoke (openCommand, 100);

    auto* doc = activeDocument();
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->documentName, "picked");
    EXPECT_EQ (doc->TextEditor1->getText(), "picked idea");
    EXPECT_TRUE (doc->hasOwnFile);
    EXPECT_EQ (window->recentFiles.getFile (0), song);
}

//==============================================================================
// A text opened through Open is imported: it proposes the stored name beside it, which
// may already be another document. Save and the close question ask for a file instead
// of writing over that document.
TEST_F (WindowFixture, AnOpenedTextIsNeverSavedOverTheDocumentBesideIt)
{
    const int closeCommand = 8227;
    struct Case { const char* opened; const char* storedBeside; };
    // Each opened name maps to the stored name expected beside it: the extension is replaced by
    // .sennic, or .sennic is added when there is none.
    const Case cases[] = { { "notes.txt", "notes.sennic" },
                           { "song.SENNIC", "song.sennic" },
                           { "README", "README.sennic" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.opened);
        // A separate folder per case keeps files from earlier cases out of the way.
        const auto folder = home.getFolder().getChildFile (juce::String ("case-") + c.opened);
        ASSERT_TRUE (folder.createDirectory());
        const auto stored = writeStored (folder.getChildFile (c.storedBeside), "a saved song");
        // A snapshot of the stored bytes, to prove later that nothing wrote over them.
        juce::MemoryBlock storedBytes;
        ASSERT_TRUE (stored.loadFileAsData (storedBytes));

        const auto text = folder.getChildFile (c.opened);
        ASSERT_TRUE (text.replaceWithText ("first verse line\nsecond line\n\nnext verse\n", false, false, "\n"));

        // Cleared so that dialog counts start from zero for each case.
        dialogs.shown.clear();
        dialogs.fileAnswers.push_back (text);
        invoke (openCommand, 100);

        auto* doc = activeDocument();
        ASSERT_NE (doc, nullptr);
        ASSERT_EQ (doc->getFile(), stored) << "the imported text proposes the stored name beside it";
        EXPECT_FALSE (doc->hasOwnFile);

        // Fails if the stored file is missing or its bytes differ from the snapshot.
        const auto storedUnchanged = [&]
        {
            juce::MemoryBlock now;
            return stored.loadFileAsData (now) && now == storedBytes;
        };

        // Save asks for a file; cancelling writes nothing.
        invoke (saveCommand, 100);
        EXPECT_EQ (dialogs.count ("save"), 1);
        EXPECT_TRUE (storedUnchanged());
        EXPECT_FALSE (doc->hasOwnFile);

        // Yes to the close question asks as well; cancelling keeps the document open.
        doc->TextEditor2->setText ("a change");
        pumpMessages();
        ASSERT_TRUE (doc->hasChangedSinceSaved());
        dialogs.yesNoCancelAnswers.push_back (1);
        invoke (closeCommand, 100);
        EXPECT_EQ (dialogs.count ("yesnocancel"), 1);
        // A save count of 2 means the close question's path opened the chooser a second time.
        EXPECT_EQ (dialogs.count ("save"), 2);
        EXPECT_TRUE (storedUnchanged());
        ASSERT_TRUE (window->getDocuments().contains (doc));

        // A file chosen in the chooser is written, and from then on Save writes there.
        const auto chosen = folder.getChildFile ("chosen.sennic");
        dialogs.fileAnswers.push_back (chosen);
        invoke (saveCommand, 100);
        // Only after a file is chosen does hasOwnFile become true; the stored file beside the text
        // is still untouched.
        EXPECT_EQ (dialogs.count ("save"), 3);
        EXPECT_TRUE (chosen.existsAsFile());
        EXPECT_TRUE (doc->hasOwnFile);
        EXPECT_TRUE (storedUnchanged());

        invoke (saveCommand, 100);
        // The count stays at 3: from here Save writes to the chosen file without asking.
        EXPECT_EQ (dialogs.count ("save"), 3);
        EXPECT_TRUE (storedUnchanged());

        // Closes the just-saved document so the next case starts without it.
        invoke (closeCommand, 100);
    }
}

TEST_F (WindowFixture, AStoredDocumentOpenedThroughOpenIsSavedInPlace)
{
    // A stored file opened through Open is its own file, so Save must write in place with no
    // chooser.
    const auto song = writeStored (home.getFolder().getChildFile ("in place.sennic"), "first words");
    dialogs.fileAnswers.push_back (song);
    invoke (openCommand, 100);

    auto* doc = activeDocument();
    ASSERT_NE (doc, nullptr);
    ASSERT_EQ (doc->getFile(), song);
    doc->TextEditor1->setText ("second words");
    pumpMessages();

    invoke (saveCommand, 100);
    EXPECT_EQ (dialogs.count ("save"), 0);

    MyFileReader reader;
    ASSERT_TRUE (reader.read (song));
    EXPECT_EQ (parseStoredDocument (reader.data.get()).ideas[0], "second words");
}

//==============================================================================
// A .sennic file that does not hold a whole stored document (someone else's text, a
// damaged copy) opens with what could be read, after a box that says so, and is never
// written over without the chooser: Save, and Yes at the close question, ask for a file.
namespace
{
    // what labels the trace, bytes are written to the file, and whole is the readWhole value
    // expected after opening.
    struct StoredFileCase
    {
        const char* what;
        std::string bytes;
        bool whole;
    };

    // Builds the stored form and the plain text form from the same contents, so cut and altered
    // copies differ from the whole ones only by the cut or change.
    std::vector<StoredFileCase> storedFileCases()
    {
        DocumentContents contents;
        contents.ideas[0] = "the river runs cold";
        contents.sections.add ("a section\n");
        contents.cutUp = "River cold,\nruns the.\n";
        const auto stored = buildStoredDocument (contents);
        const auto text = buildDocumentText (contents);
        // Cutting at prefix length plus half the rest keeps the whole prefix. For example, a
        // prefix of p bytes followed by 100 bytes is cut at p + 50.
        const auto prefixLength = std::strlen (WebAddresses::storedDocumentPrefix);

        return {
            { "plain text",                 "My precious notes\nline two\n", false },
            { "a wrong prefix",             "https" + stored.substr (4), false },
            { "base64 cut in the middle",   stored.substr (0, prefixLength + (stored.size() - prefixLength) / 2), false },
            { "an element cut in the middle", text.substr (0, text.find ("data=\"a sect") + 9), false },
            { "a whole document",           stored, true },
            { "a whole plain document text", text, true },
            { "an empty file",              std::string(), true },
        };
    }

    // Sizes are compared first, so an empty expected value matches an empty file without calling
    // memcmp.
    bool holdsBytes (const juce::File& file, const std::string& bytes)
    {
        juce::MemoryBlock now;
        return file.loadFileAsData (now) && now.getSize() == bytes.size()
                 && (bytes.empty() || std::memcmp (now.getData(), bytes.data(), bytes.size()) == 0);
    }
}

TEST_F (WindowFixture, AFileThatIsNoWholeDocumentIsSaidSoAndNeverWrittenOver)
{
    const int closeCommand = 8227;
    // The file is added to the recent list just before this ID is selected, and the test expects
    // the ID to open it.
    const int recentFilesBaseId = 1000;
    const juce::StringArray waysIn { "Open", "command line", "Recent Files" };
    int caseNumber = 0;

    for (auto& c : storedFileCases())
    {
        for (auto& way : waysIn)
        {
            SCOPED_TRACE (juce::String (c.what) + ", through " + way);
            // The running number gives each pair of case and way in its own folder: 7 cases times
            // 3 ways make 21 folders.
            const auto folder = home.getFolder().getChildFile ("case-" + juce::String (++caseNumber));
            ASSERT_TRUE (folder.createDirectory());
            const auto file = folder.getChildFile ("garbage.sennic");
            // (JUCE's replaceWithData deletes the file when given no bytes)
            ASSERT_TRUE (c.bytes.empty() ? file.create().wasOk()
                                         : file.replaceWithData (c.bytes.data(), c.bytes.size()));

            dialogs.shown.clear();
            // Taken before opening, so each way in must add exactly one document.
            const auto documentsBefore = window->getDocuments().size();

            if (way == "Open")
            {
                dialogs.fileAnswers.push_back (file);
                invoke (openCommand, 100);
            }
            else if (way == "command line")
            {
                window->openDocumentFile (file.getFullPathName());
                pumpMessages (100);
            }
            else
            {
                window->recentFiles.addFile (file);
                content().menuItemSelected (recentFilesBaseId, 0);
                pumpMessages (100);
            }

            ASSERT_EQ (window->getDocuments().size(), documentsBefore + 1);
            auto* doc = activeDocument();
            ASSERT_NE (doc, nullptr);
            EXPECT_EQ (doc->documentName, "garbage");
            // readWhole must follow the case table, whichever way the file came in.
            EXPECT_EQ (doc->readWhole, c.whole);

            const auto boxes = std::count_if (dialogs.shown.begin(), dialogs.shown.end(),
                                              [] (auto& s) { return s.kind == "message" && s.title == "Not a whole Sennic document"; });
            // The warning box appears exactly once for a partial file and never for a whole one.
            EXPECT_EQ (boxes, c.whole ? 0 : 1);

            if (! c.whole)
            {
                ASSERT_FALSE (dialogs.shown.empty());
                EXPECT_EQ (dialogs.shown.back().message,
                           "What could be read from \"garbage.sennic\" is shown.\n\n"
                           "The file itself is left as it is: saving will ask for a new name.");
            }

            // A whole document opened through Open is the document's own file and saves in
            // place; the other ways in ask for a file first, whatever the file held.
            const bool savesInPlace = c.whole && way == "Open";
            // Only the Open command makes a whole file the document's own file; the command line
            // and Recent Files leave hasOwnFile false even for whole files.
            EXPECT_EQ (doc->hasOwnFile, savesInPlace);

            doc->TextEditor2->setText ("a change");
            pumpMessages();
            ASSERT_TRUE (doc->hasChangedSinceSaved());

            if (savesInPlace)
            {
                invoke (saveCommand, 100);
                EXPECT_EQ (dialogs.count ("save"), 0);
                MyFileReader reader;
                ASSERT_TRUE (reader.read (file));
                EXPECT_EQ (parseStoredDocument (reader.data.get()).ideas[1], "a change");
                invoke (closeCommand, 100);
                // The chooser steps below do not apply to a file that saves in place.
                continue;
            }

            // Ctrl+S opens the chooser; cancelling it writes nothing.
            invoke (saveCommand, 100);
            EXPECT_EQ (dialogs.count ("save"), 1);
            // The chooser was cancelled, so the original file must still hold exactly the bytes
            // written at the start.
            EXPECT_TRUE (holdsBytes (file, c.bytes));

            // Yes at the close question opens the chooser too; cancelling keeps the document.
            dialogs.yesNoCancelAnswers.push_back (1);
            // The close question sends Save through the chooser again; cancelling it keeps the
            // document open.
            invoke (closeCommand, 100);
            EXPECT_EQ (dialogs.count ("yesnocancel"), 1);
            EXPECT_EQ (dialogs.count ("save"), 2);
            EXPECT_TRUE (holdsBytes (file, c.bytes));
            ASSERT_TRUE (window->getDocuments().contains (doc));

            // Another file chosen in the chooser is written; the original stays as it was.
            const auto chosen = folder.getChildFile ("chosen.sennic");
            dialogs.fileAnswers.push_back (chosen);
            invoke (saveCommand, 100);
            EXPECT_TRUE (chosen.existsAsFile());
            EXPECT_TRUE (doc->hasOwnFile);
            // Saving to the chosen file leaves the original bytes untouched.
            EXPECT_TRUE (holdsBytes (file, c.bytes));

            // Closes the saved document before the next pair of case and way.
            invoke (closeCommand, 100);
        }
    }
}
