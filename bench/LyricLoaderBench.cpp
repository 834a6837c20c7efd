#include "LyricLoader.h"
#include "LyricText.h"
#include "StringToLineAnalyser.h"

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

    /** An import of generated lyrics (rhyme groups, blank lines between verses) of the
        given size in MB, with the verse texts read as the import reads them. Compare
        with `wc -w` on the same text: lyric_import_tool write FILE BYTES makes it. */
    void BM_ImportLyrics (benchmark::State& state)
    {
        const auto lyrics = makeLyricText (static_cast<size_t> (state.range (0)) << 20);
        const DvString text (lyrics.data(), static_cast<int> (lyrics.size()));

        for (auto _ : state)
        {
            LyricLoader loader;
            loader.load (text, false);

            for (int i = 0; i < loader.getNumVerses(); ++i)
                benchmark::DoNotOptimize (loader.getVerseText (i).getByteLength());

            benchmark::DoNotOptimize (loader.getWholeText().getByteLength());
        }

        state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (lyrics.size()));
    }

    /** The line and word analysis alone, on the same generated lyrics. */
    void BM_AnalyseLyrics (benchmark::State& state)
    {
        const auto lyrics = makeLyricText (static_cast<size_t> (state.range (0)) << 20);
        const DvString text (lyrics.data(), static_cast<int> (lyrics.size()));

        for (auto _ : state)
        {
            const StringToLineAnalyser analyser (text, false);
            benchmark::DoNotOptimize (analyser.getLineCount());
        }

        state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (lyrics.size()));
    }
}

BENCHMARK (BM_LyricLoaderLoad)->Arg (1 << 20)->Arg (4 << 20)->Unit (benchmark::kMillisecond);

// Sizes in MB: the time must grow linearly (5 MB about 5 times 1 MB).
BENCHMARK (BM_ImportLyrics)->Arg (1)->Arg (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AnalyseLyrics)->Arg (1)->Arg (5)->Unit (benchmark::kMillisecond);
