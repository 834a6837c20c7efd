#include "Markup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
    /** A heap copy of exactly n bytes, so AddressSanitizer sees any read past them. */
    std::unique_ptr<char[]> exactCopy (const char* bytes, std::size_t n)
    {
        std::unique_ptr<char[]> copy (new char[n]);
        std::memcpy (copy.get(), bytes, n);
        return copy;
    }

    std::string attribute (const char* text, const char* pattern)
    {
        int length = -5;
        const char* value = dvFindTagAttribute (text, static_cast<int> (std::strlen (text)),
                                                pattern, static_cast<int> (std::strlen (pattern)), &length);
        if (value == nullptr)
        {
            EXPECT_EQ (length, -5);
            return "<none>";
        }

        return std::string (value, static_cast<std::size_t> (length));
    }
}

//==============================================================================
TEST (Markup, FindTagAttribute)
{
    const struct { const char* text; const char* pattern; const char* expected; } cases[] =
    {
        { "<doc id=\"7\" data=\"abc\">body</doc>",   "data=\"", "abc" },
        { "<doc data=\"abc\" id=\"7\">",             "ID=\"",   "7" },
        { "<doc data=\"a&gt;b\" id=\"7\">",          "id=\"",   "7" },
        { "<doc data=\"x\">id=\"late\"",             "id=\"",   "<none>" },
        { "<doc userid=\"u\" id=\"7\">",             "id=\"",   "u" },
        { "<doc id=\"\">",                           "id=\"",   "" },
        { "<doc id=\"unterminated>",                 "id=\"",   "<none>" },
        { "<doc id=\"x\"",                           "id=\"",   "<none>" },
        { "<doc caf\xC3\xA9=\"1\" id=\"\xE2\x82\xAC\">", "id=\"", "\xE2\x82\xAC" },
        { "",                                        "id=\"",   "<none>" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (attribute (c.text, c.pattern), c.expected) << c.text;
}

TEST (Markup, ExtractElement)
{
    const char* text = "<doc><Idea n=\"1\">one</IDEA><idea>two</idea><ideas>x</ideas></doc>";
    const int length = static_cast<int> (std::strlen (text));
    DvString element ("stale");

    EXPECT_EQ (dvExtractElement (text, length, "idea", element), 5);
    EXPECT_STREQ (element.getCString(), "<Idea n=\"1\">one</IDEA>");

    // Walking by offset plus element length visits every element of the name.
    std::string found;
    int position = 0;

    for (;;)
    {
        const int offset = dvExtractElement (text + position, length - position, "idea", element);

        if (offset < 0)
            break;

        found += element.getCString();
        found += "|";
        position += offset + element.getByteLength();
    }

    // The open pattern also matches <ideas, whose own closing tag is not </idea>.
    EXPECT_EQ (found, "<Idea n=\"1\">one</IDEA>|<idea>two</idea>|");
    EXPECT_TRUE (element.isEmpty());

    EXPECT_EQ (dvExtractElement (text, length, "missing", element), -1);
    EXPECT_TRUE (element.isEmpty());

    const char* unclosed = "<a><b>one<b>two</b></a>";
    EXPECT_EQ (dvExtractElement (unclosed, static_cast<int> (std::strlen (unclosed)), "b", element), 3);
    EXPECT_STREQ (element.getCString(), "<b>one<b>two</b>");

    element = "x";
    EXPECT_EQ (dvExtractElement ("<b>only open", 12, "b", element), -1);
    EXPECT_TRUE (element.isEmpty());

    // The length bounds the search even when the closing tag lies just beyond it.
    EXPECT_EQ (dvExtractElement ("<b>x</b>", 7, "b", element), -1);
}

TEST (Markup, EntityDecoding)
{
    const struct { const char* text; const char* expected; } cases[] =
    {
        { "a &amp; b",                        "a & b" },
        { "&lt;&gt;&quot;&apos;",             "<>\"'" },
        { "&AMP;&Lt;&gT;&QUOT;&Apos;",        "&<>\"'" },
        { "&#38; &nbsp; & alone &am",         "&#38; &nbsp; & alone &am" },
        { "&amp;lt;",                         "&lt;" },
        { "caf\xC3\xA9 \xE2\x82\xAC",         "caf\xC3\xA9 \xE2\x82\xAC" },
        { "",                                 "" },
    };

    for (const auto& c : cases)
        EXPECT_STREQ (dvXmlDecodeEntities (c.text, static_cast<int> (std::strlen (c.text))).getCString(), c.expected) << c.text;

    EXPECT_STREQ (dvXmlDecodeEntities ("abc", 0).getCString(), "");
    EXPECT_STREQ (dvXmlDecodeEntities ("abc", -1).getCString(), "");
    EXPECT_STREQ (dvXmlDecodeEntities ("abcdef", 3).getCString(), "abc");
    EXPECT_STREQ (dvXmlDecodeEntities ("ab\0cd", 5).getCString(), "ab");

    // An entity cut by the length is not read beyond it.
    EXPECT_STREQ (dvXmlDecodeEntities ("x&amp;", 4).getCString(), "x&am");
}

TEST (Markup, EntityEncodingAndRoundTrip)
{
    EXPECT_STREQ (dvXmlEncodeEntities ("\"&'<>").getCString(), "&quot;&amp;&apos;&lt;&gt;");
    EXPECT_STREQ (dvXmlEncodeEntities ("a\tb\r\nc \xE2\x82\xAC").getCString(), "a\tb\r\nc \xE2\x82\xAC");
    EXPECT_STREQ (dvXmlEncodeEntities ("").getCString(), "");

    const char* samples[] =
    {
        "plain",
        "Tom & Jerry's <\"show\">",
        "&amp; already &lt;escaped&gt;",
        "&AMP; &#38; &",
        "line\r\nbreak\ttab caf\xC3\xA9 \xF0\x9F\x98\x80",
    };

    for (const char* sample : samples)
    {
        const DvString encoded = dvXmlEncodeEntities (sample);
        const DvString decoded = dvXmlDecodeEntities (encoded.getCString(), encoded.getByteLength());
        EXPECT_STREQ (decoded.getCString(), sample);
    }

    // Every byte value but NUL survives the round trip.
    std::string allBytes;

    for (int b = 1; b < 256; ++b)
        allBytes.push_back (static_cast<char> (b));

    const DvString encoded = dvXmlEncodeEntities (allBytes.c_str());
    const DvString decoded = dvXmlDecodeEntities (encoded.getCString(), encoded.getByteLength());
    EXPECT_EQ (std::string (decoded.getCString(), static_cast<std::size_t> (decoded.getByteLength())), allBytes);
}

//==============================================================================
// Ranges with no terminator at all, ending in a lead byte that announces more bytes
// than remain: nothing may be read past the given length.
TEST (Markup, CutOffRangesNeverReadPastTheLength)
{
    const char* ranges[] =
    {
        "<doc id=\"\xE2\x82",
        "<doc id=\"x\" \xF0",
        "<a><b>\xC3",
        "<b>x</b\xFC",
        "&am\xE2",
        "\xF8",
    };

    for (const char* bytes : ranges)
    {
        const auto n = std::strlen (bytes);
        auto range = exactCopy (bytes, n);
        const int length = static_cast<int> (n);
        int valueLength = 0;

        EXPECT_EQ (dvFindTagAttribute (range.get(), length, "id=\"", 4, &valueLength), nullptr) << bytes;

        DvString element;
        EXPECT_EQ (dvExtractElement (range.get(), length, "b", element), -1) << bytes;

        const DvString decoded = dvXmlDecodeEntities (range.get(), length);
        EXPECT_LE (decoded.getByteLength(), length);
    }

    // NUL-terminated texts ending in a cut-off character.
    const char* texts[] = { "a<\xE2\x82", "\xC3", "&\xF0\x9F" };

    for (const char* bytes : texts)
    {
        auto text = exactCopy (bytes, std::strlen (bytes) + 1);
        const DvString encoded = dvXmlEncodeEntities (text.get());
        EXPECT_GE (encoded.getByteLength(), static_cast<int> (std::strlen (bytes)));
    }
}
