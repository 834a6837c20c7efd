/*
 * Tests the settings file that the window reads when it is built and writes when it is destroyed,
 * and the reader underneath it: the text parser and the size-limited file read. Fixture tests
 * place a file, pipe, link or folder at the preferences path and call makeWindow, which reads it.
 * They then check window->checkForUpdateAtStart and window->recentFiles, call destroyWindow, which
 * writes, and inspect what is left at the path. Every window must be destroyed before the next
 * startWith or makeWindow in a loop, because only destruction writes the file that the next case
 * replaces. The helpers above the fixture build documents with JUCE's own writer and turn raw
 * bytes into readable failure messages.
 */
#include "support/HangGuard.h"
#include "support/WindowFixture.h"

#include "storage/MyFileReader.h"
#include "storage/PreferencesReader.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Passes the bytes with an explicit length, so embedded NUL bytes and bytes that are not UTF-8
    // reach the parser unchanged.
    std::unique_ptr<juce::XmlElement> parse (const std::string& text)
    {
        return parsePreferencesText (text.data(), text.size());
    }

    /** The text with bytes that are not printable shown as \xNN, for messages. */
    std::string printable (const std::string& text)
    {
        // Only the first 80 bytes are shown, which keeps messages short for the megabyte-sized
        // inputs.
        std::string shown;

        for (auto c : text.substr (0, 80))
        {
            // With a signed char, bytes of 0x80 and above are negative and fail the first test, so
            // they take the hex branch together with control bytes.
            if (c >= 0x20 && c < 0x7f)
            {
                shown += c;
            }
            else
            {
                // Four output characters plus the terminating NUL fit easily in eight; the cast
                // makes, for example, byte 0xFF print as \xFF rather than a sign-extended value.
                char hex[8];
                std::snprintf (hex, sizeof (hex), "\\x%02X", (unsigned char) c);
                shown += hex;
            }
        }

        return shown;
    }

    /** A preferences file with the given "mru" list and "checkforupdateatstart" element text. */
    juce::String preferencesWith (const juce::String& list, const juce::String& updateElement)
    {
        // Writing through JUCE gives exactly the spelling and escaping the program itself
        // produces, including line feeds in the list written as character references.
        juce::XmlElement root ("sennic");
        root.createNewChildElement ("mru")->setAttribute ("list", list);
        auto text = root.toString();
        // The root always has the mru child, so it ends in a closing tag and not "<sennic/>", and
        // the replace always finds it. The update element becomes the last child; an empty
        // updateElement leaves only an extra line break.
        return text.replace ("</sennic>", updateElement + "\r\n</sennic>");
    }

    // The exact bytes written on a first start with the defaults: an empty list and the update
    // check on, with CR LF line ends.
    const char* const firstStartFile =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<sennic>\r\n"
        "  <mru list=\"\"/>\r\n"
        "  <checkforupdateatstart value=\"1\"/>\r\n"
        "</sennic>\r\n";
}

//==============================================================================
class Preferences  : public WindowFixture
{
protected:
    // Cleared so that no window exists until a test has placed its file; each test then calls
    // makeWindow or startWith itself.
    Preferences()   { buildWindowAtOnce = false; }

    // The file that is always written; the one under "data" is only read, and only while this one
    // is missing.
    juce::File writtenFile() const      { return home.preferencesIn ("Sennic"); }
    juce::File fallbackFile() const     { return home.preferencesIn ("data"); }

    /** Writes a preferences file, builds the window on it. */
    void startWith (const juce::File& file, const juce::String& text)
    {
        // A fresh home may not have the settings folder yet.
        file.getParentDirectory().createDirectory();
        // A null line-ending argument writes the text unchanged, so raw line feeds inside
        // attribute values are not turned into CR LF.
        file.replaceWithText (text, false, false, nullptr);
        makeWindow();
    }
};

TEST_F (Preferences, FirstStartHasTheDefaultsAndWritesTheFileAtExit)
{
    makeWindow();
    EXPECT_TRUE (window->checkForUpdateAtStart);
    EXPECT_EQ (window->recentFiles.getNumFiles(), 0);
    EXPECT_EQ (window->preferencesFile, writtenFile());
    // Building the window alone must not create the file.
    EXPECT_FALSE (writtenFile().exists());          // written once, at exit only

    destroyWindow();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (writtenFile().loadFileAsData (bytes));
    // A byte-for-byte comparison, so the header, the indentation and the CR LF endings are all
    // fixed by this test.
    EXPECT_EQ (bytes.toString(), firstStartFile);
    EXPECT_FALSE (fallbackFile().exists());
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, TheUpdateValueIsReadAsJuceReadsBooleans)
{
    // Each expected value follows JUCE's boolean reading: leading spaces are skipped and 1, t or y
    // at the start means true. Any other text, including an empty value, means false. A missing
    // attribute or element keeps the default of true.
    struct Case { const char* element; bool expected; };
    const Case cases[] =
    {
        { "<checkforupdateatstart value=\"1\"/>",      true },
        { "<checkforupdateatstart value=\"true\"/>",   true },
        { "<checkforupdateatstart value=\"yes\"/>",    true },
        { "<checkforupdateatstart value=\" Y\"/>",     true },
        { "<checkforupdateatstart value=\"T\"/>",      true },
        { "<checkforupdateatstart value=\"0\"/>",      false },
        { "<checkforupdateatstart value=\"false\"/>",  false },
        { "<checkforupdateatstart value=\"no\"/>",     false },
        { "<checkforupdateatstart value=\"off\"/>",    false },
        { "<checkforupdateatstart value=\"\"/>",       false },
        { "<checkforupdateatstart/>",                  true },
        { "<checkforupdateatstart value=\"0\"/><checkforupdateatstart value=\"1\"/>", true },   // the last decides
        { "<checkforupdateatstart value=\"1\"/><checkforupdateatstart value=\"0\"/>", false },
        { "<CheckForUpdateAtStart value=\"0\"/>",      true },    // names are exact
        { "<other value=\"0\"/>",                      true },
    };

    for (auto& c : cases)
    {
        // An empty list isolates the update element as the only thing that varies.
        startWith (writtenFile(), preferencesWith ({}, c.element));
        EXPECT_EQ (window->checkForUpdateAtStart, c.expected) << c.element;
        // Destroying before the check is what writes the file that is inspected here.
        destroyWindow();

        // What is written is always "1" or "0".
        EXPECT_TRUE (writtenFile().loadFileAsString().contains (
                         juce::String ("<checkforupdateatstart value=\"") + (c.expected ? "1" : "0") + "\"/>")) << c.element;
    }
}

TEST_F (Preferences, TheOptionSwitchedOffIsWrittenAsZero)
{
    makeWindow();
    // On a first start the option is on, so one invocation turns it off.
    invoke (ContentComp::optionsUpdateCheck, 0);
    destroyWindow();
    EXPECT_TRUE (writtenFile().loadFileAsString().contains ("<checkforupdateatstart value=\"0\"/>"));

    makeWindow();
    // The second window reads the 0 that the first one wrote at exit.
    EXPECT_FALSE (window->checkForUpdateAtStart);
}

TEST_F (Preferences, RecentFilesSurviveARunMostRecentFirst)
{
    auto a = home.makeFile ("songs/a.sennic");
    // The second and third names test escaping: characters beyond ASCII and spaces, an ampersand,
    // angle brackets and quotes.
    auto b = home.makeFile (juce::String::fromUTF8 ("Lieder/Größe ünd Maß/b.sennic"));
    auto c = home.makeFile ("songs/with space & <xml> \"quotes\".sennic");

    makeWindow();
    window->recentFiles.addFile (a);
    window->recentFiles.addFile (b);
    // Each addFile puts its file at the front, so after these three calls the order is c, b, a.
    window->recentFiles.addFile (c);
    destroyWindow();

    // Line feeds between the paths and characters beyond ASCII are escaped in the file.
    const auto text = writtenFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("&#10;"));
    // Every path is absolute, so an unescaped line feed between two entries would show as "\n/".
    EXPECT_FALSE (text.contains ("\n/"));
    EXPECT_TRUE (text.contains ("Gr&#246;&#223;e"));

    makeWindow();
    ASSERT_EQ (window->recentFiles.getNumFiles(), 3);
    EXPECT_EQ (window->recentFiles.getFile (0), c);
    EXPECT_EQ (window->recentFiles.getFile (1), b);
    EXPECT_EQ (window->recentFiles.getFile (2), a);
}

TEST_F (Preferences, MissingFilesAreDroppedAndOnlyTenKept)
{
    juce::StringArray paths;
    // Eleven files that all exist, so only the limit of ten can explain a dropped entry.
    for (int i = 0; i < 11; ++i)
        paths.add (home.makeFile ("songs/" + juce::String (i) + ".sennic").getFullPathName());

    // The paths are joined by raw line feeds; the JUCE writer escapes them inside the attribute.
    startWith (writtenFile(), preferencesWith (paths.joinIntoString ("\n"), {}));
    ASSERT_EQ (window->recentFiles.getNumFiles(), 10);
    EXPECT_EQ (window->recentFiles.getFile (0).getFullPathName(), paths[0]);
    // The first ten are kept in file order; paths[10] is the one dropped.
    EXPECT_EQ (window->recentFiles.getFile (9).getFullPathName(), paths[9]);
    destroyWindow();

    // Three files, the middle one deleted meanwhile: two remain.
    juce::File (paths[1]).deleteFile();
    // paths[1] no longer exists at this start, so the list shrinks to the files that are still
    // there.
    startWith (writtenFile(), preferencesWith (paths[0] + "\n" + paths[1] + "\n" + paths[2], {}));
    ASSERT_EQ (window->recentFiles.getNumFiles(), 2);
    EXPECT_EQ (window->recentFiles.getFile (0).getFullPathName(), paths[0]);
    EXPECT_EQ (window->recentFiles.getFile (1).getFullPathName(), paths[2]);
    destroyWindow();

    // Blank lines, relative paths and several "mru" elements (the last decides).
    startWith (writtenFile(),
               preferencesWith (paths[5], {}).replace ("</sennic>",
                   "<mru list=\"\n\nsongs/3.sennic\n" + paths[4] + "\n\"/>\r\n</sennic>"));
    // Only the second mru element counts. Its blank lines and the relative songs/3.sennic are
    // skipped and paths[5] from the first element is ignored, which leaves paths[4] alone.
    ASSERT_EQ (window->recentFiles.getNumFiles(), 1);
    EXPECT_EQ (window->recentFiles.getFile (0).getFullPathName(), paths[4]);
}

TEST_F (Preferences, TheFallbackFileIsReadButNeverWritten)
{
    auto song = home.makeFile ("songs/a.sennic");
    // Both values differ from the defaults, so reading the fallback is visible in the update flag
    // and in the list.
    const auto fallbackText = preferencesWith (song.getFullPathName(), "<checkforupdateatstart value=\"0\"/>");

    startWith (fallbackFile(), fallbackText);
    EXPECT_FALSE (window->checkForUpdateAtStart);
    ASSERT_EQ (window->recentFiles.getNumFiles(), 1);
    // Even when the settings came from the fallback, the file to write is still the primary one.
    EXPECT_EQ (window->preferencesFile, writtenFile());
    destroyWindow();

    EXPECT_TRUE (writtenFile().loadFileAsString().contains ("<checkforupdateatstart value=\"0\"/>"));
    // The fallback keeps its exact text after exit.
    EXPECT_EQ (fallbackFile().loadFileAsString(), fallbackText);

    // Once the first file exists, the fallback is not read any more.
    writtenFile().replaceWithText (preferencesWith ({}, "<checkforupdateatstart value=\"1\"/>"));
    makeWindow();
    EXPECT_TRUE (window->checkForUpdateAtStart);
    // Neither the fallback's 0 nor its recent file shows through once the primary file exists.
    EXPECT_EQ (window->recentFiles.getNumFiles(), 0);
}

TEST_F (Preferences, DamagedFilesAreIgnoredSilently)
{
    auto song = home.makeFile ("songs/a.sennic");

    juce::MemoryBlock binary;
    // 3000 copies of a five-byte chunk, 15,000 bytes in all.
    for (int i = 0; i < 3000; ++i)
        binary.append ("\0\xff<\x80>", 5);

    // Every text must leave both defaults: the update check on and no recent files. The deep text
    // is 8 plus 340,000 times 3 bytes, or 1,020,008, just under the 1,048,576 bytes of a MiB. The
    // last one, at about a million bytes, nests elements whose quoted values hold "/>" and ">".
    const juce::String texts[] =
    {
        "",
        "not xml at all",
        "<sennic><mru list=\"" + song.getFullPathName() + "\"/><checkforupdateatstart value=\"0\"/>",   // unclosed root
        "<?xml version=\"1.0\"?><sennic",
        "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><sennic><mru list=\"&e;\"/></sennic>",
        binary.toString(),
        juce::String::repeatedString ("<a>", 20000),
        "<sennic>" + juce::String::repeatedString ("<a>", 340000),      // deeper than any stack, under 1 MiB
        "<sennic>" + juce::String::repeatedString ("<a x=\"/>\">", 100000),
    };

    for (auto& text : texts)
    {
        startWith (writtenFile(), text);
        EXPECT_TRUE (window->checkForUpdateAtStart) << text.substring (0, 40);
        EXPECT_EQ (window->recentFiles.getNumFiles(), 0) << text.substring (0, 40);
        destroyWindow();
    }

    // Bytes that are not UTF-8, and a processing instruction inside an element (on which
    // JUCE's parser loops for ever), are not read either.
    const juce::MemoryBlock rawTexts[] =
    {
        juce::MemoryBlock ("<sennic>\n\xFF", 10),
        juce::MemoryBlock ("<sennic><checkforupdateatstart value=\"0\"/>\xC0\x80</sennic>", 53),
    };

    for (auto& raw : rawTexts)
    {
        writtenFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (writtenFile().replaceWithData (raw.getData(), raw.getSize()));
        makeWindow();
        destroyWindow();
    }

    // The 0 after the processing instruction is not applied, so the whole file was refused.
    startWith (writtenFile(), "<sennic>x<?p?>y<checkforupdateatstart value=\"0\"/></sennic>");
    EXPECT_TRUE (window->checkForUpdateAtStart);
    destroyWindow();

    // Any root name is read.
    startWith (writtenFile(), preferencesWith ({}, "<checkforupdateatstart value=\"0\"/>").replace ("sennic>", "other>"));
    EXPECT_FALSE (window->checkForUpdateAtStart);
    destroyWindow();

    // A folder where the file should be, and a file of megabytes, are not read.
    writtenFile().deleteFile();
    // deleteFile first clears whatever file the previous case left, so a folder can be made at the
    // same name.
    writtenFile().createDirectory();
    makeWindow();
    EXPECT_TRUE (window->checkForUpdateAtStart);
    destroyWindow();
    // deleteRecursively is needed because the path is now a folder.
    writtenFile().deleteRecursively();

    juce::String huge = preferencesWith ({}, "<checkforupdateatstart value=\"0\"/>");
    // 400,000 empty children of four bytes add 1.6 million bytes. The text is otherwise flat and
    // well formed, so the default true means the file was refused as a whole.
    huge = huge.replace ("<sennic>", "<sennic>" + juce::String::repeatedString ("<x/>", 400000));
    startWith (writtenFile(), huge);
    EXPECT_TRUE (window->checkForUpdateAtStart);
    destroyWindow();

    // Unreadable settings never produce a dialog.
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, ARecentFileWhoseNameIsNotUtf8IsDroppedAndTheRestKept)
{
    // Three files that exist, and between them names in other encodings (Latin-1, a
    // sequence cut short, an encoded half of a pair), as raw bytes in the list's value.
    const auto first = home.makeFile ("texts/first.txt", "one\n");
    // A second name that is valid UTF-8 beyond ASCII, which must survive next to the bad ones.
    const auto second = home.makeFile (juce::String::fromUTF8 ("texts/caf\xc3\xa9.txt"), "two\n");
    const auto third = home.makeFile ("texts/third.sennic", "three\n");
    const auto folder = first.getParentDirectory().getFullPathName().toStdString();

    // None of these files exists; each bad name sits between good entries, which must keep their
    // order.
    const std::string badNames[] = { "/caf\xe9.txt", "/cut\xe2\x82.txt", "/\xed\xa0\x80.txt" };

    for (const auto& bad : badNames)
    {
        SCOPED_TRACE (printable (bad));

        // Built as a std::string so that the bad bytes reach the file unchanged. JUCE strings
        // would not carry them as raw bytes.
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<sennic>\r\n  <mru list=\""
                                   + first.getFullPathName().toStdString() + "&#10;"
                                   + folder + bad + "&#10;"
                                   + second.getFullPathName().toStdString() + "&#10;"
                                   + third.getFullPathName().toStdString() + "\"/>\r\n"
                                   "  <checkforupdateatstart value=\"0\"/>\r\n</sennic>\r\n";

        writtenFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (writtenFile().replaceWithData (text.data(), text.size()));
        makeWindow();

        // The update setting after the list is still read, so a bad line inside the value does not
        // make the whole file be refused.
        EXPECT_FALSE (window->checkForUpdateAtStart);
        ASSERT_EQ (window->recentFiles.getNumFiles(), 3);
        EXPECT_EQ (window->recentFiles.getFile (0), first);
        EXPECT_EQ (window->recentFiles.getFile (1), second);
        EXPECT_EQ (window->recentFiles.getFile (2), third);

        destroyWindow();

        // written back at exit with the other entries and the setting
        const auto written = parse (writtenFile().loadFileAsString().toStdString());
        ASSERT_NE (written, nullptr);
        // fromLines splits the list at its line breaks, which the writer escaped as &#10;.
        const auto list = juce::StringArray::fromLines (written->getChildByName ("mru")->getStringAttribute ("list"));
        ASSERT_EQ (list.size(), 3);
        EXPECT_EQ (list[0], first.getFullPathName());
        EXPECT_EQ (list[1], second.getFullPathName());
        EXPECT_EQ (list[2], third.getFullPathName());
        EXPECT_EQ (written->getChildByName ("checkforupdateatstart")->getStringAttribute ("value"), "0");
    }

    EXPECT_TRUE (dialogs.shown.empty());
}

TEST (PreferencesReader, LinesOfAValueThatAreNotUtf8AreLeftOut)
{
    // The expected values show that only the lines of a value containing bytes that are not UTF-8
    // are dropped. The other lines are kept in order, so a value that is entirely one bad line
    // reads as empty.
    const struct { std::string text; const char* value; } cases[] =
    {
        { "<a x=\"\xff\"/>",                       "" },
        { "<a x=\"\xc0\x80\"/>",                   "" },
        { "<a x=\"\xed\xa0\x80\"/>",               "" },
        { "<a x=\"\xf4\x90\x80\x80\"/>",           "" },
        { "<a x=\"\xe2\x82\"/>",                   "" },
        { "<a x=\"one&#10;tw\xf6&#10;three\"/>",    "one\nthree" },
        { "<a x=\"\xff&#10;two\"/>",                "two" },
        { "<a x=\"one&#10;\xff\"/>",                "one" },
        { "<a x=\"one\n\xe9\n\nfour\"/>",          "one\n\nfour" },     // written as such, and an empty line kept
        { "<a x=\"&#233;\xc3\xa9&#10;\xc3\"/>",     "\xc3\xa9\xc3\xa9" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (printable (c.text));
        const auto root = parse (c.text);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getStringAttribute ("x"), juce::String::fromUTF8 (c.value));
    }

    // Outside values such bytes are refused as before, and so are control characters in them.
    for (const std::string text : { std::string ("<a x=\"1\"/>\xff"), std::string ("<!-- \xff --><a/>"),
                                    std::string ("<?xml version=\"1.0\xff\"?><a/>"), std::string ("<a x=\"\xff\x01\"/>") })
    {
        SCOPED_TRACE (printable (text));
        // Leniency toward bad bytes stops at attribute values; anywhere else the whole text yields
        // null.
        EXPECT_EQ (parse (text), nullptr);
    }
}

TEST_F (Preferences, AFolderThatCannotBeWrittenLosesTheSettingsSilently)
{
    // ~/.config is a file: neither the folder nor the preferences can be made.
    home.getFolder().getChildFile (".config").replaceWithText ("in the way");
    makeWindow();
    // The setting is changed, so the exit has something to try to write.
    invoke (ContentComp::optionsUpdateCheck, 0);
    destroyWindow();

    EXPECT_TRUE (home.getFolder().getChildFile (".config").existsAsFile());
    EXPECT_EQ (home.getFolder().getChildFile (".config").loadFileAsString(), "in the way");
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, AMissingDocumentsFolderFallsBackSilently)
{
    // ~/Documents is a file: the program's folder cannot be made, and the documents
    // folder itself is proposed instead.
    home.getFolder().getChildFile ("Documents").replaceWithText ("in the way");
    makeWindow();

    EXPECT_FALSE (home.programDocumentFolder().exists());
    // The fallback is the documents name itself, even though a file stands there.
    EXPECT_EQ (window->getDocumentFolder(), home.getFolder().getChildFile ("Documents"));
    EXPECT_EQ (panel().getNumDocuments(), 1);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, TheProgramsDocumentFolderIsMadeAtStart)
{
    // The folder does not exist before the window is built.
    EXPECT_FALSE (home.programDocumentFolder().exists());
    makeWindow();
    EXPECT_TRUE (home.programDocumentFolder().isDirectory());
    // The static getter returns the same folder without needing a window.
    EXPECT_EQ (sennic_Window::getProgramDocumentFolder(), home.programDocumentFolder());
}

//==============================================================================
TEST_F (Preferences, PipesDevicesAndOversizedFilesAtThePathAreNotRead)
{
    // All cases use the primary path; the pipe beside it is the target of the link-to-pipe case.
    const auto path = writtenFile();
    const auto pathText = path.getFullPathName().toStdString();
    const auto pipe = home.getFolder().getChildFile ("pipe");

    const auto withUpdateOff = preferencesWith ({}, "<checkforupdateatstart value=\"0\"/>").toStdString();
    // Inserts spaces before the last character, so the text grows to exactly size bytes. For
    // example, a 150-byte text padded to 1000 gets 850 spaces.
    const auto paddedTo = [&withUpdateOff] (size_t size)
    {
        auto text = withUpdateOff;
        text.insert (text.size() - 1, size - text.size(), ' ');
        return text;
    };

    struct Case
    {
        // read says whether the read should succeed; when it does, the update check reads off, so
        // the flag tells which happened.
        const char* name;
        std::function<bool()> make;
        bool read;
    };

    // Opening a pipe for reading waits for a writer and /dev/zero has no end, so these cases would
    // hang a reader that did not check the file type first. Links to a regular file are followed;
    // the other links are not read.
    const Case cases[] =
    {
        { "a pipe",                  [&] { return ::mkfifo (pathText.c_str(), 0600) == 0; }, false },
        { "a link to a pipe",        [&] { return ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0
                                                   && ::symlink (pipe.getFullPathName().toRawUTF8(), pathText.c_str()) == 0; }, false },
        { "a link to /dev/zero",     [&] { return ::symlink ("/dev/zero", pathText.c_str()) == 0; }, false },
        { "a folder",                [&] { return path.createDirectory().wasOk(); }, false },
        { "a file one byte too big", [&] { const auto t = paddedTo (largestPreferencesFile + 1);
                                           return path.replaceWithData (t.data(), t.size()); }, false },
        { "a file of the largest size", [&] { const auto t = paddedTo (largestPreferencesFile);
                                              return path.replaceWithData (t.data(), t.size()); }, true },
        { "a link to a file",        [&] { return path.getSiblingFile ("real.dat").replaceWithText (withUpdateOff)
                                                   && ::symlink ("real.dat", pathText.c_str()) == 0; }, true },
    };

    for (auto& c : cases)
    {
        path.getParentDirectory().createDirectory();
        // make returns false if the thing could not be placed, which stops the test instead of
        // testing an empty path.
        ASSERT_TRUE (c.make()) << c.name;

        {
            // The guard's scope covers only the direct read and the window build, the two calls
            // that could block.
            HangGuard guard (std::string ("reading ") + c.name);

            juce::MemoryBlock bytes;
            EXPECT_EQ (readSmallRegularFile (path, largestPreferencesFile, bytes), c.read) << c.name;
            // On refusal the block stays empty; on success it holds the whole file, so the limit
            // itself is inclusive.
            EXPECT_EQ (bytes.getSize(), c.read ? (size_t) path.getSize() : 0) << c.name;

            makeWindow();
        }

        // Only a successful read can turn the update check off, since the padded text sets it to
        // 0.
        EXPECT_EQ (window->checkForUpdateAtStart, ! c.read) << c.name;
        EXPECT_EQ (window->recentFiles.getNumFiles(), 0) << c.name;

        // The settings are written as an ordinary file in place of whatever was there.
        destroyWindow();
        // Whatever stood at the path, whether a pipe, a link or a folder, has been replaced by a
        // plain file after exit.
        EXPECT_TRUE (isRegularFile (path)) << c.name;
        EXPECT_TRUE (path.loadFileAsString().contains ("<checkforupdateatstart value=\"")) << c.name;

        // deleteRecursively removes a file, link or folder at the path, and pipe.deleteFile
        // removes the separate pipe of the link case.
        path.deleteRecursively();
        pipe.deleteFile();
    }

    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, TextsThatJucesParserLoopsOnStartTheProgramWithTheDefaults)
{
    // A processing instruction inside an unclosed tag: JUCE's parser never returned.
    const std::string texts[] =
    {
        std::string ("<a><b\xc3\xa9<?x?>x"),
        "<sennic><mru list=\"/\"<?x?>x",
        "<sennic><checkforupdateatstart value=\"0\"/><b<?x?>x",
    };

    for (auto& text : texts)
    {
        writtenFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (writtenFile().replaceWithData (text.data(), text.size()));

        {
            // Only makeWindow is guarded; it is where the parse happens.
            HangGuard guard ("starting with " + printable (text));
            makeWindow();
        }

        // The 0 in the third text is not applied, so each text is refused as a whole.
        EXPECT_TRUE (window->checkForUpdateAtStart) << printable (text);
        EXPECT_EQ (window->recentFiles.getNumFiles(), 0) << printable (text);
        destroyWindow();
    }

    EXPECT_TRUE (dialogs.shown.empty());
}

//==============================================================================
TEST (PreferencesReader, AnythingButTheFlatFormatIsRefusedInOnePass)
{
    std::string manyAttributes ("<a");
    // The loop runs from 0 to maxAttributesPerElement inclusive, giving one attribute more than
    // the limit.
    for (int i = 0; i <= maxAttributesPerElement; ++i)
        manyAttributes += " x" + std::to_string (i) + "=\"\"";
    manyAttributes += "/>";

    std::string deep;
    // 100,000 opening tags, 300,000 bytes, with none closed.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    const std::string texts[] =
    {
        // Processing instructions anywhere but before the root.
        std::string ("<a><b\xc3\xa9<?x?>x"),
        "<a><b<?x?>x",
        "<a><b x=\"1\"<?x?>",
        "<a><?x?></a>",
        "<a>x<?p?>y</a>",
        "<a/><?x?>",
        "<?x",
        "<?x?",
        "<? x?><a/>",

        // Not XML, or not well formed.
        "",
        "   ",
        "not xml",
        "<",
        "<a",
        "<a x=\"1",
        "<a x=1/>",
        "<a x/>",
        "<1a/>",
        "< a/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x=\"1\" x=\"2\"/>",
        "<a></b>",
        "<a><b></a></b>",
        "<a><b/>",
        "<a/>junk",
        "<a/><b/>",
        "<!-- open<a/>",
        "<a/><!-- open",
        manyAttributes,
        deep,

        // More than the flat format: a document type, text, character data, grandchildren.
        "<!DOCTYPE x [<!ENTITY e \"y\">]><a/>",
        "<a>text</a>",
        "<a><b>text</b></a>",
        "<a><![CDATA[x]]></a>",
        "<a><b><c/></b></a>",

        // Attribute values.
        "<a x=\"<\"/>",
        "<a x=\"&\"/>",
        "<a x=\"&amp\"/>",
        "<a x=\"&bogus;\"/>",
        "<a x=\"&#;\"/>",
        "<a x=\"&#x;\"/>",
        "<a x=\"&#0;\"/>",
        "<a x=\"&#x0;\"/>",
        "<a x=\"&#xD800;\"/>",
        "<a x=\"&#x110000;\"/>",
        "<a x=\"&#99999999999999999999;\"/>",
        "<a x=\"&#12a;\"/>",
        "<a x='\"/>",

        // Control characters, and bytes that are not UTF-8 outside attribute values.
        std::string ("<a x=\"\x01\"/>"),
        std::string ("<a\xff x=\"1\"/>"),
        std::string ("<a x=\"\0\"/>", 8),
        std::string ("<a/>\0", 5),
        std::string ("<a/>\xc3", 5),
    };

    for (auto& text : texts)
    {
        // Each refusal must come quickly; the guard reports a parse that does not return.
        HangGuard guard ("parsing " + printable (text));
        EXPECT_EQ (parse (text), nullptr) << printable (text);
    }
}

TEST (PreferencesReader, TheFlatFormatIsReadInEveryWritersSpelling)
{
    // Each case names one child and attribute that must be present and have the given value.
    const struct
    {
        std::string text;
        const char* childName;
        const char* attribute;
        juce::String value;
    } cases[] =
    {
        { firstStartFile,                                               "checkforupdateatstart", "value", "1" },
        { firstStartFile,                                               "mru", "list", "" },
        { "\xef\xbb\xbf<s><c v=\"1\"/></s>",                            "c", "v", "1" },
        { "<?xml version=\"1.0\"?>\n<!-- a -->\n<?pi x?>\n<s>\n  <!-- b -->\n  <c v='x'/>\n</s>\n<!-- c -->\n", "c", "v", "x" },
        { "<s\n  k=\"0\"><c\n     v = \"1\" ></c ></s >",                "c", "v", "1" },
        { "<s><c v=\"&amp;&AMP;&lt;&gt;&quot;&apos;&Quot;\"/></s>",     "c", "v", "&&<>\"'\"" },
        { "<s><c v=\"&#10;&#x41;&#X42;&#233;&#x1F600;&#1;\"/></s>",     "c", "v", juce::String (juce::CharPointer_UTF8 ("\nAB\xc3\xa9\xf0\x9f\x98\x80\x01")) },
        { "<s><c v=\"a\nb\tc\r\nd > e\"/></s>",                         "c", "v", "a\nb\tc\r\nd > e" },
        { "<s><c v=\"Gr\xc3\xb6\xc3\x9f" "e\"/></s>",                   "c", "v", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "e")) },
        { "<s><c v=\"0\"/><c v=\"1\"/></s>",                            "c", "v", "0" },   // the first of several here
        { "<root:x-y.z><_c.d-e v=\"2\"/></root:x-y.z>",                  "_c.d-e", "v", "2" },
    };

    for (auto& c : cases)
    {
        const auto root = parse (c.text);
        ASSERT_NE (root, nullptr) << printable (c.text);
        // getChildByName returns the first child with that name.
        const auto* child = root->getChildByName (c.childName);
        ASSERT_NE (child, nullptr) << printable (c.text);
        EXPECT_TRUE (child->hasAttribute (c.attribute)) << printable (c.text);
        EXPECT_EQ (child->getStringAttribute (c.attribute), c.value) << printable (c.text);
    }

    // Children keep their order; many of them are read in linear time.
    std::string many ("<s>");
    // About 1.3 million bytes of children, which the guard requires to parse quickly.
    for (int i = 0; i < 100000; ++i)
        many += "<c n=\"" + std::to_string (i) + "\"/>";
    many += "</s>";

    std::unique_ptr<juce::XmlElement> root;
    {
        HangGuard guard ("parsing 100,000 children");
        root = parse (many);
    }
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 100000);
    // The first and last attributes confirm the children kept their order.
    EXPECT_EQ (root->getChildElement (0)->getIntAttribute ("n"), 0);
    EXPECT_EQ (root->getChildElement (99999)->getIntAttribute ("n"), 99999);
}

TEST (PreferencesReader, WhatJucesWriterWritesReadsBackTheSame)
{
    // Every character from 1 to 127, characters beyond ASCII, and paths as the
    // recent list joins them.
    juce::String everyAscii;
    // Every character from 1 to 127, including control characters, which the writer must escape
    // for them to be read back.
    for (juce::juce_wchar c = 1; c < 128; ++c)
        everyAscii += juce::String::charToString (c);

    const juce::String values[] =
    {
        {},
        everyAscii,
        juce::String (juce::CharPointer_UTF8 ("/home/u/Lieder/Gr\xc3\xb6\xc3\x9f" "e \xe2\x80\x93 \xf0\x9f\x8e\xb5.sennic\n/tmp/c&<'\"\\.sennic")),
        juce::String::repeatedString ("/a/long/path/to/a/song.sennic\n", 400),
        juce::String::charToString (0xfffd) + juce::String::charToString (0xfffe) + juce::String::charToString (0x10ffff),
    };

    juce::XmlElement::TextFormat written;                       // as the program writes it
    // The four combinations of one line or many, and with or without the header.
    const juce::XmlElement::TextFormat formats[] =
    {
        written,
        written.singleLine(),
        written.withoutHeader(),
        written.singleLine().withoutHeader(),
    };

    for (auto& value : values)
    {
        juce::XmlElement root ("sennic");
        root.createNewChildElement ("mru")->setAttribute ("list", value);
        // Written as the number 0, so the program's "0" spelling is covered.
        root.createNewChildElement ("checkforupdateatstart")->setAttribute ("value", 0);
        auto* several = root.createNewChildElement ("other");
        several->setAttribute ("a", value);
        several->setAttribute ("b", "second");
        // A child with no attributes is written as an empty element.
        root.createNewChildElement ("empty");

        for (auto& format : formats)
        {
            const auto text = root.toString (format).toStdString();
            const auto read = parse (text);
            ASSERT_NE (read, nullptr) << printable (text);
            // The false argument makes attribute order count, so the reader must keep attributes
            // in written order.
            EXPECT_TRUE (read->isEquivalentTo (&root, false)) << printable (text);
        }
    }

    // A root without children is written as an empty element.
    const juce::XmlElement empty ("sennic");
    const auto read = parse (empty.toString().toStdString());
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&empty, false));
}

//==============================================================================
// The settings are a private file of their own, whatever stood at their name before:
// a link to a file nobody may read, to a device, a folder, a file readable by all.
TEST_F (Preferences, WhateverStoodAtTheNameTheSettingsBecomeAPrivateFile)
{
    // The path's text form is used for the POSIX calls.
    const auto path = writtenFile();
    const auto pathText = path.getFullPathName().toStdString();
    // A file outside the settings path that must keep its contents.
    const auto locked = home.getFolder().getChildFile ("locked.dat");
    const auto song = home.makeFile ("song.sennic", "a song");

    struct Case
    {
        const char* name;
        std::function<bool()> make;
    };

    const Case cases[] =
    {
        { "nothing",                     [] { return true; } },
        { "a link to a mode-0000 file",  [&] { return locked.replaceWithText ("<sennic/>")
                                                   && ::chmod (locked.getFullPathName().toRawUTF8(), 0) == 0
                                                   && ::symlink (locked.getFullPathName().toRawUTF8(), pathText.c_str()) == 0; } },
        { "a link to /dev/null",         [&] { return ::symlink ("/dev/null", pathText.c_str()) == 0; } },
        { "a link to /dev/zero",         [&] { return ::symlink ("/dev/zero", pathText.c_str()) == 0; } },
        { "an empty folder",             [&] { return path.createDirectory().wasOk(); } },
        { "a regular file of mode 0644", [&] { return path.replaceWithText (firstStartFile)
                                                   && ::chmod (pathText.c_str(), 0644) == 0; } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        path.getParentDirectory().createDirectory();
        ASSERT_TRUE (c.make());

        {
            // The guard covers the start, which reads through links to devices and folders.
            HangGuard guard (std::string ("starting on ") + c.name);
            makeWindow();
        }

        // Values that differ from the defaults, so the second window shows they were written by
        // this run.
        window->checkForUpdateAtStart = false;
        window->recentFiles.clear();
        window->recentFiles.addFile (song);
        destroyWindow();

        struct stat info {};
        // lstat does not follow links, so this checks the name itself and not a link's target.
        ASSERT_EQ (::lstat (pathText.c_str(), &info), 0);
        EXPECT_TRUE (S_ISREG (info.st_mode));
        // The mask 07777 keeps the permission bits with the setuid, setgid and sticky bits, which
        // must be exactly 0600.
        EXPECT_EQ (info.st_mode & 07777, 0600u);

        // What was at the name is replaced, never written through.
        if (locked.existsAsFile())
        {
            ::chmod (locked.getFullPathName().toRawUTF8(), 0600);
            EXPECT_EQ (locked.loadFileAsString(), "<sennic/>");
        }

        makeWindow();
        EXPECT_FALSE (window->checkForUpdateAtStart);
        // The second start reads the private file, so it shows the settings survived.
        ASSERT_EQ (window->recentFiles.getNumFiles(), 1);
        EXPECT_EQ (window->recentFiles.getFile (0), song);
        destroyWindow();

        // deleteRecursively also clears the folder case before the next one.
        path.deleteRecursively();
        locked.deleteFile();
    }

    EXPECT_TRUE (dialogs.shown.empty());
}
