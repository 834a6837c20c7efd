/*
 * Keeps the cut-up's fixed grid of 50 rows by 20 cells and its line rule. setText reads the text
 * through a StringToLineAnalyser without punctuation stripping and copies each non-blank line's
 * words into the next free row; the setters clamp what callers ask for, and getWordCount replaces
 * a stored 0 with the default.
 */
#include "WordMap.h"

#include "StringToLineAnalyser.h"

//==============================================================================
WordMap::WordMap() = default;

WordMap::~WordMap() = default;

//==============================================================================
WordCell* WordMap::getCell (int lineIndex, int wordIndex)
{
    if (lineIndex >= 0 && lineIndex < maxLines && wordIndex >= 0 && wordIndex < maxWordsPerLine)
        return &cells[lineIndex][wordIndex];

    // Resetting the scratch cell on every call keeps what a caller wrote to it at one outside
    // index from showing up at the next.
    outsideCell = WordCell();
    return &outsideCell;
}

void WordMap::setLineCount (int newLineCount)
{
    lineCount = newLineCount < 0 ? 0 : (newLineCount > maxLines ? maxLines : newLineCount);
}

int WordMap::getWordCount (int lineIndex) const
{
    if (lineIndex < 0 || lineIndex >= lineCount)
        return 0;

    const auto stored = wordsInLine[lineIndex];
    // For example, with 4 lines and after setWordCount (2, 0), getWordCount (2) gives 4.
    return stored != 0 ? stored : defaultWordsPerLine;
}

void WordMap::setWordCount (int lineIndex, int count)
{
    if (lineIndex < 0 || lineIndex >= maxLines)
        return;

    wordsInLine[lineIndex] = count < 0 ? 0 : (count > maxWordsPerLine ? maxWordsPerLine : count);
}

void WordMap::setAllLocked (std::int32_t flag)
{
    for (int line = 0; line < lineCount; ++line)
        for (int word = 0; word < wordsInLine[line]; ++word)
            cells[line][word].locked = flag;
}

void WordMap::setText (const DvString& text)
{
    sourceText = text;

    const StringToLineAnalyser analyser (text, false);

    lineCount = 0;
    totalWords = 0;

    // Locks, text positions and lengths stay: a lock belongs to its place in the grid.
    for (auto& row : cells)
        for (auto& cell : row)
            cell.word.clear();

    for (int line = 0; line < analyser.getLineCount() && lineCount < maxLines; ++line)
    {
        const auto wordCount = analyser.getWordCount (line);

        if (wordCount == 0)
            continue;

        // A row holds at most 20 words; the 21st word of a longer line and those after it are
        // dropped and not counted in totalWords.
        const auto placed = wordCount < maxWordsPerLine ? wordCount : maxWordsPerLine;

        for (int w = 0; w < placed; ++w)
        {
            auto& cell = cells[lineCount][w];
            cell.word = analyser.getWord (line, w);
            cell.length = cell.word.length();
        }

        wordsInLine[lineCount] = placed;
        totalWords += placed;
        ++lineCount;
    }
}
