#include <gtest/gtest.h>

#include "LineRules.h"

namespace
{
    juce::String repeated (const char* number, int count, const char* separator = " ")
    {
        juce::StringArray parts;
        for (int i = 0; i < count; ++i)
            parts.add (number);
        return parts.joinIntoString (separator);
    }
}

//==============================================================================
TEST (LineRules, ValidityFollowsTheRuleBoxTest)
{
    const struct { juce::String rule; bool valid; } cases[] =
    {
        { "4 4 4 4", true },
        { "3,5 7", true },          // three numbers
        { "4  4", true },
        { "4a 5", true },           // value of "4a" is 4
        { "a4 5", false },          // value 0
        { "8", true },
        { "21", false },
        { "0", false },
        { "", false },
        { "   ", false },
        { ", ; -", false },
        { "20 1", true },
        { "99999999999999999999", false },
        { "-5", true },             // the minus sign separates; 5 remains
    };

    for (auto& c : cases)
        EXPECT_EQ (isValidLineRule (c.rule), c.valid) << c.rule;

    EXPECT_TRUE (isValidLineRule (repeated ("20", 50)));
    EXPECT_FALSE (isValidLineRule (repeated ("1", 51)));
    EXPECT_TRUE (isValidLineRule (repeated ("1", 50, "  ")));   // 50 numbers, though 99 tokens
}

TEST (LineRules, NormaliseTypographyReplacesEveryListedCharacter)
{
    juce::String text (juce::CharPointer_UTF8 ("a\xe2\x80\x93" "b\xe2\x80\x94" "c \xe2\x80\x98q\xe2\x80\x99 \xe2\x80\x9c" "d\xe2\x80\x9d e\xe2\x80\xa6 caf\xc3\xa9"));
    normaliseTypography (text);
    EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 ("a-b-c 'q' \"d\" e... caf\xc3\xa9")));

    juce::String plain ("nothing to do");
    normaliseTypography (plain);
    EXPECT_EQ (plain, "nothing to do");
}

TEST (LineRules, SelectOrAddComboItem)
{
    juce::ComboBox box;

    // A box with one item: the text is added with id 1 even when it equals that item.
    box.addItem ("4 4", 5);
    selectOrAddComboItem (&box, "4 4");
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemId (1), 1);
    EXPECT_EQ (box.getItemText (1), "4 4");

    // Two or more items: an equal item is selected (the last of several), nothing added.
    selectOrAddComboItem (&box, "4 4");
    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getSelectedItemIndex(), 1);

    // No equal item: added with one more than the highest id, and selected.
    selectOrAddComboItem (&box, "3 5");
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemId (2), 6);
    EXPECT_EQ (box.getSelectedId(), 6);
    EXPECT_EQ (box.getText(), "3 5");
}
