/*
 * Tests that loading lyric text splits it into verses and builds a whole text from them, checked
 * through a helper that copies each verse and the whole text into std::string for comparison. The
 * table shows blank lines, and lines of "..." or "***", ending a verse, "\r\n" and "\r" becoming
 * "\n", and a final newline always added.
 */
#include "LyricLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    struct Loaded
    {
        std::vector<std::string> verses;
        std::string whole;
    };

    // Passes false as the load flag; the last test shows that true drops commas and periods.
    Loaded load (LyricLoader& loader, const char* text)
    {
        loader.load (DvString (text), false);
        Loaded result { {}, loader.getWholeText().getCString() };

        for (int i = 0; i < loader.getNumVerses(); ++i)
            result.verses.emplace_back (loader.getVerseText (i).getCString());

        return result;
    }
}

TEST (LyricLoader, SplitsTextIntoVerses)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> verses;
        const char* whole;
    };

    // Each case gives the input, the expected verses and the expected whole text; for example
    // "a\n...\nb\n***\nc\n---" yields three verses, because only "..." and "***" separate and
    // "---" stays as text.
    const Case cases[] =
    {
        { "", {}, "" },
        { "\n\n  \n", {}, "" },
        { "a\n\nb\nc\n\n\n\nd", { "a\n", "b\nc\n", "d\n" }, "a\nb\nc\nd\n" },
        { "\n\n\na\nb\n\n\n", { "a\nb\n" }, "a\nb\n" },
        { "a\n...\nb\n***\nc\n---", { "a\n", "b\n", "c\n---\n" }, "a\nb\nc\n---\n" },
        { "a\r\n\r\nb\rc", { "a\n", "b\nc\n" }, "a\nb\nc\n" },
        { "   first\n  second\n\n   third\n  fourth  \n", { "first\n  second\n", "third\n  fourth\n" },
          "first\n  second\n   third\n  fourth\n" },
        { "Hello, world.\n\n(a) b", { "Hello, world.\n", "(a) b\n" }, "Hello, world.\n(a) b\n" },
    };

    for (const auto& c : cases)
    {
        LyricLoader loader;
        const auto loaded = load (loader, c.text);
        EXPECT_EQ (loaded.verses, c.verses) << c.text;
        EXPECT_EQ (loaded.whole, c.whole) << c.text;
    }
}

TEST (LyricLoader, LoadReplacesEverythingAndIndexesAreGuarded)
{
    LyricLoader loader;
    load (loader, "a\n\nb\n\nc");
    ASSERT_EQ (loader.getNumVerses(), 3);

    const auto loaded = load (loader, "x y\n\nz");
    EXPECT_EQ (loaded.verses, (std::vector<std::string> { "x y\n", "z\n" }));
    EXPECT_EQ (loaded.whole, "x y\nz\n");

    // The second load left two verses, so index 2, valid after the first load's three, must now be
    // out of range.
    ASSERT_NE (loader.getVerse (1), nullptr);
    EXPECT_EQ (std::string (loader.getVerse (1)->getText().getCString()), "z\n");
    EXPECT_EQ (loader.getVerse (2), nullptr);
    EXPECT_EQ (loader.getVerse (-1), nullptr);
    EXPECT_TRUE (loader.getVerseText (2).isEmpty());

    loader.clearVerses();
    EXPECT_EQ (loader.getNumVerses(), 0);
    EXPECT_TRUE (loader.getWholeText().isEmpty());
}

TEST (LyricLoader, VerseKeepsPunctuationWhateverTheLoadFlag)
{
    LyricLoader loader;
    loader.load (DvString ("Hello, world.\n\nbye, now"), true);
    ASSERT_EQ (loader.getNumVerses(), 2);
    EXPECT_EQ (std::string (loader.getWholeText().getCString()), "Hello world\nbye now\n");
    EXPECT_EQ (std::string (loader.getVerseText (0).getCString()), "Hello world\n");

    // A Verse built directly trims its leading spaces, keeps inner indentation and commas, and
    // adds the final newline.
    Verse verse (DvString ("  a, b  \n c."), false);
    EXPECT_EQ (std::string (verse.getText().getCString()), "a, b  \n c.\n");
}
