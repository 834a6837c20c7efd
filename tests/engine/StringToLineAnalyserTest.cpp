/*
 * Tests StringToLineAnalyser, which splits a DvString into lines and each line into words,
 * optionally stripping punctuation from the line text. The analyse helper copies every line and
 * its words into plain strings, so each parameterised case can check the whole result with one
 * EXPECT_EQ, and PrintTo lets gtest show a Line when a case fails. Two more tests pin the exact
 * punctuation set and how the analyser behaves on re-analysis, out-of-range reads and clear.
 */
#include "StringToLineAnalyser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    struct Line
    {
        std::string text;
        std::vector<std::string> words;

        bool operator== (const Line& other) const  { return text == other.text && words == other.words; }
    };

    void PrintTo (const Line& line, std::ostream* os)
    {
        *os << "\"" << line.text << "\" [";

        for (const auto& w : line.words)
            *os << " \"" << w << "\"";

        *os << " ]";
    }

    std::vector<Line> analyse (const std::string& text, bool strip)
    {
        StringToLineAnalyser analyser (DvString (text.c_str(), static_cast<int> (text.size())), strip);
        std::vector<Line> lines;

        for (int i = 0; i < analyser.getLineCount(); ++i)
        {
            lines.push_back ({ analyser.getLine (i).getCString(), {} });

            for (int w = 0; w < analyser.getWordCount (i); ++w)
                lines.back().words.emplace_back (analyser.getWord (i, w).getCString());
        }

        return lines;
    }

    struct Case
    {
        std::string text;
        bool strip;
        std::vector<Line> lines;
    };

    class AnalyserCases : public testing::TestWithParam<Case> {};
}

TEST_P (AnalyserCases, SplitsIntoLinesAndWords)
{
    const auto& c = GetParam();
    EXPECT_EQ (analyse (c.text, c.strip), c.lines);
}

// Worth noting: an empty or blank text still gives one empty line. Blank lines inside the text are
// kept, and leading spaces stay in the line text. Without strip, the line text keeps its
// punctuation while words split at it, but ' ! - < and form feed are not punctuation. Stripping
// also turns a tab into a space. Stray or cut-off multi-byte bytes pass through as word bytes.
INSTANTIATE_TEST_SUITE_P (StringToLineAnalyser, AnalyserCases, testing::Values (
    Case { "a\r\nb\rc", false, { { "a", { "a" } }, { "b", { "b" } }, { "c", { "c" } } } },
    Case { "", false, { { "", {} } } },
    Case { "  \n \r\n\t ", false, { { "", {} } } },
    Case { "one\n\n two", false, { { "one", { "one" } }, { "", {} }, { " two", { "two" } } } },
    Case { "Hello, world.", false, { { "Hello, world.", { "Hello", "world" } } } },
    Case { "Hello, world.", true, { { "Hello world", { "Hello", "world" } } } },
    Case { "x,y", false, { { "x,y", { "x", "y" } } } },
    Case { "x,y", true, { { "xy", { "xy" } } } },
    Case { "don't stop!", false, { { "don't stop!", { "don't", "stop!" } } } },
    Case { "(a+b)*c/d", false, { { "(a+b)*c/d", { "a", "b", "c", "d" } } } },
    Case { "mother-in-law a<b a>b", false, { { "mother-in-law a<b a>b", { "mother-in-law", "a<b", "a", "b" } } } },
    Case { "\fa\fb\f", false, { { "a\fb", { "a\fb" } } } },
    Case { "caf\xC3\xA9 \xE2\x80\xA0x\xE2\x80\x8By", false,
           { { "caf\xC3\xA9 \xE2\x80\xA0x\xE2\x80\x8By", { "caf\xC3\xA9", "\xE2\x80\xA0x\xE2\x80\x8By" } } } },
    Case { "a\tb", false, { { "a\tb", { "a", "b" } } } },
    Case { "a\tb", true, { { "a b", { "a", "b" } } } },
    Case { " ...\n[x]\n", true, { { "x", { "x" } } } },
    Case { "a\n.\nb", true, { { "a", { "a" } }, { "", {} }, { "b", { "b" } } } },
    Case { "a\x0B" "b", false, { { "a\x0B" "b", { "a", "b" } } } },
    Case { "\xC3", false, { { "\xC3", { "\xC3" } } } },
    Case { "ab\xE2\x82", false, { { "ab\xE2\x82", { "ab\xE2\x82" } } } }));

TEST (StringToLineAnalyser, PunctuationIsExactlyTheSeventeenCodePoints)
{
    const std::u32string punctuation = U"\t\"()*+,./:;=>?[\\]";

    // Checks every code point below 0x3000. > is in the set but < is not, which is why a<b stays
    // one word and a>b splits.
    for (std::uint32_t cp = 0; cp < 0x3000; ++cp)
        EXPECT_EQ (dvIsPunctuation (cp), punctuation.find (static_cast<char32_t> (cp)) != std::u32string::npos) << cp;

    EXPECT_FALSE (dvIsPunctuation (0x10FFFF));
    EXPECT_FALSE (dvIsPunctuation (0x200B));
}

TEST (StringToLineAnalyser, AnalyseReplacesAndClearEmpties)
{
    StringToLineAnalyser analyser (DvString ("a b\nc"), false);
    EXPECT_EQ (analyser.getLineCount(), 2);

    // A second analyse replaces the earlier lines instead of adding to them.
    analyser.analyse (DvString ("x"), false);
    EXPECT_EQ (analyser.getLineCount(), 1);
    EXPECT_EQ (analyser.getWord (0, 0).compare ("x"), 0);

    // Out-of-range reads answer empty, never outside the content.
    EXPECT_TRUE (analyser.getLine (5).isEmpty());
    EXPECT_EQ (analyser.getWordCount (-1), 0);
    EXPECT_TRUE (analyser.getWord (0, 3).isEmpty());
    EXPECT_TRUE (analyser.getWord (2, 0).isEmpty());

    analyser.clear();
    EXPECT_EQ (analyser.getLineCount(), 0);
    EXPECT_EQ (analyser.getWordCount (0), 0);
}
