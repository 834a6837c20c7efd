#pragma once

#include "DvString.h"
#include "DvStringArray.h"

#include <cstdint>
#include <memory>

//==============================================================================
/** True for the 17 code points that the line analyser treats as punctuation:
    tab " ( ) * + , . / : ; = > ? [ \ ]. Nothing above 127 is punctuation. */
bool dvIsPunctuation (std::uint32_t codePoint);

//==============================================================================
/**
    Reads a text as the lyric engine sees it: as lines, and each line as words.

    Line breaks (CR LF, CR, LF) are normalised, the text is trimmed and split into
    lines, blank ones included, so k line breaks give k + 1 lines. Each line is split
    into words at whitespace and punctuation (dvIsPunctuation), which never appear in
    a word. With stripPunctuation, tabs become spaces and punctuation is removed before
    the split, so punctuation between two letters joins them into one word.

    The strings handed out stay owned by the analyser and are valid until the next
    analysis or its destruction.
*/
class StringToLineAnalyser
{
public:
    /** Analyses the text at once. */
    StringToLineAnalyser (const DvString& text, bool stripPunctuation);

    /** Releases the lines and words. */
    virtual ~StringToLineAnalyser();

    //==============================================================================
    /** Replaces the content with the analysis of the text; the text is not changed. */
    void analyse (const DvString& text, bool stripPunctuation);

    /** Removes every line and word. */
    void clear();

    //==============================================================================
    /** The number of lines: at least 1 after an analysis. */
    int getLineCount() const;

    /** A line's text, as split (not trimmed on its own). An index outside the lines
        gives an empty string. */
    const DvString& getLine (int lineIndex) const;

    /** A line's number of words, 0 for a blank line or an index outside the lines. */
    int getWordCount (int lineIndex) const;

    /** One word of a line; an index outside the line's words gives an empty string. */
    const DvString& getWord (int lineIndex, int wordIndex) const;

    //==============================================================================
    /** The text as analyse() splits it into lines: line breaks made "\n", and trimmed;
        with stripPunctuation also without tabs and punctuation, and trimmed again. */
    static DvString prepareText (const DvString& text, bool stripPunctuation);

    /** True when one line of byteLength bytes holds at least one word. */
    static bool lineHasWords (const char* line, int byteLength);

private:
    //==============================================================================
    mutable DvStringArray lines;
    std::unique_ptr<DvStringArray[]> words;
    int wordArrayCount = 0;
    DvString empty;

    StringToLineAnalyser (const StringToLineAnalyser&) = delete;
    StringToLineAnalyser& operator= (const StringToLineAnalyser&) = delete;
};
