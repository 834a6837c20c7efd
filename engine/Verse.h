#pragma once

#include "StringToLineAnalyser.h"

//==============================================================================
/**
    One verse of an imported text: a block of lines that have words.
*/
class Verse
{
public:
    /** Analyses the verse's text. */
    Verse (const DvString& text, bool stripPunctuation);

    /** Releases the analysis. */
    virtual ~Verse();

    /** Every line of the verse, in order, each followed by "\n". */
    DvString getText() const;

private:
    StringToLineAnalyser lines;

    Verse (const Verse&) = delete;
    Verse& operator= (const Verse&) = delete;
};
