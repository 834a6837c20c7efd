// The file choosers that JUCE draws itself (where the PATH finds no zenity or kdialog):
// Escape cancels them wherever the keyboard focus is in them, their file name box
// included, where they put the focus and where it comes back after the overwrite warning.

#include "common/Dialogs.h"
#include "support/HangGuard.h"
#include "support/PumpMessages.h"
#include "support/TempHome.h"
#include "support/WithoutDesktopChoosers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
    juce::TextEditor* findNameBox (juce::Component& c)
    {
        // The browser's only text editor of its own (the folder box keeps its editor inside).
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&c))
        {
            for (auto* child : browser->getChildren())
                if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                    return editor;

            return nullptr;
        }

        for (auto* child : c.getChildren())
            if (auto* editor = findNameBox (*child))
                return editor;

        return nullptr;
    }

    /** A key as the keyboard gives it to a window: the window passes it to whichever of
        its components holds the focus. */
    void press (juce::Component& window, const juce::KeyPress& key)
    {
        if (auto* peer = window.getPeer())
            peer->handleKeyPress (key);
    }

    //==============================================================================
    /*  Works the chooser from a timer inside its modal loop, as a writer would: the focus
        into the name box, a name typed, Returns (the last of them, on a file that exists,
        brings the overwrite warning, answered with Escape), then Escape with the focus in
        the name box. A chooser still up 5 s after that Escape is cancelled, and noted. */
    class ChooserDriver  : private juce::Timer
    {
    public:
        ChooserDriver (juce::String nameToType, int returnsToPress, bool warningExpected)
            : typed (std::move (nameToType)), returns (returnsToPress), warning (warningExpected)
        {
            startTimer (20);
        }

        bool escapeGiven = false, stayedAfterEscape = false, sawWarning = false;
        juce::String problem;

    private:
        enum class Step { focusName, type, returnKeys, warningShown, focusNameAgain, escape, waitForEnd, done };

        void timerCallback() override
        {
            if (juce::Time::getMillisecondCounter() - stepStart > 10000 && step != Step::done)
            {
                problem = "stuck at step " + juce::String ((int) step);
                giveUp();
                return;
            }

            auto* modal = juce::Component::getCurrentlyModalComponent();
            auto* box = dynamic_cast<juce::FileChooserDialogBox*> (modal);

            switch (step)
            {
                case Step::focusName:
                case Step::focusNameAgain:
                {
                    if (box == nullptr)
                        return;

                    auto* nameBox = findNameBox (*box);

                    if (nameBox == nullptr)
                        return;

                    if (juce::Component::getCurrentlyFocusedComponent() != nameBox)
                    {
                        nameBox->grabKeyboardFocus();
                        return;
                    }

                    next (step == Step::focusName ? Step::type : Step::escape);
                    return;
                }

                case Step::type:
                    if (box == nullptr)
                        return;

                    if (! nameBoxHasFocus (*box))
                    {
                        next (Step::focusName);
                        return;
                    }

                    // The proposed name is selected: the first key replaces it.
                    for (auto c : typed)
                        press (*box, juce::KeyPress (c, juce::ModifierKeys(), c));

                    next (Step::returnKeys);
                    return;

                case Step::returnKeys:
                    if (returnsGiven == returns)
                    {
                        next (warning ? Step::warningShown : Step::escape);
                        return;
                    }

                    if (box == nullptr)
                        return;

                    if (! nameBoxHasFocus (*box))
                    {
                        findNameBox (*box)->grabKeyboardFocus();
                        return;
                    }

                    press (*box, juce::KeyPress (juce::KeyPress::returnKey));
                    ++returnsGiven;
                    return;

                case Step::warningShown:
                    if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal))
                    {
                        sawWarning = true;
                        press (*alert, juce::KeyPress (juce::KeyPress::escapeKey));
                        next (Step::focusNameAgain);
                    }

                    return;

                case Step::escape:
                    if (box == nullptr)
                        return;

                    // (the focus may have moved on its own: the box takes it when its
                    // window gets the keyboard, on a server without a window manager)
                    if (! nameBoxHasFocus (*box))
                    {
                        next (Step::focusNameAgain);
                        return;
                    }

                    press (*box, juce::KeyPress (juce::KeyPress::escapeKey));
                    escapeGiven = true;
                    next (Step::waitForEnd);
                    return;

                case Step::waitForEnd:
                    if (box == nullptr)
                    {
                        next (Step::done);
                        return;
                    }

                    if (juce::Time::getMillisecondCounter() - stepStart > 5000)
                    {
                        stayedAfterEscape = true;
                        giveUp();
                    }

                    return;

                case Step::done:
                    stopTimer();
                    return;
            }
        }

        static bool nameBoxHasFocus (juce::FileChooserDialogBox& box)
        {
            auto* nameBox = findNameBox (box);
            return nameBox != nullptr && juce::Component::getCurrentlyFocusedComponent() == nameBox;
        }

        void next (Step s)
        {
            step = s;
            stepStart = juce::Time::getMillisecondCounter();
        }

        void giveUp()
        {
            next (Step::done);
            stopTimer();

            // (the overwrite warning, if it is up, and the chooser under it)
            for (int i = juce::Component::getNumCurrentlyModalComponents(); --i >= 0;)
                if (auto* modal = juce::Component::getCurrentlyModalComponent (i))
                    modal->exitModalState (0);
        }

        const juce::String typed;
        const int returns;
        const bool warning;
        int returnsGiven = 0;
        Step step = Step::focusName;
        juce::uint32 stepStart = juce::Time::getMillisecondCounter();
    };
}

TEST (FileChooserKeys, EscapeInTheNameBoxCancelsTheChooser)
{
    // JUCE's own chooser, whatever desktop choosers the machine has
    WithoutDesktopChoosers withoutDesktopChoosers;
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable()) << "JUCE still finds zenity or kdialog";

    TempHome home;
    const auto folder = home.getFolder().getChildFile ("songs");
    ASSERT_TRUE (folder.createDirectory());
    const auto existing = folder.getChildFile ("midnight.sennic");
    ASSERT_TRUE (existing.replaceWithText ("x"));

    const struct
    {
        const char* what;
        bool saving;
        juce::String typed;
        int returns;
        bool warning;
    } cases[] =
    {
        { "save, a name typed",                          true,  "song",            0, false },
        { "save, after the overwrite warning's Escape",  true,  "midnight.sennic", 1, true  },
        { "open, a name typed",                          false, "mid",             0, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HangGuard guard (c.what);
        ChooserDriver driver (c.typed, c.returns, c.warning);
        juce::File chosen;

        const auto picked = c.saving
                              ? DialogPresenter::get().browseForFileToSave ("Save as...", folder.getChildFile ("new.sennic"), "*.sennic", true, chosen)
                              : DialogPresenter::get().browseForFileToOpen ("Open...", folder, "*.sennic", chosen);

        EXPECT_TRUE (driver.problem.isEmpty()) << driver.problem;
        EXPECT_EQ (driver.sawWarning, c.warning);
        EXPECT_TRUE (driver.escapeGiven);
        EXPECT_FALSE (driver.stayedAfterEscape) << "Escape in the name box left the chooser up";
        EXPECT_FALSE (picked);
        EXPECT_EQ (existing.loadFileAsString(), "x");
    }
}
