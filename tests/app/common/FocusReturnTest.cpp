#include <gtest/gtest.h>

#include "common/Dialogs.h"
#include "shell/DvSplashScreen_Sennic.h"
#include "support/PumpMessages.h"

#include <functional>
#include <limits>

//==============================================================================
// After a box, a chooser or the About picture is answered, the keyboard focus goes back
// to the component that had it (idea pane 3 here), not to the first one of the window,
// and not nowhere: the next key typed lands where the writer was.
namespace
{
    /** A window laid out as the document is: three idea panes in a content area, the
        first one first in the focus order. */
    struct ThreePanes  : public juce::Component
    {
        ThreePanes()  : juce::Component ("window")
        {
            addAndMakeVisible (content);
            content.setBounds (0, 0, 400, 300);

            for (int i = 0; i < 3; ++i)
            {
                panes[i].setName ("pane " + juce::String (i + 1));
                panes[i].setExplicitFocusOrder (i + 1);
                content.addAndMakeVisible (panes[i]);
                panes[i].setBounds (10, 10 + 90 * i, 200, 80);
            }

            setBounds (100, 100, 400, 300);
            addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            setVisible (true);
        }

        ~ThreePanes() override
        {
            removeFromDesktop();
        }

        juce::Component content;
        juce::TextEditor panes[3];
    };

    juce::String focusedName()
    {
        auto* c = juce::Component::getCurrentlyFocusedComponent();
        return c != nullptr ? c->getName() + " (" + juce::String (typeid (*c).name()) + ")" : juce::String ("nothing");
    }

    juce::AlertWindow* boxOnScreen()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                if (box->isVisible())
                    return box;

        return nullptr;
    }

    /** Presses the first button of the box on the screen once it is up and has the keyboard. */
    void answerWhenUp()
    {
        auto* box = boxOnScreen();
        auto* peer = box != nullptr ? box->getPeer() : nullptr;

        if (peer == nullptr || ! peer->isFocused())
        {
            juce::Timer::callAfterDelay (20, answerWhenUp);
            return;
        }

        for (auto* child : box->getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                button->triggerClick();
                return;
            }
        }
    }

    /** A menu takes the keyboard from the window, as a click on a menu item does: the
        window's notice that it lost the keyboard leaves no component with the focus. */
    void menuTakesTheKeyboard (juce::Component& window)
    {
        window.getPeer()->handleFocusLoss();
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    }
}

TEST (FocusReturn, TheFocusGoesBackToThePaneThatHadItAfterABoxIsAnswered)
{
    struct Box
    {
        const char* name;
        std::function<void (ThreePanes&)> showAndAnswer;
    };

    const Box boxes[] =
    {
        { "a report",
          [] (ThreePanes&)
          {
              DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Report", "Done.");
              answerWhenUp();
              ASSERT_TRUE (pumpUntil ([] { return boxOnScreen() != nullptr; }, 10000));
              ASSERT_TRUE (pumpUntil ([] { return boxOnScreen() == nullptr; }, 10000));
          } },
        { "a question",
          [] (ThreePanes&)
          {
              juce::Timer::callAfterDelay (20, answerWhenUp);
              DialogPresenter::get().showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Question", "Go on?");
          } },
        { "About, answered with Escape",
          [] (ThreePanes& window)
          {
              juce::Component::SafePointer<DvSplashScreen> about (new DvSplashScreen_Sennic (&window.content, nullptr));
              about->show ("Durvane Sennic", 400, 300, std::numeric_limits<int>::max());
              ASSERT_TRUE (window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
              EXPECT_EQ (about.getComponent(), nullptr);
          } },
    };

    for (auto& box : boxes)
    {
        for (const bool menuFirst : { false, true })
        {
            SCOPED_TRACE (juce::String (box.name) + (menuFirst ? ", chosen from a menu" : ""));

            ThreePanes window;
            auto& pane3 = window.panes[2];
            ASSERT_TRUE (pumpUntil ([&] { pane3.grabKeyboardFocus(); return pane3.hasKeyboardFocus (false); }, 10000));

            if (menuFirst)
                menuTakesTheKeyboard (window);

            box.showAndAnswer (window);

            EXPECT_TRUE (pumpUntil ([&] { return pane3.hasKeyboardFocus (false); }, 5000))
                << "the focus is on " << focusedName();

            // A key typed now lands in pane 3.
            window.getPeer()->handleKeyPress (juce::KeyPress ('B', juce::ModifierKeys(), 'B'));
            EXPECT_EQ (pane3.getText(), "B");
            EXPECT_TRUE (window.panes[0].isEmpty());
        }
    }
}
