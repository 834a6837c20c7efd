/*
 * Checks the bridge between DvString and juce::String, and the helpers that turn raw bytes into
 * proper Unicode text. Conversions are compared in both directions against JUCE's own UTF-8
 * decoding. Malformed UTF-8, lone or paired UTF-16 halves and NUL bytes are passed through
 * dvProperUtf8, dvJuceStringFromUtf8, dvProperUnicode and the file-data readers. Each result is
 * checked against an expected byte string and then again by dvIsProperUnicode. Several tests copy
 * their input into a heap block of exactly its size with no terminator, so a read past the given
 * length falls outside the allocation.
 */
#include "DvStringJuce.h"
#include "support/TextFileCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

TEST (DvStringJuce, ConvertsBothWays)
{
    // The samples cover the empty text, plain ASCII, sequences of two, three and four bytes in one
    // text, and a CRLF pair, so both directions must keep every byte.
    const char* samples[] = { "", "plain", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "line\r\nbreak" };

    for (const char* text : samples)
    {
        const DvString original (text);
        const juce::String converted = dvStringToJuceString (original);
        EXPECT_EQ (converted, juce::String::fromUTF8 (text));

        const DvString back = juceStringToDvString (converted);
        EXPECT_STREQ (back.getCString(), text);
        // Besides the text up to the terminator, the stored byte length must also match the
        // original's.
        EXPECT_EQ (back.getByteLength(), original.getByteLength());
    }
}

TEST (DvStringJuce, ReadsUpToTheFirstNul)
{
    // The explicit length of 5 stores the NUL and the bytes after it, but the conversion stops at
    // the first NUL, so only "ab" reaches JUCE.
    DvString withNul ("ab\0cd", 5);
    EXPECT_EQ (dvStringToJuceString (withNul), juce::String ("ab"));

    EXPECT_EQ (juceStringToDvString (juce::String()).getByteLength(), 0);
    // A two-byte sequence makes one character, so length() counts characters, not bytes.
    EXPECT_EQ (juceStringToDvString (juce::String (juce::CharPointer_UTF8 ("\xC3\xA9"))).length(), 1);
}

TEST (DvStringJuce, InvalidUtf8BecomesReplacementCharacters)
{
    // Texts from damaged files: overlong NULs, stray continuation bytes, cut-off sequences.
    struct Case { const char* input; const char* expected; };

    // Each rejected byte gets its own replacement. The overlong two-byte NUL gives two
    // replacements and the cut-off "\xE2\x82" also gives two, while a complete three-byte encoded
    // half gives one.
    const Case cases[] =
    {
        { "\xC0\x80xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",   "\xEF\xBF\xBD\xEF\xBF\xBDxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" },
        { "4a\xA0" "5",                                "4a\xEF\xBF\xBD" "5" },
        { "caf\xC3",                                   "caf\xEF\xBF\xBD" },
        { "\xE2\x82",                                  "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "ok \xED\xA0\x80 ok",                        "ok \xEF\xBF\xBD ok" },     // a lone UTF-16 half is one character
        { "\xF0\x9F\x98\x80 fine",                     "\xF0\x9F\x98\x80 fine" },
    };

    for (auto& c : cases)
    {
        const juce::String converted = dvStringToJuceString (DvString (c.input));
        EXPECT_STREQ (converted.toRawUTF8(), c.expected) << c.input;

        // JUCE's own walks must stay inside the text.
        juce::StringArray tokens;
        // Tokenising makes JUCE walk the converted text with its own character iteration. Every
        // case holds text, so at least one token is expected.
        tokens.addTokens (converted, " ", "");
        EXPECT_GE (tokens.size(), 1);
    }
}

//==============================================================================
namespace
{
    // The three UTF-8 bytes of the replacement character that rejected bytes and halves turn into
    // in the expected texts.
    const char* const fffd = "\xEF\xBF\xBD";

    /** A juce::String holding exactly these UTF-16 code units, halves kept apart, as
        JUCE builds one from UTF-16 data or from keys typed one half at a time. */
    juce::String fromCodeUnits (std::initializer_list<juce::juce_wchar> units)
    {
        juce::String s;

        // Adding each unit as its own one-character string keeps a high half and the following low
        // half as two separate characters.
        for (auto u : units)
            s += juce::String::charToString (u);

        return s;
    }
}

TEST (DvStringJuce, OutsideBytesBecomeProperUnicode)
{
    struct Case { std::string input; std::string expected; bool proper; };

    const std::string r (fffd);

    // In the expected column each rejected byte becomes one replacement. The exceptions are an
    // encoded half, which counts as a single unit, and a high half directly followed by a low
    // half, which is joined into one four-byte character. With two highs and one low, only the
    // second high pairs.
    const Case cases[] =
    {
        { "plain ascii",                            "plain ascii",                                  true },
        { "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5",  "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5",        true },
        { "\xF4\x8F\xBF\xBF",                       "\xF4\x8F\xBF\xBF",                             true },   // U+10FFFF
        { "\xEF\xBF\xBE\xEF\xB7\x90",               "\xEF\xBF\xBE\xEF\xB7\x90",                     true },   // non-characters stay
        { "\xC0\xAF",                               r + r,                                          false },  // overlong "/"
        { "\xE0\x80\xAF",                           r + r + r,                                      false },  // overlong
        { "\xF4\x90\x80\x80",                       r + r + r + r,                                  false },  // above U+10FFFF
        { "\xF8\x88\x80\x80\x80",                   r + r + r + r + r,                              false },  // five-byte form
        { "a\xE2\x82",                              "a" + r + r,                                    false },  // cut off at the end
        { "\xE2\x82" "a",                           r + r + "a",                                    false },  // cut off inside
        { "\xF0\x9F\x8E",                           r + r + r,                                      false },
        { "\x80\xBF",                               r + r,                                          false },  // stray continuations
        { "\xC0 bient\xF4t",                        r + " bient" + r + "t",                         false },  // Latin-1
        { "\xED\xA0\xBC\xED\xBE\xB5",               "\xF0\x9F\x8E\xB5",                             false },  // a pair of halves
        { "x\xED\xA0\xBCy",                         "x" + r + "y",                                  false },  // lone high half
        { "\xED\xBE\xB5\xED\xA0\xBC",               r + r,                                          false },  // halves the wrong way round
        { "\xED\xA0\xBC\xED\xA0\xBC\xED\xBE\xB5",   r + "\xF0\x9F\x8E\xB5",                         false },  // two highs, one low
        { "\xED\xA0",                               r + r,                                          false },  // a cut-off half
        { std::string ("ab\0cd", 5),                "ab",                                           false },  // ends at a NUL
    };

    for (auto& c : cases)
    {
        // Labels each case with its input in hex, so a failure shows the raw bytes.
        SCOPED_TRACE (juce::String::toHexString (c.input.data(), (int) c.input.size()));

        EXPECT_EQ (dvIsProperUtf8 (c.input.data(), c.input.size()), c.proper);

        // Whole: nothing is lost on the way, which only pairs of encoded halves allow
        // besides proper text.
        const bool onlyPairsMended = c.input != c.expected
                                      && c.input.find ('\0') == std::string::npos
                                      && c.expected.find ("\xEF\xBF\xBD") == std::string::npos;
        // Worked case: the six-byte pair of encoded halves becomes four bytes with no replacement
        // and no NUL. That makes it whole while not proper, and it is the only row in the table
        // that meets this.
        EXPECT_EQ (dvIsWholeUtf8Text (c.input.data(), c.input.size()), c.proper || onlyPairsMended);
        EXPECT_EQ (dvProperUtf8 (c.input.data(), c.input.size()), c.expected);

        // Only the given bytes are read: a copy without a terminator behind it.
        auto exact = std::make_unique<char[]> (c.input.size());
        std::memcpy (exact.get(), c.input.data(), c.input.size());
        // Reading from the exact-size copy shows that the length is honoured. The "ab\0cd" row
        // still yields "ab", so a NUL ends the text even inside the length.
        const auto text = dvJuceStringFromUtf8 (exact.get(), c.input.size());
        EXPECT_EQ (std::string (text.toRawUTF8()), c.expected);
        EXPECT_TRUE (dvIsProperUnicode (text));

        // What comes out is proper already and passes unchanged.
        EXPECT_EQ (dvProperUtf8 (c.expected.data(), c.expected.size()), c.expected);
    }
}

TEST (DvStringJuce, HalvesInAJuceStringAreJoinedOrReplaced)
{
    struct Case { juce::String input; std::string expected; };

    const std::string r (fffd);

    // An adjacent high-then-low pair becomes one four-byte character. A half on its own, or one
    // separated from its partner by another character, becomes a replacement. Non-characters, the
    // code points just outside the half ranges (0xD7FF, 0xE000) and supplementary code points pass
    // through unchanged.
    const Case cases[] =
    {
        { fromCodeUnits ({ 'a', 0xD83C, 0xDFB5, 'b' }),   "a\xF0\x9F\x8E\xB5" "b" },
        { fromCodeUnits ({ 0xD800, 0xDC00 }),             "\xF0\x90\x80\x80" },       // U+10000
        { fromCodeUnits ({ 0xDBFF, 0xDFFF }),             "\xF4\x8F\xBF\xBF" },       // U+10FFFF
        { fromCodeUnits ({ 0xD83C }),                     r },
        { fromCodeUnits ({ 0xDFB5, 'x' }),                r + "x" },
        { fromCodeUnits ({ 0xD83C, ' ', 0xDFB5 }),        r + " " + r },
        { fromCodeUnits ({ 0xFFFE, 0x1F3B5, 0xD7FF, 0xE000 }),
                                                          "\xEF\xBF\xBE\xF0\x9F\x8E\xB5\xED\x9F\xBF\xEE\x80\x80" },
    };

    for (auto& c : cases)
    {
        const auto proper = dvProperUnicode (c.input);
        EXPECT_EQ (std::string (proper.toRawUTF8()), c.expected);
        EXPECT_TRUE (dvIsProperUnicode (proper));

        // What the program stores of it is the same proper text.
        EXPECT_STREQ (juceStringToDvString (c.input).getCString(), c.expected.c_str());
    }

    // A proper text comes back as it is.
    const juce::String fine (juce::CharPointer_UTF8 ("rain \xF0\x9F\x8E\xB5 falls"));
    // Equal character addresses show that proper input comes back sharing its storage rather than
    // rebuilt.
    EXPECT_EQ (dvProperUnicode (fine).getCharPointer().getAddress(), fine.getCharPointer().getAddress());
}

TEST (DvStringJuce, DecodesTextFileData)
{
    const std::string note ("rain \xF0\x9F\x8E\xB5 falls");
    const std::string r (fffd);

    // Builds UTF-16 bytes led by their byte-order mark. For 0xD83C, little-endian gives 3C D8 and
    // big-endian gives D8 3C.
    auto utf16 = [] (std::initializer_list<std::uint16_t> units, bool bigEndian)
    {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";

        for (auto u : units)
        {
            const char hi = (char) (u >> 8), lo = (char) (u & 0xFF);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }

        return bytes;
    };

    const std::initializer_list<std::uint16_t> rain = { 'r', 'a', 'i', 'n', ' ', 0xD83C, 0xDFB5, ' ', 'f', 'a', 'l', 'l', 's' };

    struct Case { std::string data; std::string expected; };

    // A mark of either byte order selects UTF-16, and the UTF-8 signature is dropped. An odd
    // trailing byte becomes one replacement, and a zero code unit ends the text. Text with an
    // encoded half is still taken as UTF-8 and mended, but unmarked bytes that are not UTF-8 map
    // each high byte to a real character. "\xC0 bient\xF4t" therefore gives characters here, where
    // dvProperUtf8 gave replacements.
    const Case cases[] =
    {
        { utf16 (rain, false),                          note },
        { utf16 (rain, true),                           note },
        { utf16 ({ 'a', 0xD83C, 'b' }, false),          "a" + r + "b" },      // lone high half
        { utf16 ({ 'a', 0xDFB5 }, false),               "a" + r },            // lone low half
        { utf16 ({ 'a', 0xD83C }, true),                "a" + r },            // high half at the end
        { utf16 ({ 0xDBFF, 0xDFFF, 0xFFFE }, false),    "\xF4\x8F\xBF\xBF\xEF\xBF\xBE" },
        { utf16 ({ 'a', 'b' }, false) + "c",            "ab" + r },           // an odd last byte
        { utf16 ({ 'a', 0, 'b' }, false),               "a" },                // ends at a NUL
        { "\xEF\xBB\xBF" + note,                        note },               // UTF-8 with a signature
        { note,                                         note },
        { "alpha \xED\xA0\x80 beta",                    "alpha " + r + " beta" },
        { "\xED\xA0\xBC\xED\xBE\xB5",                   "\xF0\x9F\x8E\xB5" },
        { "caf\xE9 \x80 \x93\x81",                      "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C\xC2\x81" },  // Windows-1252
        { "\xC0 bient\xF4t",                            "\xC3\x80 bient\xC3\xB4t" },
        { std::string ("x"),                            "x" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.data.data(), (int) c.data.size()));

        // A copy of exactly the input's size with no terminator. Every row has at least one byte,
        // so the block is never empty.
        auto exact = std::make_unique<char[]> (c.data.size());
        std::memcpy (exact.get(), c.data.data(), c.data.size());

        const auto text = dvTextFromFileData (exact.get(), c.data.size());
        EXPECT_EQ (std::string (text.toRawUTF8()), c.expected);
        EXPECT_TRUE (dvIsProperUnicode (text));
    }
}

TEST (DvStringJuce, ReadsTextFilesInTheirEncodings)
{
    for (const auto& c : textfilecases::cases())
    {
        SCOPED_TRACE (c.name);

        // in a block of exactly their size, without a terminator
        auto exact = std::make_unique<char[]> (std::max ((size_t) 1, c.bytes.size()));
        // std::max only keeps the allocation non-empty for an empty case; the length passed on
        // stays the case's own size.
        std::memcpy (exact.get(), c.bytes.data(), c.bytes.size());

        // dvReadTextFileData returns the text together with two flags, whole and recognised, and
        // both flags are checked against the shared case table.
        const auto read = dvReadTextFileData (exact.get(), c.bytes.size());
        EXPECT_EQ (std::string (read.text.toRawUTF8()), c.text);
        EXPECT_EQ (read.whole, c.whole);
        EXPECT_EQ (read.recognised, c.recognised);
        EXPECT_TRUE (dvIsProperUnicode (read.text));
        // The shorter reader must give exactly the text field of the full reader.
        EXPECT_EQ (dvTextFromFileData (exact.get(), c.bytes.size()), read.text);
    }
}
