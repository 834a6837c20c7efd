#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    /** A window of two text panes on the screen, removed when this ends. */
    struct TwoPanes
    {
        TwoPanes()
        {
            window.addAndMakeVisible (first);
            window.addAndMakeVisible (second);
            window.setBounds (100, 100, 400, 200);
            first.setBounds (10, 10, 180, 180);
            second.setBounds (210, 10, 180, 180);
            window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            window.setVisible (true);
        }

        ~TwoPanes()
        {
            window.removeFromDesktop();
        }

        /** Gives the pane the keyboard focus as a click does; false when it did not come. */
        static bool focus (juce::Component& pane)
        {
            for (int i = 0; i < 200 && ! pane.hasKeyboardFocus (false); ++i)
            {
                pane.grabKeyboardFocus();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }

            return pane.hasKeyboardFocus (false);
        }

        juce::Component window { "window" };
        juce::TextEditor first { "first" }, second { "second" };
    };
}

//==============================================================================
// A click on a window that had lost the focus (a box over it was answered) brings the
// window to the front and gives the clicked pane the focus at once; the window system's
// notice that the window has the focus comes in afterwards and must leave it there.
TEST (WindowFocus, APaneFocusedByAClickKeepsTheFocusWhenTheWindowGetsIt)
{
    TwoPanes panes;
    ASSERT_TRUE (TwoPanes::focus (panes.first));

    auto* peer = panes.window.getPeer();
    ASSERT_NE (peer, nullptr);

    // The window loses the focus (to a box) while the first pane has it...
    peer->handleFocusLoss();
    EXPECT_FALSE (panes.first.hasKeyboardFocus (false));

    // ...then a click on the second pane, and the window's notice of the focus after it.
    ASSERT_TRUE (TwoPanes::focus (panes.second));
    peer->handleFocusGain();

    EXPECT_TRUE (panes.second.hasKeyboardFocus (false));
    EXPECT_FALSE (panes.first.hasKeyboardFocus (false));
}

TEST (WindowFocus, AWindowThatGetsTheFocusBackGivesItToThePaneThatHadIt)
{
    TwoPanes panes;
    ASSERT_TRUE (TwoPanes::focus (panes.second));

    auto* peer = panes.window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Another window took the focus and gave it back: no click in between.
    peer->handleFocusLoss();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    peer->handleFocusGain();

    EXPECT_TRUE (panes.second.hasKeyboardFocus (false));
}
