/*
 * Tests the low-level UTF-8 helpers: sequence length from a lead byte, decoding with result codes,
 * legality checks, encoding, character counting and stepping, searches and comparisons that never
 * start inside a multi-byte character, and C-string style copies and number parsing. Inputs that
 * end mid-sequence are placed in heap blocks of exactly their size, so AddressSanitizer reports
 * any read past the terminator or the end of a range. The round-trip test ties dvUtf8Encode,
 * dvUtf8DecodeChar and dvUtf8EncodedLength together across the Unicode scalar values.
 */
#include "DvUtf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    /** A heap copy of exactly n bytes, so AddressSanitizer sees any read past them. */
    std::unique_ptr<char[]> exactCopy (const char* bytes, std::size_t n)
    {
        std::unique_ptr<char[]> copy (new char[n]);
        std::memcpy (copy.get(), bytes, n);
        return copy;
    }

    /** A heap copy of a text and its terminator and nothing more. */
    std::unique_ptr<char[]> exactText (const char* text)
    {
        // The +1 keeps the terminator inside the allocation, so only reads beyond it fault.
        return exactCopy (text, std::strlen (text) + 1);
    }
}

//==============================================================================
TEST (DvUtf8, SequenceLengthFromTheFirstByteAlone)
{
    // The length comes from the lead byte alone. Continuation bytes 80 and BF count as 1, and F8,
    // FC and FF give 5, 6 and 6 even though those forms are not valid Unicode.
    const struct { unsigned char byte; int length; } cases[] =
    {
        { 0x41, 1 }, { 0xC3, 2 }, { 0xE2, 3 }, { 0xF0, 4 }, { 0x80, 1 },
        { 0xBF, 1 }, { 0xF8, 5 }, { 0xFC, 6 }, { 0xFF, 6 }
    };

    for (const auto& c : cases)
    {
        const char byte = static_cast<char> (c.byte);
        EXPECT_EQ (dvUtf8SequenceLength (&byte), c.length) << std::hex << int (c.byte);
    }
}

TEST (DvUtf8, DecodeResults)
{
    // Result 0 is success. The five-byte form gives 1, and the overlong, encoded-half,
    // out-of-range, stray and cut-off inputs give 3. The empty text decodes to code point 0 with
    // length 1.
    const struct { const char* bytes; int result; std::uint32_t codePoint; int length; } cases[] =
    {
        { "\xE2\x82\xAC",         0, 0x20AC,  3 },
        { "\xF0\x9F\x98\x80",     0, 0x1F600, 4 },
        { "A",                    0, 0x41,    1 },
        { "",                     0, 0,       1 },
        { "\xC0\x80",             3, 0,      -7 },
        { "\xED\xA0\x80",         3, 0,      -7 },
        { "\xF4\x90\x80\x80",     3, 0,      -7 },
        { "\x80",                 3, 0,      -7 },
        { "\xF8\x88\x80\x80\x80", 1, 0,      -7 },
        { "\xC3",                 3, 0,      -7 },
        { "\xF0\x9F\x98",         3, 0,      -7 },
    };

    for (const auto& c : cases)
    {
        auto text = exactText (c.bytes);
        std::uint32_t codePoint = 12345;
        // The sentinels show which outputs get written: on failure the code point becomes 0 while
        // the length keeps -7.
        int length = -7;

        EXPECT_EQ (dvUtf8Decode (text.get(), &codePoint, &length), c.result) << c.bytes;
        EXPECT_EQ (codePoint, c.codePoint) << c.bytes;
        EXPECT_EQ (length, c.length) << c.bytes;
        // The single-value form accepts a null length pointer and returns the same code point, 0
        // for bad input.
        EXPECT_EQ (dvUtf8DecodeChar (text.get(), nullptr), c.codePoint);
    }
}

TEST (DvUtf8, LegalityRules)
{
    // After E0 the second byte must be at least A0, ED allows up to 9F, and F4 allows up to 8F. F5
    // and C1 leads are rejected, a length of 5 fails even for ASCII bytes, and a length of 0
    // fails.
    EXPECT_TRUE (dvIsLegalUtf8 ("\xE0\xA0\x80", 3));
    EXPECT_FALSE (dvIsLegalUtf8 ("\xE0\x9F\x80", 3));
    EXPECT_TRUE (dvIsLegalUtf8 ("\xED\x9F\xBF", 3));
    EXPECT_TRUE (dvIsLegalUtf8 ("\xF4\x8F\xBF\xBF", 4));
    EXPECT_FALSE (dvIsLegalUtf8 ("\xF5\x80\x80\x80", 4));
    EXPECT_FALSE (dvIsLegalUtf8 ("\xC1\xBF", 2));
    EXPECT_FALSE (dvIsLegalUtf8 ("abcde", 5));
    EXPECT_FALSE (dvIsLegalUtf8 ("a", 0));

    // After a first byte with a special bound, the second byte must still be a
    // continuation byte.
    EXPECT_FALSE (dvIsLegalUtf8 ("\xED\x41\x80", 3));
    EXPECT_FALSE (dvIsLegalUtf8 ("\xF4\x41\x80\x80", 4));
    EXPECT_FALSE (dvIsLegalUtf8 ("\xE0\x41\x80", 3));
    EXPECT_FALSE (dvIsLegalUtf8 ("\xF0\x41\x80\x80", 4));
}

TEST (DvUtf8, EncodeAndEncodedLength)
{
    const struct { std::uint32_t codePoint; const char* bytes; } cases[] =
    {
        { 0x41,     "A" },
        { 0xE9,     "\xC3\xA9" },
        { 0x20AC,   "\xE2\x82\xAC" },
        { 0x10FFFF, "\xF4\x8F\xBF\xBF" },
        { 0xD800,   "\xED\xA0\x80" },
        { 0x110000, "" },
    };

    for (const auto& c : cases)
    {
        char out[4] = { 'x', 'x', 'x', 'x' };
        // The return value is the end of what was written. 0xD800 is still encoded as three bytes,
        // while 0x110000 writes nothing.
        const char* end = dvUtf8Encode (c.codePoint, out);
        const auto written = static_cast<std::size_t> (end - out);

        EXPECT_EQ (std::string (out, written), std::string (c.bytes)) << std::hex << c.codePoint;
    }

    EXPECT_EQ (dvUtf8EncodedLength (0x7F), 1);
    EXPECT_EQ (dvUtf8EncodedLength (0x7FF), 2);
    EXPECT_EQ (dvUtf8EncodedLength (0xFFFF), 3);
    // The length function keeps counting past Unicode: 4 for 0x110000, even though dvUtf8Encode
    // writes nothing for it, then 5 and 6 for 0x200000 and 0x4000000.
    EXPECT_EQ (dvUtf8EncodedLength (0x110000), 4);
    EXPECT_EQ (dvUtf8EncodedLength (0x200000), 5);
    EXPECT_EQ (dvUtf8EncodedLength (0x4000000), 6);
}

TEST (DvUtf8, EncodeDecodeRoundTripOverTheScalarValues)
{
    // Every value below 0x1000 is tried, then every 97th. Halves are skipped because decoding
    // their three bytes fails, as DecodeResults shows.
    for (std::uint32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x1000 ? 1 : 97))
    {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;

        // Five bytes leave room for the terminator after a four-byte sequence.
        char buffer[5] = {};
        *dvUtf8Encode (cp, buffer) = 0;
        int length = 0;
        ASSERT_EQ (dvUtf8DecodeChar (buffer, &length), cp);
        ASSERT_EQ (length, dvUtf8EncodedLength (cp));
    }
}

TEST (DvUtf8, SearchesStepByCharacters)
{
    // Four characters of one, two, three and four bytes count as 4.
    EXPECT_EQ (dvUtf8Length ("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4);
    EXPECT_EQ (dvUtf8Length (""), 0);

    const char* euro = "a\xE2\x82\xAC";
    // FindChar matches only at character starts, so continuation byte 82 is not found, while
    // dvStrstr compares byte-wise and finds it at offset 2. FindChar with 0 gives null, but
    // FindLastChar with 0 returns the terminator's address.
    EXPECT_EQ (dvUtf8FindChar (euro, '\x82'), nullptr);
    EXPECT_EQ (dvStrstr (euro, "\x82"), euro + 2);
    EXPECT_EQ (dvUtf8FindChar (euro, 0), nullptr);

    const char* path = "a/b/c";
    EXPECT_EQ (dvUtf8FindLastChar (path, '/'), path + 3);
    EXPECT_EQ (dvUtf8FindLastChar (path, 0), path + 5);
    EXPECT_EQ (dvUtf8FindLastChar (path, 'x'), nullptr);
    EXPECT_EQ (dvUtf8FindChar (path, '/'), path + 1);

    const char* empty = "";
    // On an empty text LastChar returns the start; otherwise it returns the start of the final
    // character, here byte 2.
    EXPECT_EQ (dvUtf8LastChar (empty), empty);
    const char* accented = "ab\xC3\xA9";
    EXPECT_EQ (dvUtf8LastChar (accented), accented + 2);
}

TEST (DvUtf8, FindInARange)
{
    const char* text = "xxabcxx";
    // Matching ignores case within the first n bytes and must fit entirely inside them: n = 4
    // misses, while n = 5 finds "abc" at offset 2.
    EXPECT_EQ (dvUtf8Find (text, 7, "ABC", 3), text + 2);
    EXPECT_EQ (dvUtf8Find (text, 2, "ABC", 3), nullptr);
    EXPECT_EQ (dvUtf8Find (text, 4, "ABC", 3), nullptr);
    EXPECT_EQ (dvUtf8Find (text, 5, "ABC", 3), text + 2);
    EXPECT_EQ (dvUtf8Find (text, 7, "", 0), text);

    // The continuation byte 82 of the euro sign is no place to start a match.
    const char* euro = "a\xE2\x82\xAC" "b";
    EXPECT_EQ (dvUtf8Find (euro, 5, "\x82\xAC", 2), nullptr);

    // A NUL inside the range is stepped over.
    const char withNul[] = { 'a', 0, 'b', 'c' };
    EXPECT_EQ (dvUtf8Find (withNul, 4, "BC", 2), withNul + 2);
}

TEST (DvUtf8, CStringFunctions)
{
    EXPECT_LT (dvStrcmp ("abc", "abd"), 0);
    EXPECT_EQ (dvStrncmp ("abcx", "abcy", 3), 0);
    // ASCII letters are folded before comparing, so "a" sorts before "B".
    EXPECT_EQ (dvStricmp ("HeLLo", "hello"), 0);
    EXPECT_NE (dvStricmp ("\xC3\x89", "\xC3\xA9"), 0);
    EXPECT_EQ (dvStrnicmp ("ABCx", "abcy", 3), 0);
    EXPECT_LT (dvStricmp ("a", "B"), 0);

    char buffer[8];
    std::memset (buffer, 'z', sizeof (buffer));
    // dvStrncpy pads with NULs up to n and never writes past n. A source of n bytes or more gets
    // no terminator, as the 'z' at byte 3 of the second copy shows.
    dvStrncpy (buffer, "ab", 5);
    EXPECT_EQ (std::memcmp (buffer, "ab\0\0\0zzz", 8), 0);

    std::memset (buffer, 'z', sizeof (buffer));
    dvStrncpy (buffer, "abcdef", 3);
    EXPECT_EQ (std::memcmp (buffer, "abczzzzz", 8), 0);

    char target[8] = "ab";
    // At most 2 bytes are appended, followed by a terminator.
    dvStrncat (target, "cdef", 2);
    EXPECT_STREQ (target, "abcd");

    // Leading spaces are skipped, parsing stops at the first non-digit, no digits give 0, and
    // overflow clamps to INT32_MAX.
    EXPECT_EQ (dvAtol ("  -42x"), -42);
    EXPECT_EQ (dvAtol ("x"), 0);
    EXPECT_EQ (dvAtol ("99999999999"), INT32_MAX);
    EXPECT_DOUBLE_EQ (dvAtof ("2.5"), 2.5);

    EXPECT_TRUE (dvIsWhitespace (' '));
    EXPECT_TRUE (dvIsWhitespace ('\v'));
    // Form feed and the byte A0 are not whitespace here, even though DvString::trimmed removes
    // form feed.
    EXPECT_FALSE (dvIsWhitespace ('\f'));
    EXPECT_FALSE (dvIsWhitespace (static_cast<char> (0xA0)));
   #if defined (_WIN32)
    EXPECT_EQ (dvPathSeparator(), '\\');
   #else
    EXPECT_EQ (dvPathSeparator(), '/');
   #endif
    // Only the low 32 bits are kept: 0x1234567890 gives 0x34567890.
    EXPECT_EQ (dvPointerToInt (static_cast<std::uintptr_t> (0x1234567890ULL)), 0x34567890u);
}

TEST (DvUtf8, CharacterWiseHelpers)
{
    const char* text = "a\xC3\xA9" "bc";
    // Counts characters that begin within n bytes. Two bytes already reach the start of the
    // two-byte character, giving 2, and three bytes still give 2.
    EXPECT_EQ (dvUtf8CountChars (text, 2), 2);
    EXPECT_EQ (dvUtf8CountChars (text, 3), 2);
    EXPECT_EQ (dvUtf8ByteLength (text, 2), 3);
    EXPECT_EQ (dvUtf8ByteLength (text, 99), 5);
    EXPECT_EQ (dvUtf8Advance (text, 3), text + 4);
    // Advancing past the end stops at the terminator, byte 5.
    EXPECT_EQ (dvUtf8Advance (text, 9), text + 5);

    char out[16];
    std::memset (out, 'z', sizeof (out));
    // Copies whole characters and returns the bytes written: 2 characters make 3 bytes, with no
    // terminator, so the following 'z' survives. A shorter source does get a terminator.
    EXPECT_EQ (dvUtf8Strncpy (out, text, 2), 3);
    EXPECT_EQ (std::memcmp (out, "a\xC3\xA9z", 4), 0);
    EXPECT_EQ (dvUtf8Strncpy (out, "ab", 5), 2);
    EXPECT_STREQ (out, "ab");
    // One character, the three-byte sequence, is appended after "ab"; the test places the
    // terminator itself.
    EXPECT_EQ (dvUtf8Strncat (out, "\xE2\x82\xAC" "x", 1), 3);
    out[5] = 0;
    EXPECT_STREQ (out, "ab\xE2\x82\xAC");

    // A count of 4 characters covers the identical two-byte character after "abc".
    EXPECT_EQ (dvUtf8Strnicmp ("abc\xC3\xA9", "ABC\xC3\xA9", 4), 0);
    EXPECT_NE (dvUtf8Strnicmp ("abc", "abd", 3), 0);
    EXPECT_EQ (dvUtf8Strnicmp ("abc", "abd", 2), 0);
    EXPECT_EQ (dvUtf8Strncmp ("a\xC3\xA9", "a\xC3\xA9", 5), 0);
    EXPECT_NE (dvUtf8Strncmp ("a\xC3\xA9", "a\xC3\xA8", 5), 0);
    EXPECT_NE (dvUtf8Strncmp ("ae", "a\xC3\xA9", 5), 0);
    EXPECT_EQ (dvUtf8Strncmp ("", "abc", 5), 0);

    const char* haystack = "x\xE2\x82\xAC" "Foo";
    // "Foo" is found at byte 4, after the three-byte character. A lone continuation byte never
    // matches, and an empty needle returns the haystack.
    EXPECT_EQ (dvUtf8Stristr (haystack, "fOO"), haystack + 4);
    EXPECT_EQ (dvUtf8Stristr (haystack, "\x82"), nullptr);
    EXPECT_EQ (dvUtf8Stristr (haystack, ""), haystack);

    char mixed[] = "AbC\xC3\x89";
    dvUtf8ToLower (mixed);
    EXPECT_STREQ (mixed, "abc\xC3\x89");

    char upper = '?';
    // An ASCII source is written upper-cased into one byte; for the two-byte source the target is
    // left as it was, so it still holds 'Q'.
    dvUtf8ToUpperChar (&upper, "q");
    EXPECT_EQ (upper, 'Q');
    dvUtf8ToUpperChar (&upper, "\xC3\xA9");
    EXPECT_EQ (upper, 'Q');
}

//==============================================================================
// A lead byte that announces more bytes than remain before the terminator, or before
// the end of a range. Each buffer is exactly as long as its text, so a sanitised
// build catches any read past it.
TEST (DvUtf8, CutOffSequencesNeverReadPastTheEnd)
{
    // ED, E0, F0 and F4 are included because their second byte has special bounds, as are ones
    // already holding part of a sequence.
    const char* cutOffs[] = { "\xC3", "ab\xE2\x82", "\xF0\x9F\x98", "x\xF8\x88", "\xFC", "\xFF\x80\x80",
                              "\xED", "a\xF4", "\xE0", "\xF0", "\xED\x9F", "\xF4\x8F\xBF" };

    for (const char* bytes : cutOffs)
    {
        auto text = exactText (bytes);
        const char* s = text.get();
        const int byteCount = static_cast<int> (std::strlen (bytes));

        EXPECT_GE (dvUtf8Length (s), 1) << bytes;
        EXPECT_EQ (dvUtf8FindChar (s, '/'), nullptr);
        // Every walk ends exactly at the terminator, and LastChar lands on some byte before it.
        EXPECT_EQ (dvUtf8FindLastChar (s, 0), s + byteCount);
        EXPECT_GE (dvUtf8LastChar (s), s);
        EXPECT_LT (dvUtf8LastChar (s), s + byteCount);
        EXPECT_EQ (dvUtf8Advance (s, 10), s + byteCount);
        EXPECT_EQ (dvUtf8ByteLength (s, 10), byteCount);
        EXPECT_LE (dvUtf8CountChars (s, 100), byteCount);
        EXPECT_EQ (dvUtf8Stristr (s, "q"), nullptr);
        EXPECT_EQ (dvUtf8Strnicmp (s, s, 10), 0);
        EXPECT_EQ (dvUtf8Strncmp (s, s, 10), 0);

        const char* last = dvUtf8LastChar (s);
        std::uint32_t codePoint = 1;
        // Decoding from the last character start reports failure and zeroes the code point.
        EXPECT_NE (dvUtf8Decode (last, &codePoint, nullptr), 0);
        EXPECT_EQ (codePoint, 0u);

        // One byte more than the text, for the terminator that the copy writes.
        std::vector<char> copy (static_cast<std::size_t> (byteCount) + 1, 'z');
        EXPECT_EQ (dvUtf8Strncpy (copy.data(), s, 10), byteCount);
        EXPECT_EQ (std::string (copy.data()), std::string (bytes));

        std::vector<char> lowered (s, s + byteCount + 1);
        dvUtf8ToLower (lowered.data());

        // The same bytes as a range with no terminator at all.
        auto range = exactCopy (bytes, static_cast<std::size_t> (byteCount));
        // With no terminator at all, the search must stop at byteCount.
        EXPECT_EQ (dvUtf8Find (range.get(), byteCount, "zz", 2), nullptr);
        // With one byte left, the step is 1 even on a lead byte announcing more, so stepping never
        // leaves the range.
        EXPECT_EQ (dvUtf8StepLengthWithin (range.get() + byteCount - 1, 1), 1);
    }
}
