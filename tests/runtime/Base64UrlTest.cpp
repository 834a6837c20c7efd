/*
 * Checks the URL-safe Base64 encoder and decoder. The encoder writes no padding and can wrap lines
 * at 76 characters, optionally with a backslash before each break. The tests cover fixed vectors,
 * round trips at every length from 0 to 299, and the exact lengths of wrapped output. The decoder
 * must accept padding, the standard '+' and '/' alphabet, line breaks, whitespace and stray
 * non-alphabet bytes. It drops leftover bits and a lone final character.
 */
#include "Base64Url.h"

#include <gtest/gtest.h>

#include <string>

//==============================================================================
TEST (Base64Url, KnownEncodings)
{
    // With no padding, n bytes take ceil(4n / 3) characters. Two zero bytes are 16 bits, which
    // fill three characters of 6 bits, hence "AAA".
    const struct { std::string bytes; const char* text; } cases[] =
    {
        { "",                        "" },
        { "f",                       "Zg" },
        { "fo",                      "Zm8" },
        { "foo",                     "Zm9v" },
        { "foob",                    "Zm9vYg" },
        { "fooba",                   "Zm9vYmE" },
        { "foobar",                  "Zm9vYmFy" },
        { std::string ("\xFB\xFF\xBF", 3), "-_-_" },
        { std::string ("\0\0", 2),   "AAA" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (dvBase64UrlEncode (c.bytes), c.text);
        EXPECT_EQ (dvBase64UrlDecode (c.text), c.bytes) << c.text;
    }
}

TEST (Base64Url, RoundTripsEveryLengthAndByte)
{
    std::string bytes;

    for (int length = 0; length < 300; ++length)
    {
        const std::string text = dvBase64UrlEncode (bytes);
        // (n * 4 + 2) / 3 is ceil(4n / 3). For example, 4 bytes give 18 / 3 = 6 characters, as
        // "foob" gives "Zm9vYg".
        EXPECT_EQ (text.size(), (bytes.size() * 4 + 2) / 3);
        EXPECT_EQ (text.find_first_of ("=+/"), std::string::npos);
        ASSERT_EQ (dvBase64UrlDecode (text), bytes) << length;

        const std::string wrapped = dvBase64UrlEncode (bytes, true, true);
        ASSERT_EQ (dvBase64UrlDecode (wrapped), bytes) << length;

        // One byte is added after each pass, so pass k works on the first k bytes. The first byte
        // is (0 * 37 + 11) & 0xFF = 11.
        bytes.push_back (static_cast<char> ((length * 37 + 11) & 0xFF));
    }
}

TEST (Base64Url, LineWrapping)
{
    // 57 bytes fill exactly 76 characters, one full line. 58 bytes need 78 characters, so the
    // output breaks after 76 and carries 2 more. 114 bytes make 152 characters, two full lines
    // with only one break between them.
    const std::string bytes57 (57, 'a');
    const std::string bytes58 (58, 'a');

    const std::string exact = dvBase64UrlEncode (bytes57, false, true);
    EXPECT_EQ (exact.size(), 76u);
    EXPECT_EQ (exact.find ('\n'), std::string::npos);

    const std::string plainBreak = dvBase64UrlEncode (bytes58, false, true);
    EXPECT_EQ (plainBreak.size(), 76u + 2u + 2u);
    EXPECT_EQ (plainBreak.substr (76, 2), "\r\n");

    const std::string backslashBreak = dvBase64UrlEncode (bytes58, true, true);
    EXPECT_EQ (backslashBreak.size(), 76u + 3u + 2u);
    EXPECT_EQ (backslashBreak.substr (76, 3), "\\\r\n");

    // The backslash has no effect without wrapping.
    EXPECT_EQ (dvBase64UrlEncode (bytes58, true, false), dvBase64UrlEncode (bytes58));

    const std::string twoLines = dvBase64UrlEncode (std::string (114, 'b'), false, true);
    EXPECT_EQ (twoLines.size(), 152u + 2u);
}

TEST (Base64Url, DecoderAcceptsEveryForm)
{
    // Eight bytes in all: the three raw bytes followed by "hello".
    const std::string expected ("\xFB\xFF\xBF" "hello", 8);
    const char* forms[] =
    {
        "-_-_aGVsbG8",
        "-_-_aGVsbG8=",
        "+/+/aGVsbG8=",
        "-_-_\r\naGVs\\\r\nbG8",
        " -_ -_\taGVs bG8 == ",
        "-_-_\xC3\xA9" "aGVsbG8",
    };

    for (const char* form : forms)
        EXPECT_EQ (dvBase64UrlDecode (form), expected) << form;
}

TEST (Base64Url, TrailingBitsAndALoneCharacter)
{
    // Bits of the last character beyond the last whole byte are ignored.
    EXPECT_EQ (dvBase64UrlDecode ("Zh"), "f");
    // "Zm9" is 18 bits: two bytes plus 2 dropped bits. '9' and '_' have the same top four bits,
    // which are the only ones that reach the second byte, so "Zm_" decodes the same.
    EXPECT_EQ (dvBase64UrlDecode ("Zm9"), "fo");
    EXPECT_EQ (dvBase64UrlDecode ("Zm_"), "fo");

    // A kept count of 4k + 1 cannot form a byte from its last character: dropped.
    EXPECT_EQ (dvBase64UrlDecode ("Z"), "");
    // Five kept characters are 4 * 1 + 1, so the whole group "Zm9v" gives "foo" and the lone 'Z'
    // is dropped.
    EXPECT_EQ (dvBase64UrlDecode ("Zm9vZ"), "foo");
    // '=' is skipped wherever it stands, leaving the same kept characters "Zm9vZ".
    EXPECT_EQ (dvBase64UrlDecode ("Zm9v=Z=="), "foo");
    // Padding and line breaks alone leave no kept characters, so the result is empty.
    EXPECT_EQ (dvBase64UrlDecode ("===\r\n"), "");
}
