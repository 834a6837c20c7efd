#include "LyricLoader.h"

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

    const StringToLineAnalyser analyser (text, stripPunctuation);

    // Texts are gathered in growing buffers: appending line by line to a string
    // that is sized exactly would copy the whole text once per line.
    std::string whole;
    std::string current;
    bool started = false;
    bool gapSeen = false;

    const auto addVerse = [this, &current]
    {
        if (! current.empty())
            verses.push_back (std::make_unique<Verse> (DvString (current.c_str(), static_cast<int> (current.size())), false));

        current.clear();
    };

    for (int i = 0; i < analyser.getLineCount(); ++i)
    {
        if (analyser.getWordCount (i) == 0)
        {
            gapSeen = started;
            continue;
        }

        if (gapSeen)
        {
            addVerse();
            gapSeen = false;
        }

        started = true;

        const auto& line = analyser.getLine (i);
        current.append (line.getCString(), static_cast<size_t> (line.getByteLength()));
        current += '\n';
        whole.append (line.getCString(), static_cast<size_t> (line.getByteLength()));
        whole += '\n';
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
