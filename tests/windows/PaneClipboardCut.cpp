// Copy and Cut in the program's text panes against the Windows clipboard (run under Wine
// by scripts/test-windows.sh): JUCE's copy reports nothing when another program holds
// the clipboard open, so a Cut must look for its text there before it removes anything.

#include "document/ClipboardCopy.h"
#include "common/Dialogs.h"

#include <gtest/gtest.h>

#include "platform/Windows_windows.h"
#include "ClipboardHeldElsewhere.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    /** Records the boxes instead of showing them. */
    class RecordingDialogs final  : public DialogPresenter
    {
    public:
        // Installs itself as the presenter for its lifetime, so any box a Copy or Cut raises lands
        // in titles; the destructor clears the presenter again so no later code reaches a
        // destroyed object.
        RecordingDialogs()            { DialogPresenter::set (this); }
        ~RecordingDialogs() override  { DialogPresenter::set (nullptr); }

        std::vector<juce::String> titles;

        void showMessageBox (juce::MessageBoxIconType, const juce::String& t, const juce::String&) override       { titles.push_back (t); }
        void showMessageBoxAsync (juce::MessageBoxIconType, const juce::String& t, const juce::String&) override  { titles.push_back (t); }
        // Answers as a declined box would: false here, 0 from showYesNoCancelBox, and no file from
        // either browse call.
        bool showOkCancelBox (juce::MessageBoxIconType, const juce::String& t, const juce::String&,
                              const juce::String&, const juce::String&) override                                { titles.push_back (t); return false; }
        int showYesNoCancelBox (juce::MessageBoxIconType, const juce::String& t, const juce::String&) override    { titles.push_back (t); return 0; }
        bool browseForFileToOpen (const juce::String&, const juce::File&, const juce::String&, juce::File&) override { return false; }
        bool browseForFileToSave (const juce::String&, const juce::File&, const juce::String&, bool, juce::File&) override { return false; }
    };
}

//==============================================================================
TEST (WindowsPaneClipboard, ACopyThatDidNotReachTheClipboardCutsNothing)
{
    // JUCE's GUI side must be initialised for the TextEditor and the system clipboard to work
    // inside a test.
    const juce::ScopedJuceInitialiser_GUI gui;

    const struct
    {
        const char* name;
        bool cut;
        bool held;
        const char* textAfter;
        const char* box;            // empty: none
        // The clipboard stays "before" whenever another program held it, because nothing could be
        // written over the text put there at the start of each case.
        const char* clipboardAfter;
    } cases[] =
    {
        { "cut",                 true,  false, "keep  words",      "",           "these" },
        { "cut, held elsewhere", true,  true,  "keep these words", "Not cut",    "before" },
        { "copy",                false, false, "keep these words", "",           "these" },
        { "copy, held elsewhere", false, true, "keep these words", "Not copied", "before" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh recorder each round, so titles holds only this case's boxes.
        RecordingDialogs dialogs;
        juce::SystemClipboard::copyTextToClipboard ("before");
        ASSERT_EQ (juce::SystemClipboard::getTextFromClipboard(), "before");

        juce::TextEditor pane;
        pane.setMultiLine (true);
        pane.setText ("keep these words", false);
        // Characters 5 to 9 of "keep these words" are "these", so a successful Cut leaves "keep
        // words" with both spaces.
        pane.setHighlightedRegion ({ 5, 10 });
        ASSERT_EQ (pane.getHighlightedText(), "these");

        {
            // The holder lives only in this block, so the clipboard is free again before the
            // checks below read it.
            std::unique_ptr<ClipboardHeldElsewhere> held;

            if (c.held)
            {
                held = std::make_unique<ClipboardHeldElsewhere>();
                ASSERT_TRUE (held->isHeld()) << "the other thread could not open the clipboard";
            }

            if (c.cut)
                ClipboardCopy::cutSelection (pane);
            else
                ClipboardCopy::copySelection (pane);
        }

        EXPECT_EQ (pane.getText(), c.textAfter);
        // With the clipboard held, the text stays whole and exactly one box, titled Not cut or Not
        // copied, must have been shown.
        EXPECT_EQ (dialogs.titles, juce::String (c.box).isEmpty() ? std::vector<juce::String>()
                                                                  : std::vector<juce::String> { c.box });
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), c.clipboardAfter);
    }
}
