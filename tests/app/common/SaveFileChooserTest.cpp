#include <gtest/gtest.h>

#include "common/SaveFileChooser.h"
#include "support/PumpMessages.h"
#include "support/TempHome.h"

#include <functional>

//==============================================================================
// JUCE's own save chooser (shown where the desktop has none) opens with the focus in
// its name box: what the writer types goes there, and Return saves under that name,
// not under the proposed one.
namespace
{
    /** A key as the keyboard gives it to the chooser's window: the window passes it to
        whichever of its components holds the focus. */
    void press (juce::Component& window, const juce::KeyPress& key)
    {
        if (auto* peer = window.getPeer())
            peer->handleKeyPress (key);
    }

    void typeText (juce::Component& window, const juce::String& text)
    {
        for (auto c : text)
            press (window, juce::KeyPress (c, juce::ModifierKeys(), c));
    }

    juce::String describe (juce::Component* c)
    {
        if (c == nullptr)
            return "nothing";

        return juce::String (typeid (*c).name()) + " \"" + c->getName() + "\"";
    }
}

TEST (SaveFileChooser, TypedNameGoesIntoTheNameBoxAndReturnSavesUnderIt)
{
    TempHome home;
    const auto folder = home.getFolder().getChildFile ("songs");
    const auto other = home.getFolder().getChildFile ("other folder");
    ASSERT_TRUE (folder.createDirectory() && other.createDirectory());
    folder.getChildFile ("midnight.sennic").replaceWithText ("x");

    const struct
    {
        juce::String typed;
        int returns;
        juce::File expected;
    } cases[] =
    {
        { "song",                                             1, folder.getChildFile ("song") },
        { "song.sennic",                                      1, folder.getChildFile ("song.sennic") },
        // A whole path: the first Return goes to its folder, the second saves.
        { other.getChildFile ("far.sennic").getFullPathName(), 2, other.getChildFile ("far.sennic") },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed + ", " + juce::String (c.returns) + " Return");

        SaveFileChooser chooser ("Save Sennic document...", folder.getChildFile ("midnight(2).sennic"), "*.sennic", true);
        chooser.show();
        auto& box = chooser.getDialogBox();
        auto* nameBox = chooser.getNameBox();
        ASSERT_NE (nameBox, nullptr);
        EXPECT_EQ (nameBox->getText(), "midnight(2).sennic");

        // The focus may come with the window manager's answer, a moment after the box shows.
        const bool focused = pumpUntil ([&] { return juce::Component::getCurrentlyFocusedComponent() == nameBox; }, 10000);
        ASSERT_TRUE (focused) << "the focus is in " << describe (juce::Component::getCurrentlyFocusedComponent());

        // The proposed name is selected: the first typed key replaces it.
        typeText (box, c.typed);
        EXPECT_EQ (nameBox->getText(), c.typed);

        for (int i = 0; i < c.returns; ++i)
        {
            EXPECT_FALSE (chooser.isFinished());
            press (box, juce::KeyPress (juce::KeyPress::returnKey));
        }

        ASSERT_TRUE (pumpUntil ([&] { return chooser.isFinished(); }, 10000)) << "the chooser is still up";
        EXPECT_EQ (chooser.getResult(), c.expected);
    }
}

//==============================================================================
// A window manager maps the chooser only after the program asked for the focus, and tells
// the program that the chooser has the keyboard in an order of its own: the focus is in
// the name box whichever way the keyboard came, and a typed name goes there.
TEST (SaveFileChooser, TheNameBoxHasTheFocusWhicheverWayTheKeyboardComes)
{
    TempHome home;
    const auto folder = home.getFolder();

    // The window underneath, with the pane the writer was in.
    juce::Component window ("window");
    juce::TextEditor pane ("pane");
    window.addAndMakeVisible (pane);
    window.setBounds (50, 50, 300, 200);
    pane.setBounds (10, 10, 200, 100);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { pane.grabKeyboardFocus(); return pane.hasKeyboardFocus (false); }, 10000));

    struct Case
    {
        const char* name;
        std::function<void (juce::ComponentPeer& chooser, juce::ComponentPeer& underneath)> keyboardComes;
    };

    const Case cases[] =
    {
        { "the chooser's window gets the keyboard after the focus was asked for, nothing in it focused",
          [] (juce::ComponentPeer& chooser, juce::ComponentPeer&)
          {
              juce::Component::unfocusAllComponents();
              chooser.handleFocusGain();
          } },
        { "the pane underneath kept the focus, its window loses the keyboard, then the chooser's gets it",
          [&pane] (juce::ComponentPeer& chooser, juce::ComponentPeer& underneath)
          {
              pane.grabKeyboardFocus();
              underneath.handleFocusLoss();
              chooser.handleFocusGain();
          } },
        { "the chooser's window gets the keyboard twice",
          [] (juce::ComponentPeer& chooser, juce::ComponentPeer&)
          {
              juce::Component::unfocusAllComponents();
              chooser.handleFocusGain();
              chooser.handleFocusGain();
          } },
        { "the chooser's window loses the keyboard and gets it back",
          [] (juce::ComponentPeer& chooser, juce::ComponentPeer&)
          {
              chooser.handleFocusLoss();
              chooser.handleFocusGain();
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        SaveFileChooser chooser ("Save Sennic document...", folder.getChildFile ("midnight.sennic"), "*.sennic", true);
        chooser.show();
        auto& box = chooser.getDialogBox();
        auto* nameBox = chooser.getNameBox();
        ASSERT_NE (nameBox, nullptr);
        ASSERT_NE (box.getPeer(), nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return box.getPeer()->isFocused(); }, 10000));

        c.keyboardComes (*box.getPeer(), *window.getPeer());

        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nameBox)
            << "the focus is in " << describe (juce::Component::getCurrentlyFocusedComponent());

        typeText (box, "song");
        EXPECT_EQ (nameBox->getText(), "song");
        press (box, juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([&] { return chooser.isFinished(); }, 10000)) << "the chooser is still up";
        EXPECT_EQ (chooser.getResult(), folder.getChildFile ("song"));
    }

    window.removeFromDesktop();
}
