#pragma once

#include "StringToLineAnalyser.h"

//==============================================================================
/**
    One verse of an imported text: a block of lines that have words.

    The verse keeps its lines as the line analyser reads them, as one text: the
    lines are only ever read back whole, so their words are not kept.
*/
class Verse
{
public:
    /** Reads the verse's text into lines, as the line analyser does. */
    Verse (const DvString& text, bool stripPunctuation);

    /** Releases the text. */
    virtual ~Verse();

    /** Every line of the verse, in order, each followed by "\n". */
    DvString getText() const;

private:
    /** Every line, each followed by "\n". */
    DvString text;

    Verse (const Verse&) = delete;
    Verse& operator= (const Verse&) = delete;
};
