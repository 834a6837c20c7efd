#pragma once

#include "DvString.h"

#include <cstdint>

//==============================================================================
/**
    One cell of the cut-up's word grid: a word, its lock flag and where the word
    stands in the cut-up editor.
*/
struct WordCell
{
    /** An empty, unlocked cell. */
    WordCell() = default;

    /** Releases the word. */
    ~WordCell() = default;

    /** The word's UTF-8 text; empty when the cell holds no word. */
    DvString word;

    /** 1 when the cell is locked, 0 when not; only the value 1 counts as locked. */
    std::int32_t locked = 0;

    /** Character offset of the word in the cut-up editor's text; written by the editor
        each time it draws the grid, never computed by the grid. */
    std::int32_t textPosition = 0;

    /** The word's length in characters, set when a text is loaded. */
    std::int32_t length = 0;
};

//==============================================================================
/**
    The word grid of one cut-up: at most 50 lines of at most 20 words, plus the line
    rule in force (the line count and each line's word count).

    Loading a text replaces the words and the shape but leaves every lock flag on its
    cell, so a locked word keeps its place from one cut-up to the next.

    The grid never grows: a text with more than 50 non-blank lines fills the first 50
    rows, and a line with more than 20 words gives its first 20 to its row; the rest is
    left out. Indexes outside the grid are ignored by the setters, answer 0 from the
    counters and give a scratch cell (not part of the grid) from getCell().
*/
class WordMap
{
public:
    /** Number of rows of the grid. */
    static constexpr int maxLines = 50;

    /** Number of cells in each row. */
    static constexpr int maxWordsPerLine = 20;

    //==============================================================================
    /** A grid of 4 lines that report 4 words each; every cell empty and unlocked. */
    WordMap();

    /** Releases the cells' words and the source text. */
    virtual ~WordMap();

    //==============================================================================
    /** The cell at a line (0..49) and word (0..19). The grid keeps ownership; callers
        read and write its fields in place. Outside the grid the answer is a scratch
        cell, emptied at each such call, whose changes never reach the grid. */
    WordCell* getCell (int lineIndex, int wordIndex);

    /** The number of lines of the cut-up. */
    int getLineCount() const noexcept                   { return lineCount; }

    /** Sets the number of lines (kept within 0..50); word counts and cells are left alone. */
    void setLineCount (int newLineCount);

    /** The word count of a line: 0 at or past the line count, otherwise the line's
        stored count, or the default of 4 when that is 0. */
    int getWordCount (int lineIndex) const;

    /** Stores a line's word count (kept within 0..20); 0 makes the line use the default.
        A line index outside 0..49 is ignored. */
    void setWordCount (int lineIndex, int count);

    /** True when the index is that of the last line. */
    bool isLastLine (int lineIndex) const noexcept      { return lineIndex == lineCount - 1; }

    /** Writes the flag (1 lock, 0 unlock) into cells 0 .. stored count - 1 of every line
        below the line count; a line whose stored count is 0 is left alone. */
    void setAllLocked (std::int32_t flag);

    /** Loads a text: its non-blank lines become the rows, their words the cells. */
    void setText (const DvString& text);

    //==============================================================================
    /** The number of words placed by the last setText(). */
    int getTotalWords() const noexcept                  { return totalWords; }

    /** The text last given to setText(). */
    const DvString& getSourceText() const noexcept      { return sourceText; }

    /** The default words per line: 4. */
    int getDefaultWordsPerLine() const noexcept         { return defaultWordsPerLine; }

private:
    //==============================================================================
    std::int32_t lineCount = 4;
    std::int32_t wordsInLine[maxLines] = {};
    WordCell cells[maxLines][maxWordsPerLine];
    std::int32_t totalWords = 0;
    const std::int32_t defaultWordsPerLine = 4;
    DvString sourceText;
    WordCell outsideCell;

    WordMap (const WordMap&) = delete;
    WordMap& operator= (const WordMap&) = delete;
};
