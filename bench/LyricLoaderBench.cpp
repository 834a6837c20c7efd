#include "LyricLoader.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace
{
    /** About byteCount bytes of lyrics: verses of four lines, blank lines between. */
    std::string makeLyrics (size_t byteCount)
    {
        static const char* const words[] =
        {
            "night", "light", "river", "stone", "I", "a", "heart,", "falling", "(again)", "don't",
            "caf\xC3\xA9", "morning", "whisper", "echo.", "shadow", "velvet", "thunder", "home",
        };

        std::mt19937 rng (7);
        std::uniform_int_distribution<size_t> pick (0, std::size (words) - 1);
        std::string text;
        int line = 0;

        while (text.size() < byteCount)
        {
            text += "  ";

            for (int w = 0; w < 7; ++w)
                text += std::string (words[pick (rng)]) + " ";

            text += (++line % 4 == 0) ? "\r\n\r\n" : "\r\n";
        }

        return text;
    }

    void BM_LyricLoaderLoad (benchmark::State& state)
    {
        const auto lyrics = makeLyrics (static_cast<size_t> (state.range (0)));
        const DvString text (lyrics.c_str());
        LyricLoader loader;

        for (auto _ : state)
        {
            loader.load (text, false);
            benchmark::DoNotOptimize (loader.getNumVerses());
        }

        state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * state.range (0));
    }
}

BENCHMARK (BM_LyricLoaderLoad)->Arg (1 << 20)->Arg (4 << 20)->Unit (benchmark::kMillisecond);
