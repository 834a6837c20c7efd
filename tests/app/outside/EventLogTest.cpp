/*
 * Tests for EventLog, which appends one line per event to the file named by the environment
 * variable EventLog::variableName. The tests cover when the log is off, the line format, escaping,
 * and refusing links, names that are not UTF-8 and unwritable paths, then the window watch and
 * focus naming. Each file test makes a LogFolder first and sets the variable before calling add or
 * isOn, so every run writes into a fresh folder. The LogFolder destructor restores the variable
 * afterwards.
 */
#include <gtest/gtest.h>

#include "outside/EventLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace
{
    /** A folder of its own (mkdtemp), deleted at the end, and the log variable put back. */
    class LogFolder
    {
    public:
        LogFolder()
        {
            // mkdtemp replaces the XXXXXX in place, so the template must be a writable array
            // rather than a pointer to a literal.
            char name[] = "/tmp/sennic-event-log-test.XXXXXX";
            folder = juce::File (juce::String (::mkdtemp (name)));

            // The earlier value is kept only if the variable was set, so the destructor can put it
            // back.
            if (const char* old = std::getenv (EventLog::variableName))
                previous = juce::String::fromUTF8 (old);
        }

        ~LogFolder()
        {
            // A variable that was set but empty comes back unset; the first test shows that unset
            // and empty both leave the log off.
            if (previous.isNotEmpty())
                ::setenv (EventLog::variableName, previous.toRawUTF8(), 1);
            else
                ::unsetenv (EventLog::variableName);

            // The folder is removed last, after the variable no longer points into it.
            folder.deleteRecursively();
        }

        juce::File folder;
        juce::String previous;
    };

    juce::StringArray linesOf (const juce::File& file)
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        // Dropping empty strings removes the blank entry after the final newline, so the size
        // counts written lines only.
        lines.removeEmptyStrings (false);
        return lines;
    }
}

//==============================================================================
TEST (EventLog, NothingIsWrittenOrMadeWithoutTheVariable)
{
    LogFolder temp;
    const auto log = temp.folder.getChildFile ("events.log");

    // Runs once with the variable unset and once with it empty; both cases must keep isOn false
    // and make add do nothing.
    for (const char* value : { (const char*) nullptr, "" })
    {
        if (value == nullptr)
            ::unsetenv (EventLog::variableName);
        else
            ::setenv (EventLog::variableName, value, 1);

        EXPECT_FALSE (EventLog::isOn());
        EventLog::add ("splash shown");
        EventLog::add ("cutup", "rain falls\nsoftly");
    }

    // Checking the whole folder proves that no file at all was created, not just the expected one.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (log.exists());
}

TEST (EventLog, EachEventIsOneLineAppendedAfterWhatIsThere)
{
    LogFolder temp;
    const auto log = temp.folder.getChildFile ("events.log");
    ::setenv (EventLog::variableName, log.getFullPathName().toRawUTF8(), 1);

    // Another writer's line before, and one in between: nothing is overwritten.
    log.replaceWithText ("earlier line\n");
    EventLog::add ("splash shown");
    // The temporary stream opens in append mode and closes at the end of the statement, so its
    // line lands between the two events.
    std::ofstream (log.getFullPathName().toRawUTF8(), std::ios::app) << "other writer\n";
    EventLog::add ("window shown", "Closing document...");
    EventLog::add ("cutup", "the rain falls,\nsoftly on the sea.\n");

    const auto lines = linesOf (log);
    // The expected 5 lines are the earlier line, splash, the other writer, window and cutup, so
    // the multi-line detail must stay on one line.
    ASSERT_EQ (lines.size(), 5) << log.loadFileAsString();
    EXPECT_EQ (lines[0], "earlier line");
    EXPECT_EQ (lines[2], "other writer");

    const auto pid = std::to_string (::getpid());
    // A line is seconds with exactly three decimals, the process id, then the event name and
    // detail joined by one space, for example "12.345 4711 splash shown".
    const std::regex shape ("^[0-9]+\\.[0-9]{3} " + pid + " (.*)$");
    // The null entries stand for the other writers' lines, which the loop below never visits.
    const char* expected[] = { nullptr, "splash shown", nullptr, "window shown Closing document...",
                               "cutup the rain falls,\\nsoftly on the sea.\\n" };

    for (int i : { 1, 3, 4 })
    {
        std::smatch m;
        const std::string line (lines[i].toRawUTF8());
        ASSERT_TRUE (std::regex_match (line, m, shape)) << line;
        EXPECT_EQ (m[1].str(), expected[i]);
    }

    // Even the last event must end with a newline, so the next writer starts on a line of its own.
    EXPECT_TRUE (log.loadFileAsString().endsWith ("\n"));
}

TEST (EventLog, DetailsStayOnTheirLine)
{
    struct Case { const char* text; const char* escaped; };

    // A backslash is doubled, so an escaped newline cannot be mistaken for a literal backslash
    // followed by n. Control characters become \x followed by two hex digits. Some characters
    // above ASCII pass unchanged, while the ones in the break list below are escaped.
    const Case cases[] =
    {
        { "plain words", "plain words" },
        { "two\nlines", "two\\nlines" },
        { "cr lf\r\n", "cr lf\\r\\n" },
        { "tab\there", "tab\\there" },
        { "back\\slash\\n", "back\\\\slash\\\\n" },
        { "bell\x07 esc\x1b del\x7f", "bell\\x07 esc\\x1b del\\x7f" },
        { "caf\xc3\xa9 \xe2\x80\x94 \xe6\xad\x8c", "caf\xc3\xa9 \xe2\x80\x94 \xe6\xad\x8c" },
        { "next\xc2\x85line c1\xc2\x9f nbsp\xc2\xa0", "next\\x85line c1\\x9f nbsp\xc2\xa0" },
        { "line\xe2\x80\xa8sep para\xe2\x80\xa9sep", "line\\u2028sep para\\u2029sep" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        const auto escaped = EventLog::escape (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (escaped, juce::String::fromUTF8 (c.escaped)) << c.text;
        EXPECT_FALSE (escaped.containsAnyOf ("\n\r")) << c.text;

        // Each of these characters counts as a line break, so none may survive escaping.
        for (const juce::juce_wchar lineBreak : { 0x85, 0x2028, 0x2029, 0x0b, 0x0c })
            EXPECT_FALSE (escaped.containsChar (lineBreak)) << c.text;
    }

    // A text holding halves of UTF-16 pairs is escaped as proper Unicode.
    juce::String halves ("a");
    // The string is built one UTF-16 code unit at a time: a matching pair followed by an extra
    // second half. The pair must become one four-byte character and the stray half a three-byte
    // one.
    halves << juce::String::charToString (0xD83C) << juce::String::charToString (0xDFB5)
           << juce::String::charToString (0xDFB5) << "b";
    EXPECT_EQ (EventLog::escape (halves), juce::String::fromUTF8 ("a\xF0\x9F\x8E\xB5\xEF\xBF\xBD" "b"));

}

TEST (EventLog, NeverWritesThroughALink)
{
    LogFolder temp;
    const auto target = temp.folder.getChildFile ("someone else's file");
    ASSERT_TRUE (target.replaceWithText ("kept\n"));
    const auto before = target.loadFileAsString();

    const auto link = temp.folder.getChildFile ("events.log");
    // events.log is made a symbolic link to another file whose contents must stay unchanged.
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    ::setenv (EventLog::variableName, link.getFullPathName().toRawUTF8(), 1);
    EventLog::add ("quit");
    // Both add and appendLine must refuse the link; appendLine reports this by returning false.
    EXPECT_FALSE (EventLog::appendLine (link.getFullPathName(), "quit"));
    EXPECT_EQ (target.loadFileAsString(), before);
}

TEST (EventLog, ANameThatIsNotUtf8NamesNoFile)
{
    LogFolder temp;
    // A byte that is not valid UTF-8 is put in the file name, which must make isOn false.
    const auto badName = temp.folder.getFullPathName().toStdString() + "/cut\xf0.log";

    ::setenv (EventLog::variableName, badName.c_str(), 1);
    EXPECT_FALSE (EventLog::isOn());
    EventLog::add ("start", "x");
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (EventLog, AFileThatCannotBeWrittenIsLeftAlone)
{
    LogFolder temp;

    // A folder in the file's place, and a path through a missing folder.
    ::setenv (EventLog::variableName, temp.folder.getFullPathName().toRawUTF8(), 1);
    // The variable names the folder itself, so opening it as a file fails and the folder must be
    // left as it is.
    EventLog::add ("quit");
    EXPECT_TRUE (temp.folder.isDirectory());
    EXPECT_FALSE (EventLog::appendLine (temp.folder.getFullPathName(), "quit"));

    const auto missing = temp.folder.getChildFile ("no such folder/events.log");
    ::setenv (EventLog::variableName, missing.getFullPathName().toRawUTF8(), 1);
    EventLog::add ("quit");
    // add must not create the missing parent folder.
    EXPECT_FALSE (missing.getParentDirectory().exists());
}

//==============================================================================
TEST (EventLog, AWindowThatComesAndGoesBetweenTwoLooksIsNoted)
{
    LogFolder temp;
    const auto log = temp.folder.getChildFile ("events.log");
    ::setenv (EventLog::variableName, log.getFullPathName().toRawUTF8(), 1);
    // The watch is started before the window exists, so the window's whole lifetime falls inside
    // it.
    EventLog::watchWindows();

    // A box whose button takes the keyboard focus, answered before the message loop runs
    // again (as a Return typed ahead of it answers it): no look of the timer sees it.
    {
        juce::Component box ("Quick box");
        juce::TextButton ok ("OK");
        box.addAndMakeVisible (ok);
        box.setBounds (100, 100, 200, 80);
        ok.setBounds (10, 10, 80, 30);
        box.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        box.setVisible (true);
        ok.setWantsKeyboardFocus (true);

        // Tries up to 200 times with 5 ms of message handling each, about one second, until the
        // button really holds the focus.
        for (int i = 0; i < 200 && ! ok.hasKeyboardFocus (false); ++i)
        {
            ok.grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        ASSERT_TRUE (ok.hasKeyboardFocus (false));
        // Hiding, dropping the focus and removing from the desktop happen with no message dispatch
        // between them. A look of the timer therefore never sees the window, yet the log must
        // still show it shown and then gone.
        box.setVisible (false);
        ok.giveAwayKeyboardFocus();
        box.removeFromDesktop();
    }

    // The watch is stopped before the log is read, so nothing more is written during the checks.
    EventLog::stopWatchingWindows();

    const auto text = log.loadFileAsString();
    // indexOf gives -1 when a text is absent, which the two checks below catch.
    const auto shown = text.indexOf ("window shown Quick box");
    const auto gone = text.indexOf ("window gone Quick box");
    EXPECT_GE (shown, 0) << text;
    EXPECT_GT (gone, shown) << text;
}

//==============================================================================
// The "focus" event names the component with the keyboard focus; inside a box or file
// chooser it names the component in it, so that a scenario sees whether the name box of
// the save chooser has the focus or only the chooser does.
TEST (EventLog, TheFocusIsNamedInsideABoxToo)
{
    // A window with a named pane and an unnamed editor in a named box of its own.
    juce::Component window ("Sennic");
    juce::TextEditor pane ("TextEditor3");
    juce::Component ruleBox ("rulecombobox");
    juce::TextEditor ruleEditor;
    window.addAndMakeVisible (pane);
    window.addAndMakeVisible (ruleBox);
    ruleBox.addAndMakeVisible (ruleEditor);

    // A chooser laid out as JUCE's is: its content named with its title, a name box with
    // the label "file:" attached, a list with a title, a button, and an unnamed part.
    juce::Component chooser ("Choose a file...");
    juce::Component content ("Choose a file...");
    juce::TextEditor nameBox;
    juce::Label nameLabel ({}, "file:");
    juce::Component list;
    juce::TextButton cancel ("Cancel");
    juce::Component unnamed;
    chooser.addAndMakeVisible (content);
    for (auto* c : { static_cast<juce::Component*> (&nameBox), static_cast<juce::Component*> (&nameLabel),
                     &list, static_cast<juce::Component*> (&cancel), &unnamed })
        content.addAndMakeVisible (c);
    // The label is attached to the name box, so the expected name "file" comes from the label's
    // text without its colon.
    nameLabel.attachToComponent (&nameBox, true);
    list.setTitle ("Files");

    // When the chooser is modal, the name is the chooser's name, " > ", then the inner component's
    // name, title or label, or "unnamed". When it is not modal, only the component's own name
    // appears, or that of the nearest named parent.
    const struct { juce::Component* focused; bool chooserIsModal; const char* name; } cases[] =
    {
        { nullptr,     false, "none" },
        { &pane,       false, "TextEditor3" },
        { &ruleEditor, false, "rulecombobox" },
        { &window,     false, "Sennic" },
        { &nameBox,    true,  "Choose a file... > file" },
        { &list,       true,  "Choose a file... > Files" },
        { &cancel,     true,  "Choose a file... > Cancel" },
        { &unnamed,    true,  "Choose a file... > unnamed" },
        { &chooser,    true,  "Choose a file..." },
        { &content,    true,  "Choose a file... > unnamed" },
        // In a window that is no box, the component alone.
        { &nameBox,    false, "file" },
        { &unnamed,    false, "Choose a file..." },
    };

    for (auto& c : cases)
    {
        // The chooser enters the modal state with false, so it does not take the focus and the
        // case's own component stays the one named.
        if (c.chooserIsModal)
            chooser.enterModalState (false);

        EXPECT_EQ (EventLog::focusName (c.focused), c.name);
        // The chooser leaves the modal state after every case, modal or not, so no case carries
        // over into the next.
        chooser.exitModalState (0);
    }

    // The message loop runs briefly after all the modal entries and exits, before the components
    // are destroyed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
