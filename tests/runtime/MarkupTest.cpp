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

TEST (Markup, FindTagAttributeLooksForTheTagEndAndTheQuoteBeyondTheLength)
{
    // The length bounds only where the pattern may stand; the ">" that ends the start
    // tag and the quote that ends the value are looked for up to the terminator.
    const struct { const char* text; int length; const char* pattern; int offset; const char* value; } cases[] =
    {
        { "<ab=\"c\">",              5, "b=\"",  5, "c" },
        { "<ab=\"c\">",              4, "b=\"", -1, "" },     // the pattern itself must fit
        { "<doc id=\"long value\">", 9, "id=\"", 9, "long value" },
        { "<doc id=\"x\">",          3, "id=\"", -1, "" },
        { "<doc a=\"1\"> id=\"2\"",   12, "id=\"", -1, "" },     // past the ">" even within the length
        { "<doc id=\"open",          9, "id=\"", -1, "" },     // no quote before the terminator
        { "<doc id=\"1\"",           9, "id=\"", -1, "" },     // no ">" before the terminator
    };

    for (const auto& c : cases)
    {
        auto text = exactCopy (c.text, std::strlen (c.text) + 1);   // the terminator is the end
        int length = -5;
        const char* value = dvFindTagAttribute (text.get(), c.length, c.pattern,
                                                static_cast<int> (std::strlen (c.pattern)), &length);
        if (c.offset < 0)
        {
            EXPECT_EQ (value, nullptr) << c.text << " / " << c.length;
            EXPECT_EQ (length, -5);
            continue;
        }

        ASSERT_NE (value, nullptr) << c.text << " / " << c.length;
        EXPECT_EQ (value - text.get(), c.offset) << c.text;
        EXPECT_EQ (std::string (value, static_cast<std::size_t> (length)), c.value) << c.text;
    }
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

    // An entity that starts within the length is taken whole, however far it reaches;
    // the walk then ends. A character cut by the length keeps only its bytes within it.
    const struct { const char* text; int length; const char* expected; } cutCases[] =
    {
        { "x&amp;",         4, "x&" },
        { "&lt;",           1, "<" },
        { "&QUOT;tail",     2, "\"" },
        { "ab&apos;&gt;",   3, "ab'" },
        { "x&am",           3, "x&a" },            // no entity: only the bytes within the length
        { "&ampx;",         2, "&a" },
        { "a\xC3\xA9z",     2, "a\xC3" },
        { "\xE2\x82\xAC&lt;", 2, "\xE2\x82" },
    };

    for (const auto& c : cutCases)
    {
        auto text = exactCopy (c.text, std::strlen (c.text) + 1);
        EXPECT_STREQ (dvXmlDecodeEntities (text.get(), c.length).getCString(), c.expected) << c.text << " / " << c.length;
    }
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
// Texts ending in a lead byte that announces more bytes than remain. The element
// search is bounded by the length alone, so it gets ranges with no terminator at all;
// the attribute search and the entity decoding may run to the terminator, so they get
// the same bytes followed by exactly one NUL. Nothing may be read past either.
TEST (Markup, CutOffTextsNeverReadPastTheirEnd)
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
        const int length = static_cast<int> (n);

        auto range = exactCopy (bytes, n);
        DvString element;
        EXPECT_EQ (dvExtractElement (range.get(), length, "b", element), -1) << bytes;

        auto text = exactCopy (bytes, n + 1);
        int valueLength = 0;
        EXPECT_EQ (dvFindTagAttribute (text.get(), length, "id=\"", 4, &valueLength), nullptr) << bytes;

        const DvString decoded = dvXmlDecodeEntities (text.get(), length);
        EXPECT_EQ (std::string (decoded.getCString()), std::string (bytes)) << bytes;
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

//==============================================================================
// Damaged text: a lead byte announces continuation bytes that are not there. Whatever
// byte follows it (a quote, a "<" or ">", an ampersand, the terminator) still counts
// as a character of its own, so nothing after the damage is lost.
TEST (Markup, BrokenSequencesNeverSwallowTheNextCharacter)
{
    for (int lead = 0xC0; lead <= 0xFF; ++lead)
    {
        const std::string b (1, static_cast<char> (lead));
        SCOPED_TRACE (lead);

        const auto terminated = [] (const std::string& bytes) { return exactCopy (bytes.c_str(), bytes.size() + 1); };
        const auto find = [&] (const std::string& bytes, const char* pattern)
        {
            auto text = terminated (bytes);
            int length = 0;
            const char* value = dvFindTagAttribute (text.get(), static_cast<int> (bytes.size()), pattern,
                                                    static_cast<int> (std::strlen (pattern)), &length);
            return value == nullptr ? std::string ("<none>") : std::string (value, static_cast<std::size_t> (length));
        };

        EXPECT_EQ (find ("<t id=\"1\" data=\"ab" + b + "\"></t>", "data=\""), "ab" + b);    // the closing quote
        EXPECT_EQ (find ("<t data=\"" + b + "\" id=\"2\">", "id=\""), "2");
        EXPECT_EQ (find ("<t" + b + "id=\"3\">", "id=\""), "3");                              // the pattern
        EXPECT_EQ (find ("<t" + b + ">id=\"late\">", "id=\""), "<none>");                     // the tag's end
        EXPECT_EQ (find ("<t id=\"" + b, "id=\""), "<none>");                                  // the terminator
        EXPECT_EQ (find ("<t id=\"x" + b + std::string ("\0\">", 3), "id=\""), "<none>");   // a NUL before the quote

        const auto extract = [&] (const std::string& bytes, const char* name, std::string& element)
        {
            auto text = terminated (bytes);
            DvString found ("stale");
            const int offset = dvExtractElement (text.get(), static_cast<int> (bytes.size()), name, found);
            element = found.getCString();
            return offset;
        };

        std::string element;
        EXPECT_EQ (extract ("<b>x" + b + "</b><b>y</b>", "b", element), 0);
        EXPECT_EQ (element, "<b>x" + b + "</b>");
        EXPECT_EQ (extract (b + "<b>y</b>", "b", element), 1);
        EXPECT_EQ (element, "<b>y</b>");
        EXPECT_EQ (extract ("<b" + b + "</b>", "b", element), 0);
        EXPECT_EQ (element, "<b" + b + "</b>");

        const auto decode = [&] (const std::string& bytes, int length)
        {
            auto text = terminated (bytes);
            const DvString decoded = dvXmlDecodeEntities (text.get(), length);
            return std::string (decoded.getCString(), static_cast<std::size_t> (decoded.getByteLength()));
        };

        EXPECT_EQ (decode ("a" + b + "&amp;z", 8), "a" + b + "&z");
        EXPECT_EQ (decode ("a" + b + "&lt;", 3), "a" + b + "<");
        EXPECT_EQ (decode ("a" + b + "\"q", 4), "a" + b + "\"q");
        EXPECT_EQ (decode (b, 1), b);

        // The encoder escapes what follows the damage, so the text comes back whole.
        const std::string raw = "a" + b + "\"" + b + "&" + b + "<" + b + ">" + b + "'" + b;
        auto rawText = terminated (raw);
        const DvString encoded = dvXmlEncodeEntities (rawText.get());
        EXPECT_EQ (std::string (encoded.getCString()),
                   "a" + b + "&quot;" + b + "&amp;" + b + "&lt;" + b + "&gt;" + b + "&apos;" + b);
        EXPECT_EQ (decode (encoded.getCString(), encoded.getByteLength()), raw);
    }
}
