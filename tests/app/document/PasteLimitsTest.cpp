/*
 * Checks the size limits on pasting and typing into a document's rule box and its cut-up pane. A
 * text within the bound is taken as given. One past it leaves the box or pane unchanged and brings
 * up a single "Paste not taken" box saying why. The rule box is reached through its label's
 * editor, and each case sets the clipboard just before pasting with Ctrl+V or the Paste menu
 * action.
 */
#include <gtest/gtest.h>

#include "support/NewDocument.h"
#include "support/PumpMessages.h"
#include "support/ScriptedDialogs.h"

#include "document/LineRules.h"
#include "storage/MyFileReader.h"
#include "document/lyricTextEditor.h"
#include "document/sennicComponent.h"

namespace
{
    // The combo box's text is edited through this child label; a box without one fails the test
    // with an exception instead of a null dereference.
    juce::Label& ruleLabel (sennicComponent& doc)
    {
        for (auto* child : doc.rulecombobox->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::runtime_error ("the rule box has no label");
    }

    /** The rule box's text editor, opened as a click opens it (its whole text selected). */
    juce::TextEditor& openRuleEditor (sennicComponent& doc)
    {
        auto& label = ruleLabel (doc);
        label.showEditor();

        if (auto* editor = label.getCurrentTextEditor())
            return *editor;

        throw std::runtime_error ("the rule box opened no editor");
    }

    // commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so one key press pastes on
    // each; the text character is 0 because a shortcut types nothing.
    const juce::KeyPress ctrlV ('v', juce::ModifierKeys::commandModifier, 0);

    /** The rule of 50 numbers of 20, the numbers separated as given. */
    juce::String longestRule (const juce::String& separator)
    {
        juce::StringArray numbers;

        for (int i = 0; i < maxRuleLines; ++i)
            numbers.add ("20");

        // Separators go only between numbers, so a "\r\n" separator leaves no line break after the
        // last one; the cases add it themselves.
        return numbers.joinIntoString (separator);
    }
}

//==============================================================================
TEST (PasteLimits, TheRuleBoxTakesEveryRuleAndRefusesMore)
{
    struct Case
    {
        const char* name;
        juce::String clipboard;
        bool replacesAll;       // the box's text selected, as a click leaves it
        bool taken;
        const char* because;    // part of the box's text when not taken
    };

    // Each "4 " is two characters, so longestRuleText / 2 repeats fill the box exactly when
    // longestRuleText is even, and one more "4" passes it by one. The last case is four characters
    // short of the bound, so only the rule already in the box takes it past.
    const Case cases[] = {
        { "a short rule",                        "4 5 4 5",                                  true,  true,  "" },
        { "50 numbers",                          longestRule (" "),                          true,  true,  "" },
        { "50 numbers, commas and two spaces",   "  " + longestRule (",  ") + " \r\n",       true,  true,  "" },
        { "50 numbers on lines of their own",    longestRule ("\r\n") + "\r\n",              true,  true,  "" },
        { "just at the bound",                   juce::String::repeatedString ("4 ", longestRuleText / 2), true, true, "" },
        { "one character past the bound",        juce::String::repeatedString ("4 ", longestRuleText / 2) + "4",
                                                 true,  false, "more than the rule box takes (500 characters" },
        { "15 MB of words",                      juce::String::repeatedString ("rain falls ", 15 * 1024 * 1024 / 11),
                                                 true,  false, "more than the rule box takes" },
        { "past the bound with the rule kept",   juce::String::repeatedString ("4 ", longestRuleText / 2 - 2),
                                                 false, false, "with the rule already in the box" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedDialogs dialogs;
        auto doc = makeNewDocument();
        auto& editor = openRuleEditor (*doc);
        const auto before = editor.getText();

        // Moving the caret drops the selection, so the paste is added after the box's rule instead
        // of replacing it.
        if (! c.replacesAll)
            editor.moveCaretToEnd();

        juce::SystemClipboard::copyTextToClipboard (c.clipboard);
        editor.keyPressed (ctrlV);

        if (c.taken)
        {
            // A taken paste has each CR LF turned into two spaces, keeping a rule given on several
            // lines on the box's single line.
            EXPECT_EQ (editor.getText(), c.clipboard.replace ("\r\n", "  "));
            EXPECT_TRUE (dialogs.shown.empty());
        }
        else
        {
            // A refused paste leaves the text exactly as opened, with no cut-down part of the
            // clipboard in it.
            EXPECT_EQ (editor.getText(), before);
            ASSERT_EQ (dialogs.shown.size(), 1u);
            EXPECT_EQ (dialogs.shown[0].title, "Paste not taken");
            EXPECT_TRUE (dialogs.shown[0].message.contains (c.because)) << dialogs.shown[0].message;
            EXPECT_TRUE (dialogs.shown[0].message.contains ("Nothing was pasted."));
        }
    }
}

TEST (PasteLimits, TheLongestRuleWithExtraSpacesIsAppliedWhole)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& editor = openRuleEditor (*doc);

    // (the box's rule is trimmed; every space inside it makes a line of the rule)
    juce::SystemClipboard::copyTextToClipboard ("  " + longestRule (" ") + "   ");
    editor.keyPressed (ctrlV);
    // Passing false keeps the editor's text, committing the rule as leaving the editor does; the
    // grid is rebuilt later, hence the pump.
    ruleLabel (*doc).hideEditor (false);

    EXPECT_TRUE (pumpUntil ([&] { return doc->engine.grid.getLineCount() == maxRuleLines; }));
    EXPECT_EQ (doc->engine.grid.getWordCount (maxRuleLines - 1), maxRuleWords);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST (PasteLimits, TypingPastTheRuleBoxBoundTakesNoKeyAndShowsNoBox)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& editor = openRuleEditor (*doc);
    const auto full = juce::String::repeatedString ("4 ", longestRuleText / 2);

    juce::SystemClipboard::copyTextToClipboard (full);
    editor.keyPressed (ctrlV);
    ASSERT_EQ (editor.getText(), full);

    // A typed key past the bound is dropped with no box, unlike a paste.
    editor.keyPressed (juce::KeyPress ('5', 0, '5'));

    EXPECT_EQ (editor.getText(), full);
    EXPECT_TRUE (dialogs.shown.empty());
}

//==============================================================================
TEST (PasteLimits, TheCutUpPaneTakesWhatAnIdeaPaneTakes)
{
    const auto longWord = juce::String::repeatedString ("w", 65545);
    const auto fill = [] (int bytes) { return juce::String::repeatedString ("rain fall\n", bytes / 10); };
    const auto largest = (int) largestEditableFileSize;

    struct Case
    {
        const char* name;
        juce::String clipboard;
        bool byKey;             // Ctrl+V, or the menu's Paste
        bool taken;
        const char* because;
    };

    // The pane already holds "first line", ten characters, and fill (n) gives n / 10 ten-character
    // lines. With largest a multiple of ten, fill (largest - 10) brings the pane to exactly
    // largest, and fill (largest) to largest + 10.
    const Case cases[] = {
        { "a few words",                 "the rain\nfalls",                  true,  true,  "" },
        { "just under 8 MB in all",      fill (largest - 10),                true,  true,  "" },
        { "just past 8 MB in all",       fill (largest),                     false, false, "more than the cut-up pane holds" },
        { "15 MB",                       fill (15 * 1024 * 1024),            true,  false, "more than the cut-up pane holds" },
        { "a word of 65,545 letters",    "a " + longWord,                    false, true,  "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedDialogs dialogs;
        auto doc = makeNewDocument();
        auto& pane = *doc->LyricsTextEditor;
        pane.setText ("first line", false);
        pane.moveCaretToEnd();

        juce::SystemClipboard::copyTextToClipboard (c.clipboard);

        // The key press must report itself handled; the menu path goes through JUCE's standard
        // paste command.
        if (c.byKey)
            EXPECT_TRUE (pane.keyPressed (ctrlV));
        else
            pane.performPopupMenuAction (juce::StandardApplicationCommandIDs::paste);

        if (c.taken)
        {
            // Comparing with == inside EXPECT_TRUE keeps a failure from printing texts that run to
            // megabytes.
            EXPECT_TRUE (pane.getText() == "first line" + c.clipboard);
            EXPECT_TRUE (dialogs.shown.empty());
        }
        else
        {
            EXPECT_EQ (pane.getText(), "first line");
            ASSERT_EQ (dialogs.shown.size(), 1u);
            EXPECT_EQ (dialogs.shown[0].title, "Paste not taken");
            EXPECT_TRUE (dialogs.shown[0].message.contains (c.because)) << dialogs.shown[0].message;
        }
    }
}
