#include "Sennic.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

/*
    A cut-up should cost at most about twice collecting its words, whatever the pool.
    Compare each BM_CutUp... figure with BM_CollectWords of the same kind and size:

        build/bench/bench_CutUpBench --benchmark_filter='Collect|CutUp'
*/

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

    /** wordCount spellings of one word ("Heartbreaking", "HEARTBREAKING",
        "heartBreaKing" ...), each letter's case drawn at random. */
    std::string makeSpellingsOfOneWord (int wordCount)
    {
        const std::string word ("heartbreaking");
        std::mt19937 rng (4321);
        std::string text;

        for (int i = 0; i < wordCount; ++i)
        {
            for (auto c : word)
                text += (rng() & 1) != 0 ? static_cast<char> (c - 'a' + 'A') : c;

            text += ' ';
        }

        return text;
    }

    enum InputKind
    {
        syllableWords = 0,
        spellingsOfOneWord = 1
    };

    std::string makeInput (int kind, int wordCount)
    {
        return kind == spellingsOfOneWord ? makeSpellingsOfOneWord (wordCount) : makeIdeas (wordCount);
    }

    void setFullGrid (WordMap& grid)
    {
        for (int line = 0; line < WordMap::maxLines; ++line)
            grid.setWordCount (line, WordMap::maxWordsPerLine);

        grid.setLineCount (WordMap::maxLines);
    }

    /** Collecting the words of an input into a pool, as a cut-up does first: the
        measure that every cut-up below is compared with. Args: input kind, words. */
    void BM_CollectWords (benchmark::State& state)
    {
        const auto ideas = makeInput (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
        const DvString idea1 (ideas.c_str());

        for (auto _ : state)
        {
            int tableLength = 0;
            auto* table = buildRhymeEndingTable (tableLength);
            dv_List pool (freePoolWord);
            int wordCount = 0;
            int taggedCount = 0;

            Sennic::collectWords (idea1, pool, wordCount, taggedCount, table, tableLength);
            benchmark::DoNotOptimize (wordCount);

            pool.clear();
            std::free (table);
        }

        state.SetItemsProcessed (state.iterations() * state.range (1));
    }

    /** Deals full 50 x 20 cut-ups from one idea text, the same seed each time;
        prepare runs on the engine before each cut-up. */
    template <typename Prepare>
    void runCutUps (benchmark::State& state, const std::string& ideas, Prepare&& prepare)
    {
        const DvString idea1 (ideas.c_str());
        const DvString empty;

        Sennic engine;
        setFullGrid (engine.grid);

        for (auto _ : state)
        {
            prepare (engine);
            engine.generator.setSeed (42);
            char* text = engine.createCutUp (idea1, empty, empty);
            benchmark::DoNotOptimize (text);
            std::free (text);
        }

        state.SetItemsProcessed (state.iterations() * state.range (0));
    }

    void BM_CreateCutUp (benchmark::State& state)
    {
        runCutUps (state, makeIdeas (static_cast<int> (state.range (0))), [] (Sennic&) {});
    }

    /** A full 50 x 20 grid, every cell locked with "&", a word the pool never takes
        (one-byte words are skipped), over syllable ideas. Arg: words. */
    void BM_CutUpLockedWordsNotInPool (benchmark::State& state)
    {
        // Each cut-up puts its dealt words into the cells: lock "&" in again.
        runCutUps (state, makeIdeas (static_cast<int> (state.range (0))), [] (Sennic& engine)
        {
            for (int line = 0; line < WordMap::maxLines; ++line)
            {
                for (int slot = 0; slot < WordMap::maxWordsPerLine; ++slot)
                {
                    auto* cell = engine.grid.getCell (line, slot);
                    cell->word = "&";
                    cell->locked = 1;
                }
            }
        });
    }

    /** A full 50 x 20 grid over a pool of many spellings of one word. Arg: words. */
    void BM_CutUpSpellingsOfOneWord (benchmark::State& state)
    {
        runCutUps (state, makeSpellingsOfOneWord (static_cast<int> (state.range (0))), [] (Sennic&) {});
    }
}

BENCHMARK (BM_CollectWords)
    ->Args ({ syllableWords, 1000 })->Args ({ syllableWords, 10000 })->Args ({ syllableWords, 100000 })
    ->Args ({ syllableWords, 1000000 })
    ->Args ({ spellingsOfOneWord, 10000 })->Args ({ spellingsOfOneWord, 100000 })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (BM_CreateCutUp)->Arg (1000)->Arg (10000)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CutUpLockedWordsNotInPool)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CutUpSpellingsOfOneWord)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
