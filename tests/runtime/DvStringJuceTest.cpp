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

TEST (DvStringJuce, InvalidUtf8BecomesReplacementCharacters)
{
    // Texts from damaged files: overlong NULs, stray continuation bytes, cut-off sequences.
    struct Case { const char* input; const char* expected; };

    const Case cases[] =
    {
        { "\xC0\x80xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",   "\xEF\xBF\xBD\xEF\xBF\xBDxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" },
        { "4a\xA0" "5",                                "4a\xEF\xBF\xBD" "5" },
        { "caf\xC3",                                   "caf\xEF\xBF\xBD" },
        { "\xE2\x82",                                  "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "ok \xED\xA0\x80 ok",                        "ok \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD ok" },
        { "\xF0\x9F\x98\x80 fine",                     "\xF0\x9F\x98\x80 fine" },
    };

    for (auto& c : cases)
    {
        const juce::String converted = dvStringToJuceString (DvString (c.input));
        EXPECT_STREQ (converted.toRawUTF8(), c.expected) << c.input;

        // JUCE's own walks must stay inside the text.
        juce::StringArray tokens;
        tokens.addTokens (converted, " ", "");
        EXPECT_GE (tokens.size(), 1);
    }
}
