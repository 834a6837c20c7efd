#include "Verse.h"

//==============================================================================
Verse::Verse (const DvString& verseText, bool stripPunctuation)
    : text (StringToLineAnalyser::prepareText (verseText, stripPunctuation))
{
    // The analyser splits the prepared text at every line feed, so its lines, each
    // followed by a line feed, are the prepared text and one more line feed.
    text.append ("\n", 1);
}

Verse::~Verse() = default;

DvString Verse::getText() const
{
    return text;
}
