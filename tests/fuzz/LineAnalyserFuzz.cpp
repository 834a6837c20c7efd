// Fuzzes the engine's readers of plain text: the line and word analyser (with and
// without stripping punctuation), the verse import and the word grid's loading.

#include "FuzzSupport.h"

#include "DvUtf8.h"
#include "LyricLoader.h"
#include "StringToLineAnalyser.h"
#include "Verse.h"
#include "WordMap.h"

#include <cstring>

namespace
{
    // Checked in both modes, whatever strip is: even empty text gives at least one line, no line
    // keeps its line feed, and every word is non-empty with no whitespace byte and no ASCII
    // punctuation byte.
    void checkAnalysis (const DvString& text, bool strip)
    {
        const StringToLineAnalyser analyser (text, strip);
        FUZZ_CHECK (analyser.getLineCount() >= 1);

        for (int i = 0; i < analyser.getLineCount(); ++i)
        {
            const DvString& line = analyser.getLine (i);
            FUZZ_CHECK (dvUtf8FindChar (line.getCString(), '\n') == nullptr);

            for (int w = 0; w < analyser.getWordCount (i); ++w)
            {
                const DvString& word = analyser.getWord (i, w);
                FUZZ_CHECK (word.isNotEmpty());
                // Stepping by dvUtf8StepLength makes each check see the first byte of a character;
                // bytes of 0x80 and above are exempt from the punctuation test.
                for (const char* p = word.getCString(); *p != 0; p += dvUtf8StepLength (p))
                {
                    const auto c = (unsigned char) *p;
                    FUZZ_CHECK (! dvIsWhitespace ((char) c));
                    FUZZ_CHECK (c >= 0x80 || ! dvIsPunctuation (c));
                }
            }
        }
    }

    void checkVerses (const DvString& text, bool strip)
    {
        LyricLoader loader;
        loader.load (text, strip);

        const int n = loader.getNumVerses();
        FUZZ_CHECK (n >= 0);
        for (int i = 0; i < n; ++i)
        {
            const DvString verse = loader.getVerseText (i);
            FUZZ_CHECK (verse.isNotEmpty());
            FUZZ_CHECK (loader.getVerse (i) != nullptr);
        }

        // Out-of-range indexes are never passed by the program; they must still stay
        // inside the list.
        loader.getVerseText (n);
        loader.getVerseText (-1);
        loader.getVerse (n);

        // Any verse found means the whole text is non-empty.
        FUZZ_CHECK (n == 0 || loader.getWholeText().isNotEmpty());

        // A second load replaces everything.
        loader.load (DvString ("a\n\nb"), false);
        // The blank line splits "a\n\nb" into two verses, so a count left over from the fuzzed
        // text would fail here.
        FUZZ_CHECK (loader.getNumVerses() == 2);
    }

    void checkGrid (const DvString& text)
    {
        WordMap grid;
        // The lock is set before loading so that the check after setText shows loading text keeps
        // existing locks.
        grid.getCell (0, 2)->locked = 1;
        grid.setText (text);

        FUZZ_CHECK (grid.getLineCount() >= 0 && grid.getLineCount() <= WordMap::maxLines);
        FUZZ_CHECK (grid.getCell (0, 2)->locked == 1);

        int total = 0;
        for (int i = 0; i < grid.getLineCount(); ++i)
        {
            const int n = grid.getWordCount (i);
            // Each line up to getLineCount holds 1 to maxWordsPerLine non-empty words, and their
            // sum must match getTotalWords.
            FUZZ_CHECK (n >= 1 && n <= WordMap::maxWordsPerLine);
            for (int w = 0; w < n; ++w)
                FUZZ_CHECK (grid.getCell (i, w)->word.isNotEmpty());
            total += n;
        }
        FUZZ_CHECK (total == grid.getTotalWords());
        // The grid keeps its source text byte for byte.
        FUZZ_CHECK (std::strcmp (grid.getSourceText().getCString(), text.getCString()) == 0);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const ExactText bytes (data, size);
    // The input is cut at its first NUL, since DvString is built from a C string.
    const DvString text (bytes.untilNul().c_str());

    checkAnalysis (text, false);
    checkAnalysis (text, true);
    checkVerses (text, false);
    checkVerses (text, true);
    checkGrid (text);
    return 0;
}
