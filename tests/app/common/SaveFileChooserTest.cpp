#include <gtest/gtest.h>

#include "common/SaveFileChooser.h"
#include "support/PumpMessages.h"
#include "support/TempHome.h"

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
