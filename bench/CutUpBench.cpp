#include "Sennic.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

namespace
{
    /** An idea text of about wordCount words made of random syllables, so that some
        share rhyme endings and most do not. */
    std::string makeIdeas (int wordCount)
    {
        static const char* const syllables[] =
        {
            "ba", "lo", "mi", "ten", "sor", "ight", "ay", "ing", "ed", "ul", "ra", "ve",
            "ko", "pre", "sun", "wind", "ar", "el", "ny", "ow", "tho", "qua", "zim", "dre",
        };

        std::mt19937 rng (12345);
        std::uniform_int_distribution<int> count (1, 3);
        std::uniform_int_distribution<size_t> pick (0, std::size (syllables) - 1);
        std::string text;

        for (int i = 0; i < wordCount; ++i)
        {
            for (int s = count (rng); s > 0; --s)
                text += syllables[pick (rng)];

            text += (i % 12 == 11) ? ",\n" : " ";
        }

        return text;
    }

    void BM_CreateCutUp (benchmark::State& state)
    {
        const auto ideas = makeIdeas (static_cast<int> (state.range (0)));
        const DvString idea1 (ideas.c_str());
        const DvString empty;

        Sennic engine;

        for (int line = 0; line < WordMap::maxLines; ++line)
            engine.grid.setWordCount (line, WordMap::maxWordsPerLine);

        engine.grid.setLineCount (WordMap::maxLines);

        for (auto _ : state)
        {
            engine.generator.setSeed (42);
            char* text = engine.createCutUp (idea1, empty, empty);
            benchmark::DoNotOptimize (text);
            std::free (text);
        }

        state.SetItemsProcessed (state.iterations() * state.range (0));
    }
}

BENCHMARK (BM_CreateCutUp)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
