/*
 * Tests the stored-document format from both ends. A hand-built document text and its fixed
 * encoded payload pin the exact bytes the writer must produce, and round trips check that
 * parseStoredDocument recovers what buildStoredDocument and buildDocumentText wrote.
 * handmadeContents supplies the expected values, and expectSame compares a parsed result with
 * them. Later tests feed re-encoded, cut, damaged and malformed inputs and check which values
 * survive. The last test checks the whole flag, which tells a complete document from a partial
 * one.
 */
#include <gtest/gtest.h>

#include "storage/DocumentFormat.h"
#include "common/WebAddresses.h"

#include "Base64Url.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // A stored document made by hand from the byte layout (not by the writer):
    // the prefix, then the unpadded base64url of this document text.
    const char handmadeText[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sennic>\n"
        "  <text id=\"1\" data=\"Rain &amp; &quot;snow&quot;\r\nK\xc3\xa4se\"></text>\n"
        "  <text id=\"2\" data=\"\"></text>\n"
        "  <text id=\"3\" data=\"it&apos;s &lt;b&gt;\"></text>\n"
        "  <history id=\"0\" data=\"line one\nline two\n\"></history>\n"
        "  <rule id=\"0\" data=\"4 4 4 4\"></rule>\n"
        "  <rule id=\"1\" data=\"4 5 4 5\"></rule>\n"
        "  <rule id=\"2\" data=\"3 3\"></rule>\n"
        "  <editor data=\"rain falls\nsnow\n\"></editor>\n</sennic>\n";

    // The payload is fixed text, not computed, so any change in how the writer encodes fails
    // WriterProducesTheByteLayout; it has no padding and contains '-' characters from the URL-safe
    // alphabet, which ReaderCases swaps for standard ones.
    const char handmadePayload[] =
        "PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiPz4KPHNlbm5pYz4KICA8dGV4dCBpZD0iMSIgZGF0YT0iUmFpbiAmYW1wOyAmcXVvdDtzbm93JnF1b3Q7"
        "DQpLw6RzZSI-PC90ZXh0PgogIDx0ZXh0IGlkPSIyIiBkYXRhPSIiPjwvdGV4dD4KICA8dGV4dCBpZD0iMyIgZGF0YT0iaXQmYXBvcztzICZsdDtiJmd0OyI-PC90ZXh0"
        "PgogIDxoaXN0b3J5IGlkPSIwIiBkYXRhPSJsaW5lIG9uZQpsaW5lIHR3bwoiPjwvaGlzdG9yeT4KICA8cnVsZSBpZD0iMCIgZGF0YT0iNCA0IDQgNCI-PC9ydWxlPgog"
        "IDxydWxlIGlkPSIxIiBkYXRhPSI0IDUgNCA1Ij48L3J1bGU-CiAgPHJ1bGUgaWQ9IjIiIGRhdGE9IjMgMyI-PC9ydWxlPgogIDxlZGl0b3IgZGF0YT0icmFpbiBmYWxs"
        "cwpzbm93CiI-PC9lZGl0b3I-Cjwvc2VubmljPgo";

    // Compared byte for byte with WebAddresses::storedDocumentPrefix, so it fixes the stored form;
    // ReaderCases shows that other spellings are not read as that form.
    const char handmadePrefix[] = "http://sennic.example/?snc2";

    // Returns the values that handmadeText holds: idea 2 stays empty yet still appears as an empty
    // text element, and idea 1 mixes characters that need escaping, a CR LF and a two-byte UTF-8
    // character.
    DocumentContents handmadeContents()
    {
        DocumentContents c;
        // fromUTF8 makes the two-byte sequence one character, as the reader will give it back.
        c.ideas[0] = juce::String::fromUTF8 ("Rain & \"snow\"\r\nK\xc3\xa4se");
        c.ideas[2] = "it's <b>";
        c.sections.add ("line one\nline two\n");
        // Rules keep their order; in the text they get ids 0, 1, 2 matching their positions here.
        c.rules.addArray ({ "4 4 4 4", "4 5 4 5", "3 3" });
        c.cutUp = "rain falls\nsnow\n";
        return c;
    }

    // Requires every idea and the cut-up to be flagged present even when empty, because the writer
    // always emits three text elements and one editor element (see
    // EmptyDocumentHasIdeasAndCutUpLinesOnly).
    void expectSame (const ParsedDocument& parsed, const DocumentContents& c)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE (parsed.hasIdea[i]);
            // The streamed number is one-based, like the id attribute of the text element.
            EXPECT_EQ (parsed.ideas[i], c.ideas[i]) << "idea " << i + 1;
        }

        EXPECT_EQ (parsed.sections, c.sections);
        EXPECT_EQ (parsed.rules, c.rules);
        EXPECT_TRUE (parsed.hasCutUp);
        EXPECT_EQ (parsed.cutUp, c.cutUp);
    }
}

//==============================================================================
TEST (DocumentFormat, PrefixNeverChanges)
{
    // The program's constant must still equal the hand-written prefix, so files written with it
    // keep being recognised.
    EXPECT_STREQ (WebAddresses::storedDocumentPrefix, handmadePrefix);
}

TEST (DocumentFormat, WriterProducesTheByteLayout)
{
    // The first check pins the plain XML text and the second pins prefix plus encoded payload, so
    // a change in escaping, element order or encoding fails here.
    EXPECT_EQ (buildDocumentText (handmadeContents()), std::string (handmadeText));
    EXPECT_EQ (buildStoredDocument (handmadeContents()), std::string (handmadePrefix) + handmadePayload);
}

TEST (DocumentFormat, EmptyDocumentHasIdeasAndCutUpLinesOnly)
{
    // Default contents still give three empty text elements and an empty editor element, but no
    // history or rule element, because sections and rules are empty lists.
    EXPECT_EQ (buildDocumentText ({}),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sennic>\n"
               "  <text id=\"1\" data=\"\"></text>\n"
               "  <text id=\"2\" data=\"\"></text>\n"
               "  <text id=\"3\" data=\"\"></text>\n"
               "  <editor data=\"\"></editor>\n</sennic>\n");
}

TEST (DocumentFormat, HandmadeStoredFileReads)
{
    // Both the stored form and the bare document text must give the same values, so the reader
    // accepts either form.
    const auto stored = std::string (handmadePrefix) + handmadePayload;
    expectSame (parseStoredDocument (stored.c_str()), handmadeContents());

    // and the same document text without prefix and encoding
    expectSame (parseStoredDocument (handmadeText), handmadeContents());
}

TEST (DocumentFormat, RoundTrips)
{
    std::vector<DocumentContents> documents;

    {
        DocumentContents c;   // every escaped character, line breaks of every kind, non-ASCII
        // Entity-looking text such as "&amp;" and the lone trailing "&" must come back literally,
        // so every ampersand has to be escaped rather than existing entities passed through.
        c.ideas[0] = "\"&'<> &amp; &lt;x&gt; &#65; &bogus; trailing &";
        // A bare CR, a bare LF and CR LF must each survive unchanged; a reader that normalised
        // line endings would fail here.
        c.ideas[1] = "cr\rlf\ncrlf\r\n\ttab";
        c.ideas[2] = juce::String::fromUTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc \xe2\x80\x94 \xf0\x9f\x8e\xb5 \xe6\xad\x8c");
        c.sections.add ("<history id=\"9\" data=\"x\"></history>");   // markup inside a value
        // Closing tags inside a value must not end the element or the root early; escaping '<'
        // keeps them as data.
        c.sections.add ("</editor></text></sennic>");
        c.rules.add ("not a rule & <b>");
        c.cutUp = "A b \"c\"\nd e\r\n";
        documents.push_back (c);
    }

    documents.push_back ({});   // empty ideas, no sections, no rules, empty cut-up

    {
        DocumentContents c;   // many sections and rules, some empty
        // i % 7 == 0 gives empty sections at 0, 7, 14 and so on, checking that an empty history
        // value still comes back as a row in its place.
        for (int i = 0; i < 500; ++i)
            c.sections.add (i % 7 == 0 ? juce::String() : "section " + juce::String (i) + "\nsecond line");
        for (int i = 0; i < 200; ++i)
            c.rules.add (juce::String (i % 20 + 1) + " " + juce::String (i % 3 + 1));
        c.ideas[1] = "only the second";
        documents.push_back (c);
    }

    for (auto& c : documents)
    {
        const auto stored = buildStoredDocument (c);
        // ASSERT ends this test at the first document without the prefix, since the checks after
        // it assume the stored form.
        ASSERT_EQ (stored.compare (0, std::strlen (handmadePrefix), handmadePrefix), 0);
        // From just after the prefix, no line break, padding '=', standard-alphabet '+' or '/', or
        // space may appear.
        EXPECT_EQ (stored.find_first_of ("\r\n=+/ ", std::strlen (handmadePrefix)), std::string::npos) << "one unbroken base64url line";
        expectSame (parseStoredDocument (stored.c_str()), c);
        // Each document is also parsed from its plain text, so both input forms are covered for
        // every case.
        expectSame (parseStoredDocument (buildDocumentText (c).c_str()), c);
    }
}

//==============================================================================
TEST (DocumentFormat, ReaderCases)
{
    const auto stored = std::string (handmadePrefix) + handmadePayload;

    auto broken = std::string (handmadePrefix);   // payload broken into lines and followed by one
    // Chunks of 76 characters, each followed by CR LF, so the reader must skip line breaks inside
    // the payload and after it.
    for (size_t i = 0; i < std::strlen (handmadePayload); i += 76)
        broken += std::string (handmadePayload).substr (i, 76) + "\r\n";

    // The same payload read as standard base64 (+ and / for - and _) and with padding.
    auto standard = std::string (handmadePayload);
    for (auto& ch : standard)
        ch = ch == '-' ? '+' : ch == '_' ? '/' : ch;

    expectSame (parseStoredDocument (broken.c_str()), handmadeContents());
    // The added "=" checks that trailing padding is accepted along with the standard alphabet.
    expectSame (parseStoredDocument ((handmadePrefix + standard + "=").c_str()), handmadeContents());

    // A prefix in other case is not the stored form: the payload holds no "<", so nothing is read.
    for (auto* other : { "HTTP://sennic.example/?snc2", "http://SENNIC.example/?snc2", "http://sennic.example/?SNC2",
                         "http://sennic.example/?snc1", "https://sennic.example/?snc2" })
    {
        const auto text = std::string (other) + handmadePayload;
        const auto parsed = parseStoredDocument (text.c_str());
        // All kinds of value must be absent, not just one, so that any partial read is caught.
        EXPECT_FALSE (parsed.hasIdea[0] || parsed.hasIdea[1] || parsed.hasIdea[2]) << other;
        EXPECT_TRUE (parsed.sections.isEmpty() && parsed.rules.isEmpty() && ! parsed.hasCutUp) << other;
    }

    // A damaged payload decodes to whatever it gives; only elements found in it are read.
    {
        auto damaged = stored;
        // Keeping 200 payload characters leaves about 150 decoded bytes, since four base64
        // characters carry three bytes.
        damaged.resize (std::strlen (handmadePrefix) + 200);   // cut inside the third idea
        // The reader must skip characters outside the alphabet, so the first idea still decodes
        // whole, as checked below.
        damaged.insert (std::strlen (handmadePrefix) + 60, "!!**");   // and bytes outside the alphabet
        const auto parsed = parseStoredDocument (damaged.c_str());
        // The first idea is complete, while sections and the cut-up lie beyond the cut and stay
        // absent.
        EXPECT_TRUE (parsed.hasIdea[0]);
        EXPECT_EQ (parsed.ideas[0], handmadeContents().ideas[0]);
        EXPECT_TRUE (parsed.sections.isEmpty());
        EXPECT_FALSE (parsed.hasCutUp);

        // Only "QQ" is in the alphabet, and two characters decode to at most one byte, so no
        // element can be found.
        const auto garbage = std::string (handmadePrefix) + "\x01\xff\xfe###" + "QQ";
        const auto nothing = parseStoredDocument (garbage.c_str());
        EXPECT_TRUE (nothing.sections.isEmpty() && ! nothing.hasCutUp);
    }

    // An empty string, a null pointer and a prefix with no payload must each give an empty result
    // without crashing.
    EXPECT_FALSE (parseStoredDocument ("").hasCutUp);
    EXPECT_FALSE (parseStoredDocument (nullptr).hasCutUp);
    EXPECT_FALSE (parseStoredDocument (handmadePrefix).hasCutUp);
}

TEST (DocumentFormat, ElementAndAttributeCases)
{
    // Expected ideas are held by position (idea 1 at index 0), and sections and rules in order.
    struct Case
    {
        const char* name;
        const char* text;
        const char* ideas[3];       // nullptr: not present
        std::vector<const char*> sections, rules;
        const char* cutUp;          // nullptr: not present
    };

    // The cases record how loosely elements are matched. Names and attributes ignore case, a name
    // only has to start with the tag name, and an id such as 2x counts as 2. Only ids 1 to 3 set
    // ideas, a later idea wins, and only the first editor element is looked at.
    const Case cases[] =
    {
        { "ids outside 1-3 and missing ids change nothing",
          "<text id=\"4\" data=\"four\"></text><text id=\"0\" data=\"zero\"></text><text data=\"noid\"></text>",
          { nullptr, nullptr, nullptr }, {}, {}, nullptr },
        { "id 2x sets the second idea; a later id wins",
          "<text id=\"2x\" data=\"two\"></text><text id=\"1\" data=\"a\"></text><text id=\"1\" data=\"b\"></text>",
          { "b", "two", nullptr }, {}, {}, nullptr },
        { "names and attributes in capitals",
          "<TEXT ID=\"3\" DATA=\"caps\"></TEXT><History Id=\"0\" Data=\"h\"></HISTORY><RULE id=\"0\" data=\"2 2\"></rule><EDITOR DATA=\"e\"></Editor>",
          { nullptr, nullptr, "caps" }, { "h" }, { "2 2" }, "e" },
        { "only the first editor element counts, even without data",
          "<editor data=\"first\"></editor><editor data=\"second\"></editor>",
          { nullptr, nullptr, nullptr }, {}, {}, "first" },
        { "first editor without data",
          "<editor></editor><editor data=\"second\"></editor>",
          { nullptr, nullptr, nullptr }, {}, {}, nullptr },
        { "missing closing tag runs to the next closing tag, with its own start tag's attributes",
          "<history id=\"0\" data=\"open\"><history id=\"1\" data=\"inner\"></history><history id=\"2\" data=\"last\"></history>",
          { nullptr, nullptr, nullptr }, { "open", "last" }, {}, nullptr },
        { "no later closing tag ends the walk",
          "<rule id=\"0\" data=\"1 1\"></rule><rule id=\"1\" data=\"2 2\">",
          { nullptr, nullptr, nullptr }, {}, { "1 1" }, nullptr },
        { "history without data adds no row; ids are not read",
          "<history id=\"0\"></history><history id=\"7\" data=\"a\"></history><history id=\"x\" data=\"b\"></history>",
          { nullptr, nullptr, nullptr }, { "a", "b" }, {}, nullptr },
        { "a longer name starting with the tag name counts",
          "<texts id=\"1\" data=\"long\"></text>",
          { "long", nullptr, nullptr }, {}, {}, nullptr },
        { "order of kinds, other elements and attributes, root name do not matter",
          "<root x=\"1\"><editor other=\"y\" data=\"cut\"></editor><foo data=\"no\"></foo>"
          "<rule data=\"3\" id=\"0\"></rule><text data=\"d\" id=\"1\"></text></root>",
          { "d", nullptr, nullptr }, {}, { "3" }, "cut" },
        { "unclosed attribute value gives no value",
          "<text id=\"1\" data=\"never closed></text>",
          { nullptr, nullptr, nullptr }, {}, {}, nullptr },
        { "no elements at all",
          "just some words\nand lines",
          { nullptr, nullptr, nullptr }, {}, {}, nullptr },
    };

    for (auto& c : cases)
    {
        // Adds the case name to every failure reported inside this iteration.
        SCOPED_TRACE (c.name);
        // Plain text without a prefix is passed, so these cases exercise the element reader alone.
        const auto parsed = parseStoredDocument (c.text);

        for (int i = 0; i < 3; ++i)
        {
            // Presence is checked for every idea, and the value only where one is expected.
            EXPECT_EQ (parsed.hasIdea[i], c.ideas[i] != nullptr) << "idea " << i + 1;
            if (c.ideas[i] != nullptr)
                EXPECT_EQ (parsed.ideas[i], juce::String (c.ideas[i]));
        }

        // Built as juce::StringArray so they compare with the parsed lists by value and order.
        juce::StringArray sections, rules;
        for (auto* s : c.sections) sections.add (s);
        for (auto* r : c.rules)    rules.add (r);

        EXPECT_EQ (parsed.sections, sections);
        EXPECT_EQ (parsed.rules, rules);
        EXPECT_EQ (parsed.hasCutUp, c.cutUp != nullptr);
        if (c.cutUp != nullptr)
            EXPECT_EQ (parsed.cutUp, juce::String (c.cutUp));
    }
}

//==============================================================================
// A damaged file: a byte that announces a multi-byte character stands right before an
// ampersand or a closing quote. The damaged values read with a replacement character;
// the quote, the elements after it and their values are all still there.
TEST (DocumentFormat, DamagedSequenceLosesNothingAfterIt)
{
    // Expected damaged value: the text before, then one U+FFFD replacement character, then the
    // text after.
    const auto replaced = [] (const char* before, const char* after = "")
    {
        return juce::String::fromUTF8 (before) + juce::String::charToString (0xFFFD) + juce::String::fromUTF8 (after);
    };

    // Each byte from 0x80 to 0xFF is tried, lead and continuation bytes alike.
    for (int lead = 0x80; lead <= 0xFF; ++lead)
    {
        SCOPED_TRACE (lead);
        const std::string b (1, (char) lead);

        // The byte follows "two", "x", "h", "2 2" and "cut", so in each value it stands right
        // before an ampersand or a closing quote.
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sennic>\n"
                                 "  <text id=\"1\" data=\"one\"></text>\n"
                                 "  <text id=\"2\" data=\"two" + b + "&amp;x" + b + "\"></text>\n"
                                 "  <text id=\"3\" data=\"three\"></text>\n"
                                 "  <history id=\"0\" data=\"h" + b + "\"></history>\n"
                                 "  <history id=\"1\" data=\"h2\"></history>\n"
                                 "  <rule id=\"0\" data=\"2 2" + b + "\"></rule>\n"
                                 "  <rule id=\"1\" data=\"3 3\"></rule>\n"
                                 "  <editor data=\"cut" + b + "\"></editor>\n</sennic>\n";

        // The same text is also checked after encoding, so damage must be handled the same way
        // once the payload is decoded.
        const std::string stored = handmadePrefix + dvBase64UrlEncode (text, false, false);

        for (const auto* form : { &text, &stored })
        {
            const auto parsed = parseStoredDocument (form->c_str());

            EXPECT_EQ (parsed.ideas[0], "one");
            // Two replacement characters are expected: one before "&x", where "&amp;" still gives
            // "&", and one at the end before the quote.
            EXPECT_EQ (parsed.ideas[1], replaced ("two", "&x") + juce::String::charToString (0xFFFD));
            EXPECT_TRUE (parsed.hasIdea[2]);
            EXPECT_EQ (parsed.ideas[2], "three");
            // Only the bad byte is lost; the undamaged values after it, h2 and 3 3, come back
            // unchanged.
            EXPECT_EQ (parsed.sections, juce::StringArray (replaced ("h"), "h2"));
            EXPECT_EQ (parsed.rules, juce::StringArray (replaced ("2 2"), "3 3"));
            EXPECT_TRUE (parsed.hasCutUp);
            EXPECT_EQ (parsed.cutUp, replaced ("cut"));
        }
    }
}

//==============================================================================
// Whether a file held a whole document decides whether the document may be written
// over it: only a text that reads back without loss counts.
TEST (DocumentFormat, WholeDocumentsAreToldFromPartialOnes)
{
    const std::string prefix (handmadePrefix);
    const std::string stored = prefix + handmadePayload;
    const std::string text (handmadeText);

    // The same line-broken payload as in ReaderCases, which must still count as whole.
    auto withLineBreaks = prefix;
    for (size_t i = 0; i < std::strlen (handmadePayload); i += 76)
        withLineBreaks += std::string (handmadePayload).substr (i, 76) + "\r\n";

    // Replaces the first occurrence of from in handmadeText; from must be present, because find
    // would return npos and replace would throw.
    auto replaced = [&] (const std::string& from, const std::string& to)
    {
        auto copy = text;
        copy.replace (copy.find (from), from.size(), to);
        return copy;
    };

    struct Case { const char* what; std::string data; bool whole; };
    // Whole is false for anything outside the exact written layout, even where values would still
    // be read, such as attributes in another order. The true cases show what is tolerated: an
    // empty file, no declaration, capitals, CR LF and a missing editor.
    const Case cases[] =
    {
        { "stored form",                    stored, true },
        { "document text without prefix",   text, true },
        { "payload broken into lines",      withLineBreaks, true },
        { "empty file",                     "", true },
        { "no declaration, names in capitals, CR LF, no editor",
          "<SENNIC>\r\n<TEXT ID=\"1\" DATA=\"x &AMP; y\"></TEXT>\r\n</SENNIC>\r\n", true },
        { "plain text",                     "My precious notes\nline two\n", false },
        { "wrong prefix",                   "https://sennic.example/?snc2" + std::string (handmadePayload), false },
        { "prefix only",                    prefix, false },
        { "payload with foreign bytes",     prefix + "!!" + handmadePayload, false },
        { "lone last payload character",    stored + "Q", false },
        { "NUL in the decoded text",        prefix + dvBase64UrlEncode (text.substr (0, 60) + std::string (1, '\0') + text.substr (60)), false },
        { "NUL in the file",                stored + std::string (1, '\0') + "more", false },
        { "text after the root",            text + "P.S.", false },
        { "idea id 4",                      replaced ("<text id=\"2\"", "<text id=\"4\""), false },
        { "idea given twice",               replaced ("<text id=\"2\"", "<text id=\"1\""), false },
        { "text element without id",        replaced ("<text id=\"2\" ", "<text "), false },
        { "section without data",           replaced (" data=\"line one", " value=\"line one"), false },
        { "attributes in another order",    replaced ("<rule id=\"2\" data=\"3 3\">", "<rule data=\"3 3\" id=\"2\">"), false },
        { "unknown element",                replaced ("<editor", "<note id=\"0\" data=\"x\"></note>\n  <editor"), false },
        { "second editor",                  replaced ("</sennic>", "  <editor data=\"y\"></editor>\n</sennic>"), false },
        { "words between the tags",         replaced ("\"></history>", "\">lost words</history>"), false },
        { "self-closing element",           replaced ("data=\"4 5 4 5\"></rule>", "data=\"4 5 4 5\"/>"), false },
        { "unknown entity",                 replaced ("&apos;", "&#39;"), false },
        { "damaged UTF-8 in a value",       replaced ("K\xc3\xa4se", "K\xc3se"), false },
    };

    // The length-taking overload is used so that NUL bytes are counted as input rather than ending
    // it.
    for (auto& c : cases)
        EXPECT_EQ (parseStoredDocument (c.data.data(), c.data.size()).whole, c.whole) << c.what;

    // Cut anywhere before its end, neither form is whole.
    const auto rootEnd = text.find ("</sennic>") + std::strlen ("</sennic>");

    // Starts at 1 because an empty input counts as whole, as in the cases above.
    for (size_t cut = 1; cut < rootEnd; ++cut)
        ASSERT_FALSE (parseStoredDocument (text.c_str(), cut).whole) << "document text cut at " << cut;

    // Cuts run from the bare prefix up to two characters before the end of the stored form.
    for (size_t cut = prefix.size(); cut < stored.size() - 2; ++cut)
        ASSERT_FALSE (parseStoredDocument (stored.c_str(), cut).whole) << "payload cut at " << cut;

    // Whatever the writer writes is whole.
    DocumentContents awkward = handmadeContents();
    // Values the writer must escape or carry raw, with non-ASCII and CR LF, must still read back
    // as whole.
    awkward.ideas[1] = juce::String::fromUTF8 ("\"&'<> &amp; &#65; \xe6\xad\x8c\r\n");
    awkward.sections.add ("</editor></text></sennic>");
    const auto written = buildStoredDocument (awkward);
    EXPECT_TRUE (parseStoredDocument (written.data(), written.size()).whole);
    // Empty contents written by the writer are whole too.
    EXPECT_TRUE (parseStoredDocument (buildStoredDocument ({}).c_str()).whole);
}
