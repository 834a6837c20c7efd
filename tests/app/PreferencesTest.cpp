/*
 * Checks how the main window loads its preferences at start and writes them back when it is
 * destroyed. It covers the update-check flag, the recent-files list, a fallback file that is only
 * read, damaged or oversized files that leave the defaults in place, and folders that cannot be
 * made. The fixture turns off building the window at once, so a test can place a file with
 * startWith before the window exists. The file is written at destroyWindow, so tests read it back
 * only after that call. No test expects a dialog to appear.
 */
#include "support/WindowFixture.h"

namespace
{
    /** A preferences file with the given "mru" list and "checkforupdateatstart" element text. */
    juce::String preferencesWith (const juce::String& list, const juce::String& updateElement)
    {
        // Built through XmlElement so the header and indentation follow JUCE's own formatting. The
        // update element is then spliced in as raw text before the closing tag, which lets cases
        // put in several, misnamed or malformed elements that XmlElement would not produce; an
        // empty updateElement leaves only a blank CRLF line.
        juce::XmlElement root ("sennic");
        root.createNewChildElement ("mru")->setAttribute ("list", list);
        auto text = root.toString();
        return text.replace ("</sennic>", updateElement + "\r\n</sennic>");
    }

    // The exact bytes expected after a first run: an empty list, the flag on, CRLF line ends and a
    // line end after the closing tag.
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
    // Left off so a test can write the preferences file before the window reads it; each test then
    // calls makeWindow itself.
    Preferences()   { buildWindowAtOnce = false; }

    // The file the window writes to. fallbackFile names a second file in another folder, which the
    // window may read but must never write.
    juce::File writtenFile() const      { return home.preferencesIn ("Sennic"); }
    juce::File fallbackFile() const     { return home.preferencesIn ("data"); }

    /** Writes a preferences file, builds the window on it. */
    void startWith (const juce::File& file, const juce::String& text)
    {
        // The folder may not exist yet in a fresh home, so it is made before the text is written.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, nullptr);
        makeWindow();
    }
};

TEST_F (Preferences, FirstStartHasTheDefaultsAndWritesTheFileAtExit)
{
    // With no file at all, the update check starts on and the list starts empty, and the window
    // already targets writtenFile although nothing has been written yet.
    makeWindow();
    EXPECT_TRUE (window->checkForUpdateAtStart);
    EXPECT_EQ (window->recentFiles.getNumFiles(), 0);
    EXPECT_EQ (window->preferencesFile, writtenFile());
    EXPECT_FALSE (writtenFile().exists());          // written once, at exit only

    destroyWindow();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (writtenFile().loadFileAsData (bytes));
    // Compared as whole bytes, so line ends and the final CRLF count too.
    EXPECT_EQ (bytes.toString(), firstStartFile);
    EXPECT_FALSE (fallbackFile().exists());
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, TheUpdateValueIsReadAsJuceReadsBooleans)
{
    // Each case puts one element into an otherwise empty file. " Y" and "T" read as true, while
    // "off" and an empty value read as false; a missing attribute keeps the default of true, and a
    // name that differs only in case is not found.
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
        // The file is rewritten each round, so no case sees the value that the round before wrote
        // back.
        startWith (writtenFile(), preferencesWith ({}, c.element));
        EXPECT_EQ (window->checkForUpdateAtStart, c.expected) << c.element;
        destroyWindow();

        // What is written is always "1" or "0".
        EXPECT_TRUE (writtenFile().loadFileAsString().contains (
                         juce::String ("<checkforupdateatstart value=\"") + (c.expected ? "1" : "0") + "\"/>")) << c.element;
    }
}

TEST_F (Preferences, TheOptionSwitchedOffIsWrittenAsZero)
{
    // The window starts from the default of on, so one invocation of the command leaves it off;
    // the second window must then read that 0 back.
    makeWindow();
    invoke (ContentComp::optionsUpdateCheck, 0);
    destroyWindow();
    EXPECT_TRUE (writtenFile().loadFileAsString().contains ("<checkforupdateatstart value=\"0\"/>"));

    makeWindow();
    EXPECT_FALSE (window->checkForUpdateAtStart);
}

TEST_F (Preferences, RecentFilesSurviveARunMostRecentFirst)
{
    // Non-ASCII folder names and XML-special characters in the paths test escaping on write and
    // unescaping on read.
    auto a = home.makeFile ("songs/a.sennic");
    auto b = home.makeFile (juce::String::fromUTF8 ("Lieder/Größe ünd Maß/b.sennic"));
    auto c = home.makeFile ("songs/with space & <xml> \"quotes\".sennic");

    makeWindow();
    // Each addFile puts its file first, so after these calls the order is c, b, a, and the reload
    // must keep that order.
    window->recentFiles.addFile (a);
    window->recentFiles.addFile (b);
    window->recentFiles.addFile (c);
    destroyWindow();

    // Line feeds between the paths and characters beyond ASCII are escaped in the file.
    const auto text = writtenFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("&#10;"));
    // No raw line feed followed by an absolute path may remain, so the separators are really
    // escaped rather than written literally.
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
    // Eleven existing files, listed in order; only the first ten may be kept.
    for (int i = 0; i < 11; ++i)
        paths.add (home.makeFile ("songs/" + juce::String (i) + ".sennic").getFullPathName());

    startWith (writtenFile(), preferencesWith (paths.joinIntoString ("\n"), {}));
    ASSERT_EQ (window->recentFiles.getNumFiles(), 10);
    EXPECT_EQ (window->recentFiles.getFile (0).getFullPathName(), paths[0]);
    EXPECT_EQ (window->recentFiles.getFile (9).getFullPathName(), paths[9]);
    destroyWindow();

    // Three files, the middle one deleted meanwhile: two remain.
    juce::File (paths[1]).deleteFile();
    startWith (writtenFile(), preferencesWith (paths[0] + "\n" + paths[1] + "\n" + paths[2], {}));
    ASSERT_EQ (window->recentFiles.getNumFiles(), 2);
    EXPECT_EQ (window->recentFiles.getFile (0).getFullPathName(), paths[0]);
    EXPECT_EQ (window->recentFiles.getFile (1).getFullPathName(), paths[2]);
    destroyWindow();

    // Blank lines, relative paths and several "mru" elements (the last decides).
    startWith (writtenFile(),
               preferencesWith (paths[5], {}).replace ("</sennic>",
                   "<mru list=\"\n\nsongs/3.sennic\n" + paths[4] + "\n\"/>\r\n</sennic>"));
    // The base file has an mru listing paths[5], and a second mru follows it with two blank lines,
    // a relative path and paths[4]. Only the second list counts, and only its absolute path
    // survives, so one file remains although songs/3.sennic does exist under home.
    ASSERT_EQ (window->recentFiles.getNumFiles(), 1);
    EXPECT_EQ (window->recentFiles.getFile (0).getFullPathName(), paths[4]);
}

TEST_F (Preferences, TheFallbackFileIsReadButNeverWritten)
{
    auto song = home.makeFile ("songs/a.sennic");
    // The fallback holds one existing song and the flag off, so both values show it was read.
    const auto fallbackText = preferencesWith (song.getFullPathName(), "<checkforupdateatstart value=\"0\"/>");

    startWith (fallbackFile(), fallbackText);
    EXPECT_FALSE (window->checkForUpdateAtStart);
    ASSERT_EQ (window->recentFiles.getNumFiles(), 1);
    // Reading from the fallback does not redirect writing: the window still targets writtenFile.
    EXPECT_EQ (window->preferencesFile, writtenFile());
    destroyWindow();

    EXPECT_TRUE (writtenFile().loadFileAsString().contains ("<checkforupdateatstart value=\"0\"/>"));
    // The fallback keeps its exact text after exit.
    EXPECT_EQ (fallbackFile().loadFileAsString(), fallbackText);

    // Once the first file exists, the fallback is not read any more.
    writtenFile().replaceWithText (preferencesWith ({}, "<checkforupdateatstart value=\"1\"/>"));
    // The written file now has an empty list and the flag on, so those values must appear instead
    // of the fallback's song and 0.
    makeWindow();
    EXPECT_TRUE (window->checkForUpdateAtStart);
    EXPECT_EQ (window->recentFiles.getNumFiles(), 0);
}

TEST_F (Preferences, DamagedFilesAreIgnoredSilently)
{
    auto song = home.makeFile ("songs/a.sennic");

    juce::MemoryBlock binary;
    // 3000 repeats of a 5-byte pattern that includes a NUL give 15000 bytes that are not text.
    for (int i = 0; i < 3000; ++i)
        binary.append ("\0\xff<\x80>", 5);

    // Each text must leave both defaults. The unclosed root holds a valid song and a 0 flag, so
    // the defaults show the whole file is rejected, not read in part. The DOCTYPE declares an
    // external entity used as the list, which must not yield a file. 340000 copies of "<a>" are
    // 1020000 bytes, just under 1048576.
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
        // Only the first 40 characters label a failure, so megabyte texts are not printed.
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

    // The block sizes count the bytes without the literal's closing NUL. These files need only be
    // built on and destroyed without hanging or crashing; no value is checked.
    for (auto& raw : rawTexts)
    {
        writtenFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (writtenFile().replaceWithData (raw.getData(), raw.getSize()));
        makeWindow();
        destroyWindow();
    }

    // The element says 0 but the flag stays on, so the file is rejected as a whole instead of read
    // up to the instruction.
    startWith (writtenFile(), "<sennic>x<?p?>y<checkforupdateatstart value=\"0\"/></sennic>");
    EXPECT_TRUE (window->checkForUpdateAtStart);
    destroyWindow();

    // Any root name is read.
    startWith (writtenFile(), preferencesWith ({}, "<checkforupdateatstart value=\"0\"/>").replace ("sennic>", "other>"));
    // Replacing "sennic>" changes both the opening and the closing tag, and the 0 is still read.
    EXPECT_FALSE (window->checkForUpdateAtStart);
    destroyWindow();

    // A folder where the file should be, and a file of megabytes, are not read.
    writtenFile().deleteFile();
    writtenFile().createDirectory();
    makeWindow();
    EXPECT_TRUE (window->checkForUpdateAtStart);
    destroyWindow();
    // Removed so the file can be written again in the next step.
    writtenFile().deleteRecursively();

    // 400000 copies of "<x/>" put 1.6 million characters of well-formed XML ahead of the flag;
    // since the flag stays on, size alone is enough to reject the file.
    juce::String huge = preferencesWith ({}, "<checkforupdateatstart value=\"0\"/>");
    huge = huge.replace ("<sennic>", "<sennic>" + juce::String::repeatedString ("<x/>", 400000));
    startWith (writtenFile(), huge);
    EXPECT_TRUE (window->checkForUpdateAtStart);
    destroyWindow();

    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, AFolderThatCannotBeWrittenLosesTheSettingsSilently)
{
    // ~/.config is a file: neither the folder nor the preferences can be made.
    home.getFolder().getChildFile (".config").replaceWithText ("in the way");
    // With the folder blocked, the command turns the flag off and exit tries to write it. The
    // blocking file must keep its text and no dialog may appear.
    makeWindow();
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

    // The program's folder cannot be made inside the blocked path, so the window offers the
    // Documents path itself, and the panel still holds one document.
    EXPECT_FALSE (home.programDocumentFolder().exists());
    EXPECT_EQ (window->getDocumentFolder(), home.getFolder().getChildFile ("Documents"));
    EXPECT_EQ (panel().getNumDocuments(), 1);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Preferences, TheProgramsDocumentFolderIsMadeAtStart)
{
    // A fresh home has no program folder. Building the window makes it, and the static accessor
    // must return the same path as the fixture.
    EXPECT_FALSE (home.programDocumentFolder().exists());
    makeWindow();
    EXPECT_TRUE (home.programDocumentFolder().isDirectory());
    EXPECT_EQ (sennic_Window::getProgramDocumentFolder(), home.programDocumentFolder());
}
