#pragma once

#include "Verse.h"

#include <memory>
#include <vector>

//==============================================================================
/**
    Turns a plain text, such as an imported lyric file, into verses: maximal runs of
    lines with words, separated by lines without words (blank, or only whitespace and
    punctuation). It also keeps the whole text with the wordless lines taken out.
*/
class LyricLoader
{
public:
    /** An empty whole text and no verses. */
    LyricLoader();

    /** Deletes the verses. */
    virtual ~LyricLoader();

    //==============================================================================
    /** Empties the whole text and deletes every verse. */
    void clearVerses();

    /** Replaces the verses and the whole text with those of the text. */
    void load (const DvString& text, bool stripPunctuation);

    //==============================================================================
    /** The number of verses. */
    int getNumVerses() const;

    /** A verse, still owned by the loader; null for an index outside the verses. */
    Verse* getVerse (int index) const;

    /** A verse's text (Verse::getText); empty for an index outside the verses. */
    DvString getVerseText (int index) const;

    /** Every line with words of the last loaded text, in order, each followed by "\n". */
    const DvString& getWholeText() const noexcept      { return wholeText; }

private:
    DvString wholeText;
    std::vector<std::unique_ptr<Verse>> verses;

    LyricLoader (const LyricLoader&) = delete;
    LyricLoader& operator= (const LyricLoader&) = delete;
};
