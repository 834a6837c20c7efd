#include "LyricLoader.h"

#include <cstring>
#include <string>

//==============================================================================
LyricLoader::LyricLoader() = default;

LyricLoader::~LyricLoader()
{
    clearVerses();
}

//==============================================================================
void LyricLoader::clearVerses()
{
    wholeText.clear();
    verses.clear();
}

void LyricLoader::load (const DvString& text, bool stripPunctuation)
{
    clearVerses();

    // The text is read line by line as the line analyser reads it, but a line is only
    // asked whether it has words: its words are never kept.
    const auto prepared = StringToLineAnalyser::prepareText (text, stripPunctuation);

    // Texts are gathered in growing buffers: appending line by line to a string
    // that is sized exactly would copy the whole text once per line. The whole text
    // is never longer than the prepared text and its last line feed.
    std::string whole;
    whole.reserve (static_cast<size_t> (prepared.getByteLength()) + 1);
    std::string current;
    bool started = false;
    bool gapSeen = false;

    const auto addVerse = [this, &current]
    {
        if (! current.empty())
            verses.push_back (std::make_unique<Verse> (DvString (current.c_str(), static_cast<int> (current.size())), false));

        current.clear();
    };

    const auto* start = prepared.getCString();
    const auto* end = start + prepared.getByteLength();

    for (;;)
    {
        const auto* lineFeed = static_cast<const char*> (std::memchr (start, '\n', static_cast<size_t> (end - start)));
        const auto* lineEnd = lineFeed != nullptr ? lineFeed : end;
        const auto lineLength = static_cast<int> (lineEnd - start);

        if (! StringToLineAnalyser::lineHasWords (start, lineLength))
        {
            gapSeen = started;
        }
        else
        {
            if (gapSeen)
            {
                addVerse();
                gapSeen = false;
            }

            started = true;

            current.append (start, static_cast<size_t> (lineLength));
            current += '\n';
            whole.append (start, static_cast<size_t> (lineLength));
            whole += '\n';
        }

        if (lineFeed == nullptr)
            break;

        start = lineFeed + 1;
    }

    addVerse();
    wholeText = DvString (whole.c_str(), static_cast<int> (whole.size()));
}

//==============================================================================
int LyricLoader::getNumVerses() const
{
    return static_cast<int> (verses.size());
}

Verse* LyricLoader::getVerse (int index) const
{
    if (index < 0 || index >= getNumVerses())
        return nullptr;

    return verses[static_cast<size_t> (index)].get();
}

DvString LyricLoader::getVerseText (int index) const
{
    if (const auto* verse = getVerse (index))
        return verse->getText();

    return {};
}
