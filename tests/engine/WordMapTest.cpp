/*
 * Tests WordMap, the grid of word cells, per-line word counts and line count that the cut-up
 * engine fills. rowsOf reads back the words of each counted line, so a loaded text can be compared
 * as nested vectors. The tests pin the default 4 by 4 shape, how setText takes its shape from a
 * text and keeps locks, and that setAllLocked reaches only stored counts. They also check that
 * counts are clamped to maxLines by maxWordsPerLine, and that an out-of-range cell is an empty
 * scratch cell that never writes into the grid.
 */
#include "WordMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    std::vector<std::vector<std::string>> rowsOf (WordMap& grid)
    {
        std::vector<std::vector<std::string>> rows;

        for (int line = 0; line < grid.getLineCount(); ++line)
        {
            rows.emplace_back();

            for (int w = 0; w < grid.getWordCount (line); ++w)
                rows.back().emplace_back (grid.getCell (line, w)->word.getCString());
        }

        return rows;
    }
}

TEST (WordMap, NewGridHasTheDefaultShape)
{
    WordMap grid;
    EXPECT_EQ (grid.getLineCount(), 4);

    for (int line = 0; line < 4; ++line)
        EXPECT_EQ (grid.getWordCount (line), 4);

    // Rows past the line count, or below zero, report no words.
    EXPECT_EQ (grid.getWordCount (4), 0);
    EXPECT_EQ (grid.getWordCount (-1), 0);
    // The total counts loaded words, not the default shape, so a new grid gives 0.
    EXPECT_EQ (grid.getTotalWords(), 0);
    EXPECT_TRUE (grid.getSourceText().isEmpty());
    EXPECT_TRUE (grid.isLastLine (3));
    EXPECT_FALSE (grid.isLastLine (2));

    // Even the far corner of the full grid exists, and it starts empty and unlocked.
    const auto* cell = grid.getCell (49, 19);
    EXPECT_TRUE (cell->word.isEmpty());
    EXPECT_EQ (cell->locked, 0);
    EXPECT_EQ (cell->textPosition, 0);
    EXPECT_EQ (cell->length, 0);
}

TEST (WordMap, SetTextTakesTheShapeAndWordsOfTheText)
{
    struct Case
    {
        const char* text;
        std::vector<std::vector<std::string>> rows;
        int totalWords;
    };

    // Lines with no words, such as blank lines or the punctuation-only ",,,", are dropped from the
    // grid, while the source text is kept verbatim.
    const Case cases[] =
    {
        { "one two\n\nthree", { { "one", "two" }, { "three" } }, 3 },
        { "Hello, world. Bye!", { { "Hello", "world", "Bye!" } }, 3 },
        { "", {}, 0 },
        { "\n  \n\t\n", {}, 0 },
        { "a\r\nb c\rd", { { "a" }, { "b", "c" }, { "d" } }, 4 },
        { "caf\xC3\xA9 ...\n,,,\nx", { { "caf\xC3\xA9" }, { "x" } }, 2 },
    };

    for (const auto& c : cases)
    {
        WordMap grid;
        grid.setText (DvString (c.text));
        EXPECT_EQ (rowsOf (grid), c.rows) << c.text;
        EXPECT_EQ (grid.getTotalWords(), c.totalWords) << c.text;
        EXPECT_EQ (grid.getSourceText().compare (c.text), 0);
    }
}

TEST (WordMap, CellLengthsCountCharacters)
{
    WordMap grid;
    grid.setText (DvString ("Hello, world. Bye!\ncaf\xC3\xA9"));
    // Lengths leave out the punctuation and count characters rather than bytes: "Hello," gives 5,
    // and the five-byte cafe word gives 4.
    EXPECT_EQ (grid.getCell (0, 0)->length, 5);
    EXPECT_EQ (grid.getCell (0, 1)->length, 5);
    EXPECT_EQ (grid.getCell (0, 2)->length, 4);
    EXPECT_EQ (grid.getCell (1, 0)->length, 4);
}

TEST (WordMap, LoadingEmptiesEveryCellButKeepsLocks)
{
    WordMap grid;
    grid.setText (DvString ("a1 a2\nb1\nc1\nd1\ne1"));
    grid.getCell (0, 2)->locked = 1;
    grid.getCell (4, 0)->locked = 1;

    // The new text clears every cell, including row 4, which lies beyond the new lines, but no
    // lock is touched.
    grid.setText (DvString ("x1 x2 x3\ny1\nz1"));
    EXPECT_EQ (grid.getLineCount(), 3);
    EXPECT_TRUE (grid.getCell (3, 0)->word.isEmpty());
    EXPECT_TRUE (grid.getCell (4, 0)->word.isEmpty());
    EXPECT_EQ (grid.getCell (0, 2)->word.compare ("x3"), 0);
    EXPECT_EQ (grid.getCell (0, 2)->locked, 1);
    EXPECT_EQ (grid.getCell (4, 0)->locked, 1);

    grid.setText (DvString (""));
    EXPECT_EQ (grid.getLineCount(), 0);
    EXPECT_TRUE (grid.getCell (0, 0)->word.isEmpty());
    EXPECT_EQ (grid.getCell (0, 2)->locked, 1);
}

TEST (WordMap, SetAllLockedReachesStoredCountsOnly)
{
    WordMap grid;
    grid.setText (DvString ("a b\nc"));
    grid.getCell (1, 5)->locked = 1;

    grid.setAllLocked (1);
    EXPECT_EQ (grid.getCell (0, 1)->locked, 1);
    EXPECT_EQ (grid.getCell (1, 0)->locked, 1);
    EXPECT_EQ (grid.getCell (0, 2)->locked, 0);

    grid.setAllLocked (0);
    EXPECT_EQ (grid.getCell (0, 0)->locked, 0);
    EXPECT_EQ (grid.getCell (1, 0)->locked, 0);
    EXPECT_EQ (grid.getCell (1, 5)->locked, 1);

    // A new grid stores no counts, so nothing is locked.
    WordMap fresh;
    fresh.setAllLocked (1);
    EXPECT_EQ (fresh.getCell (0, 0)->locked, 0);
}

TEST (WordMap, WordCountsAndLineCount)
{
    WordMap grid;
    // The count is stored before the line count includes row 5. Rows 0 to 4, never set, report the
    // default 4.
    grid.setWordCount (5, 7);
    grid.setLineCount (6);
    EXPECT_EQ (grid.getWordCount (5), 7);
    EXPECT_EQ (grid.getWordCount (4), 4);

    // Rows past a loaded text keep their counts.
    grid.setText (DvString ("a b c"));
    // setText stored counts only for its one line, so row 5 still holds its earlier 7.
    grid.setLineCount (6);
    EXPECT_EQ (grid.getWordCount (0), 3);
    EXPECT_EQ (grid.getWordCount (5), 7);
}

TEST (WordMap, NeverReachesOutsideTheGrid)
{
    std::string text;

    for (int line = 0; line < 60; ++line)
    {
        for (int w = 0; w < 30; ++w)
            text += "w" + std::to_string (line) + "_" + std::to_string (w) + " ";

        text += "\n";
    }

    WordMap grid;
    // 60 lines of 30 words are cut to 50 lines of 20.
    grid.setText (DvString (text.c_str()));
    EXPECT_EQ (grid.getLineCount(), WordMap::maxLines);
    EXPECT_EQ (grid.getTotalWords(), WordMap::maxLines * WordMap::maxWordsPerLine);
    EXPECT_EQ (grid.getWordCount (49), 20);
    EXPECT_EQ (grid.getCell (49, 19)->word.compare ("w49_19"), 0);

    grid.setLineCount (80);
    EXPECT_EQ (grid.getLineCount(), WordMap::maxLines);
    // The line count is clamped to the range 0 to maxLines.
    grid.setLineCount (-3);
    EXPECT_EQ (grid.getLineCount(), 0);

    grid.setLineCount (50);
    grid.setWordCount (0, 99);
    EXPECT_EQ (grid.getWordCount (0), 20);
    grid.setWordCount (0, -5);
    // An over-large count is clamped to 20, a negative one falls back to the default 4, and rows
    // outside the grid ignore setWordCount.
    EXPECT_EQ (grid.getWordCount (0), 4);
    grid.setWordCount (50, 3);
    grid.setWordCount (-1, 3);
    EXPECT_EQ (grid.getWordCount (50), 0);

    for (auto [line, word] : { std::pair { 50, 0 }, { 0, 20 }, { -1, 0 }, { 0, -1 }, { 1000, 1000 } })
    {
        auto* outside = grid.getCell (line, word);
        ASSERT_NE (outside, nullptr);
        // The scratch cell is empty again on each call, even though the previous iteration wrote
        // "stray" into it.
        EXPECT_TRUE (outside->word.isEmpty());
        outside->word = "stray";
        outside->locked = 1;
    }

    EXPECT_TRUE (grid.getCell (50, 0)->word.isEmpty());
    EXPECT_EQ (grid.getCell (0, 0)->word.compare ("w0_0"), 0);
    EXPECT_EQ (grid.getCell (0, 0)->locked, 0);
}
