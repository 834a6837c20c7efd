/*
 * Builds deterministic lyric text by drawing from a fixed word list and eight rhyme groups with a
 * Mersenne Twister seeded by the caller. Each pass of the main loop writes a whole four-line verse
 * and a blank line. The size is checked only between verses, so the result can run past byteCount
 * by up to one verse.
 */
#pragma once

#include <random>
#include <string>

//==============================================================================
/**
    Generated lyrics for the benchmarks: English-like words, verses of four lines
    whose second and fourth lines end in words of one rhyme group, a blank line
    between verses, some punctuation and capitals. The same size and seed always
    give the same text.
*/
inline std::string makeLyricText (size_t byteCount, unsigned seed = 7)
{
    static const char* const words[] =
    {
        "the", "a", "and", "I", "you", "we", "my", "your", "in", "on", "of", "to", "with", "for",
        "never", "always", "only", "still", "again", "tonight", "tomorrow", "yesterday", "forever",
        "heart", "river", "stone", "window", "shadow", "morning", "whisper", "echo", "velvet",
        "thunder", "home", "road", "city", "summer", "winter", "ocean", "mirror", "letter", "story",
        "walk", "run", "fall", "hold", "break", "dance", "burn", "sing", "wait", "dream", "remember",
        "don't", "can't", "I'm", "you're", "we'll", "nothin'", "ever-after", "caf\xC3\xA9", "na\xC3\xAFve",
        "broken", "golden", "silent", "empty", "wild", "cold", "blue", "slow", "lonely", "restless",
    };

    static const char* const rhymeGroups[][5] =
    {
        { "night", "light", "fight", "bright", "tonight" },
        { "day", "way", "say", "stay", "away" },
        { "heart", "start", "apart", "part", "art" },
        { "rain", "pain", "again", "chain", "lane" },
        { "fire", "higher", "wire", "desire", "liar" },
        { "sky", "high", "goodbye", "cry", "why" },
        { "home", "alone", "stone", "phone", "own" },
        { "ground", "sound", "around", "found", "down" },
    };

    std::mt19937 rng (seed);
    // rng() % n gives a value from 0 to n-1; for example, pick (5) indexes one of a group's five
    // rhymes.
    auto pick = [&rng] (size_t n) { return static_cast<size_t> (rng() % n); };

    std::string text;
    text.reserve (byteCount + 128);

    while (text.size() < byteCount)
    {
        const auto& group = rhymeGroups[pick (std::size (rhymeGroups))];

        for (int line = 0; line < 4; ++line)
        {
            // pick (5) adds 0 to 4, so every line gets 4 to 8 list words before its last word.
            const auto wordCount = 4 + pick (5);

            for (size_t w = 0; w < wordCount; ++w)
            {
                std::string word = words[pick (std::size (words))];

                // Only an ASCII lower-case first byte is raised; other first bytes stay as they
                // are.
                if (w == 0 && word[0] >= 'a' && word[0] <= 'z')
                    word[0] = static_cast<char> (word[0] - 'a' + 'A');

                text += word;
                text += (pick (9) == 0) ? ", " : " ";
            }

            text += (line % 2 == 1) ? group[pick (5)] : words[pick (std::size (words))];
            // The fourth line always ends with "."; the others end with "," about one time in
            // three.
            text += (line == 3) ? ".\n" : (pick (3) == 0 ? ",\n" : "\n");
        }

        text += '\n';
    }

    return text;
}
