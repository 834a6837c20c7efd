#include "DvStringJuce.h"

#include <gtest/gtest.h>

TEST (DvStringJuce, ConvertsBothWays)
{
    const char* samples[] = { "", "plain", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "line\r\nbreak" };

    for (const char* text : samples)
    {
        const DvString original (text);
        const juce::String converted = dvStringToJuceString (original);
        EXPECT_EQ (converted, juce::String::fromUTF8 (text));

        const DvString back = juceStringToDvString (converted);
        EXPECT_STREQ (back.getCString(), text);
        EXPECT_EQ (back.getByteLength(), original.getByteLength());
    }
}

TEST (DvStringJuce, ReadsUpToTheFirstNul)
{
    DvString withNul ("ab\0cd", 5);
    EXPECT_EQ (dvStringToJuceString (withNul), juce::String ("ab"));

    EXPECT_EQ (juceStringToDvString (juce::String()).getByteLength(), 0);
    EXPECT_EQ (juceStringToDvString (juce::String (juce::CharPointer_UTF8 ("\xC3\xA9"))).length(), 1);
}
