/*
 * Tests the cut-up engine, which collects the words of up to three idea strings into a pool and
 * fills engine.grid with words drawn by engine.generator. The result is written as one text line
 * per grid line, each ending in a comma and the last in a full stop. The helpers own the returned
 * text and free it, shape the grid from a vector of word counts, and compare generator states by
 * their next draw. Fixed-seed tests pin exact texts and draw counts, and show that locked cells
 * survive. A randomised test checks rhyme, placement and repeat rules against a separate model of
 * the pool, and the last group drives tokens and pasted texts to the grid and buffer limits.
 */
#include "Sennic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
    // Lets a CutUpText own the buffer that createCutUp returns and release it with std::free when
    // the pointer goes out of scope.
    struct FreeDeleter
    {
        void operator() (char* p) const { std::free (p); }
    };

    using CutUpText = std::unique_ptr<char, FreeDeleter>;

    // Unused ideas default to empty strings, so a test can pass a single idea. The result is null
    // when the pool ends up empty.
    CutUpText cutUp (Sennic& engine, const char* idea1, const char* idea2 = "", const char* idea3 = "")
    {
        return CutUpText (engine.createCutUp (DvString (idea1), DvString (idea2), DvString (idea3)));
    }

    std::string cutUpString (Sennic& engine, const char* idea1, const char* idea2 = "", const char* idea3 = "")
    {
        auto text = cutUp (engine, idea1, idea2, idea3);
        // A null result becomes the marker "<null>", so an EXPECT_EQ against an expected text
        // prints a mismatch instead of building a string from a null pointer.
        return text != nullptr ? std::string (text.get()) : std::string ("<null>");
    }

    // Sets one count per line and then the line count, so {5, 3} gives a two-line grid of 5 then 3
    // words.
    void setRule (WordMap& grid, const std::vector<int>& rule)
    {
        for (size_t i = 0; i < rule.size(); ++i)
            grid.setWordCount (static_cast<int> (i), rule[i]);

        grid.setLineCount (static_cast<int> (rule.size()));
    }

    // Keeps empty pieces between separators but adds no empty piece after a trailing one: "a,,b"
    // gives {a, "", b} and "a,b," gives {a, b}. That is why a text ending in "\n" splits into
    // exactly its lines.
    std::vector<std::string> split (const std::string& text, char separator)
    {
        std::vector<std::string> parts;
        std::string current;

        for (auto c : text)
        {
            if (c == separator)
            {
                parts.push_back (current);
                current.clear();
            }
            else
            {
                current += c;
            }
        }

        if (! current.empty())
            parts.push_back (current);

        return parts;
    }

    // Lower-cases ASCII letters only. Bytes of multi-byte characters pass through unchanged.
    std::string lower (std::string s)
    {
        for (auto& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char> (c - 'A' + 'a');

        return s;
    }

    /** Steps back the state of a generator: the state it had before one more draw
        is equal when both give the same next value. */
    bool sameState (DvRandom a, DvRandom b)
    {
        return a.next() == b.next();
    }

    // Walks the string one character at a time, checking each lead byte and the continuation bytes
    // after it.
    bool isValidUtf8 (const std::string& s)
    {
        for (size_t i = 0; i < s.size();)
        {
            const auto c = static_cast<unsigned char> (s[i]);
            // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
            // 11110xxx four. Any other lead byte gives 0 and fails.
            size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;

            // A sequence that runs past the end also fails, which is how a token cut in the middle
            // of a character would be caught.
            if (n == 0 || i + n > s.size())
                return false;

            // Each following byte must have the top bits 10.
            for (size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char> (s[i + k]) & 0xC0) != 0x80)
                    return false;

            i += n;
        }

        return true;
    }
}

//==============================================================================
TEST (SennicCutUp, EmptyPoolGivesNullAndLeavesGridAndGeneratorAlone)
{
    // Each idea leaves the pool empty: nothing at all, only one-letter words the filter drops,
    // only separators, or a lower-case "i", which the filter drops although it keeps "I".
    for (const char* idea : { "", "x y z", " , . ; \n", "i" })
    {
        Sennic engine;
        engine.generator.setSeed (77);
        const auto before = engine.generator;

        // An empty pool gives null, leaves the default 4 by 4 grid unchanged and consumes no draw.
        EXPECT_EQ (cutUp (engine, idea, idea, idea), nullptr) << idea;
        EXPECT_EQ (engine.grid.getLineCount(), 4);
        EXPECT_EQ (engine.grid.getWordCount (3), 4);
        EXPECT_TRUE (sameState (before, engine.generator));
    }
}

TEST (SennicCutUp, SingleWordFillsEveryCellAndThenNeedsNoDraw)
{
    Sennic engine;
    engine.generator.setSeed (5);

    // A one-word pool fills all 16 cells. Each line starts with a capital and ends in a comma,
    // except the last, which ends in a full stop.
    EXPECT_EQ (cutUpString (engine, "A"), "A A A A,\nA A A A,\nA A A A,\nA A A A.\n");
    EXPECT_EQ (engine.grid.getCell (3, 3)->word.compare ("A"), 0);

    const auto before = engine.generator;
    EXPECT_EQ (cutUpString (engine, "A"), "A A A A,\nA A A A,\nA A A A,\nA A A A.\n");
    EXPECT_TRUE (sameState (before, engine.generator));
}

TEST (SennicCutUp, PinnedCasesHoldForEverySeed)
{
    struct Case
    {
        std::vector<int> rule;
        const char* idea;
        std::set<std::string> allowed;
    };

    const Case cases[] =
    {
        { { 1, 1, 1, 1 }, "night light sun", { "Sun,\nNight,\nSun,\nLight.\n", "Sun,\nLight,\nSun,\nNight.\n" } },
        { { 2 }, "A cat", { "A cat.\n" } },
        { { 2 }, "I run", { "I run.\n" } },
    };

    for (const auto& c : cases)
    {
        for (std::uint32_t seed = 1; seed <= 200; ++seed)
        {
            Sennic engine;
            setRule (engine.grid, c.rule);
            engine.generator.setSeed (seed * 2654435761u);

            const auto text = cutUpString (engine, c.idea);
            EXPECT_EQ (c.allowed.count (text), 1u) << c.idea << " seed " << seed << ": " << text;
        }
    }
}

TEST (SennicCutUp, SpellingsOfOneWordAndLockedWordsNotInThePoolGiveTheKnownTexts)
{
    // Many spellings of one word, the exact "A"/"a" and "I"/"i" the tests tell apart,
    // and locked words the pool lacks: the texts that these seeds always gave.
    std::string ideas;
    const char* const spellings[] = { "Love", "LOVE", "love", "loVe", "LoVe", "lovE" };

    // Ninety-six words cycle through the six spellings. After words 5, 21, ..., 85 the A/a/I/i
    // group is added, and after words 11, 27, ..., 91 the rhyming night and Light are added, six
    // times each.
    for (int i = 0; i < 96; ++i)
    {
        ideas += spellings[i % 6];
        ideas += (i % 16 == 5) ? " a A I i " : (i % 16 == 11) ? " night, Light " : " ";
    }

    struct Lock { int line, slot; const char* word; };

    struct Case
    {
        std::vector<int> rule;
        std::vector<Lock> locks;
        std::uint32_t seed;
        const char* expected;
    };

    const Case cases[] =
    {
        { { 5, 5, 5 },    {}, 1, "Light I night a love,\nI a Light Love night,\nLight night I a love.\n" },
        { { 5, 5, 5 },    {}, 2, "Light I a night Love,\nI a love Light night,\nI a Light night loVe.\n" },
        { { 4, 4, 4, 4 }, {}, 3, "Night I a lovE,\nA Light LOVE night,\nLight night a Love,\nNight a lovE Light.\n" },
        { { 4, 4 },       { { 0, 1, "&" }, { 1, 3, "&" }, { 0, 3, "x" }, { 1, 0, "love" } }, 7,
          "Night I a LoVe,\nLove Light LoVe night.\n" },
        { { 3, 3, 3 },    { { 0, 0, "&" }, { 1, 2, "&" }, { 2, 1, "&" } }, 11, "Night a Love,\nA LOVE night,\nI LoVe a.\n" },
    };

    for (const auto& c : cases)
    {
        Sennic engine;
        setRule (engine.grid, c.rule);

        for (const auto& lock : c.locks)
        {
            auto* cell = engine.grid.getCell (lock.line, lock.slot);
            cell->word = lock.word;
            // The word is set before the lock, so the cut-up sees this word as the locked one.
            cell->locked = 1;
        }

        engine.generator.setSeed (c.seed);
        EXPECT_EQ (cutUpString (engine, ideas.c_str()), c.expected) << "seed " << c.seed;
    }
}

TEST (SennicCutUp, SeededOneLineGridGivesTheKnownLine)
{
    Sennic engine;
    setRule (engine.grid, { 4 });
    engine.generator.setSeed (1);

    // Seed 1 pins one exact order. The loop then checks only that every seed gives a permutation
    // of the four distinct words.
    EXPECT_EQ (cutUpString (engine, "one two three four"), "Two one four three.\n");

    for (std::uint32_t seed = 0; seed < 100; ++seed)
    {
        engine.generator.setSeed (seed);
        auto words = split (lower (cutUpString (engine, "one two three four")), ' ');
        ASSERT_EQ (words.size(), 4u);
        // The last word carries ".\n", and the two pop_backs remove it before sorting.
        words.back().pop_back();
        words.back().pop_back();
        std::sort (words.begin(), words.end());
        EXPECT_EQ (words, (std::vector<std::string> { "four", "one", "three", "two" }));
    }
}

TEST (SennicCutUp, SameStateGridAndIdeasGiveTheSameText)
{
    const char* idea = "the night is bright and the light is right, a bird in flight sings of the day "
                       "and every way I stay; O the rain will fall again on the plain";

    for (std::uint32_t seed = 1; seed < 30; ++seed)
    {
        // Two engines with the same seed, rule and ideas must agree in each round, even as more
        // first-slot cells are locked between rounds.
        Sennic a, b;
        setRule (a.grid, { 5, 3, 7, 2, 6 });
        setRule (b.grid, { 5, 3, 7, 2, 6 });
        a.generator.setSeed (seed);
        b.generator.setSeed (seed);

        for (int round = 0; round < 3; ++round)
        {
            a.grid.getCell (round, 0)->locked = 1;
            b.grid.getCell (round, 0)->locked = 1;
            EXPECT_EQ (cutUpString (a, idea, "one two"), cutUpString (b, idea, "one two"));
        }
    }
}

TEST (SennicCutUp, MakesExactlyOneDrawPerSlotThatNoLockedWordSettles)
{
    Sennic engine;
    setRule (engine.grid, { 5, 3, 7 });
    engine.generator.setSeed (99);
    auto expected = engine.generator;

    const char* idea = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron";
    const int poolSize = 15;

    ASSERT_NE (cutUp (engine, idea), nullptr);

    // One nextInt(15) per slot: 5 + 3 + 7 = 15 free slots, and a pool of 15 words.
    for (int i = 0; i < 15; ++i)
        expected.nextInt (poolSize);

    EXPECT_TRUE (sameState (expected, engine.generator));

    // Two locked cells whose words are in the pool are settled without a draw; a locked
    // cell whose word the one-letter filter drops is drawn for like any other.
    engine.grid.getCell (0, 1)->locked = 1;
    engine.grid.getCell (2, 6)->locked = 1;
    engine.grid.getCell (1, 0)->locked = 1;
    engine.grid.getCell (1, 0)->word = "q";
    const DvString locked1 (engine.grid.getCell (0, 1)->word);
    const DvString locked2 (engine.grid.getCell (2, 6)->word);

    // The two locked words join the pool, raising it to 17 words. Their cells need no draw, which
    // leaves 15 - 2 = 13 draws. The locked "q" adds no pool word and still takes a draw.
    for (int i = 0; i < 13; ++i)
        expected.nextInt (poolSize + 2);

    ASSERT_NE (cutUp (engine, idea), nullptr);
    EXPECT_TRUE (sameState (expected, engine.generator));
    EXPECT_TRUE (engine.grid.getCell (0, 1)->word.equalsIgnoreCase (locked1));
    EXPECT_TRUE (engine.grid.getCell (2, 6)->word.equalsIgnoreCase (locked2));
    // No pool word is "q", so the drawn word in that cell must differ.
    EXPECT_NE (engine.grid.getCell (1, 0)->word.compare ("q"), 0);
}

TEST (SennicCutUp, LockedWordStaysWhenTheIdeasNoLongerHoldIt)
{
    Sennic engine;
    setRule (engine.grid, { 3, 3 });
    engine.generator.setSeed (3);

    ASSERT_NE (cutUp (engine, "rain falls softly on roofs tonight"), nullptr);
    engine.grid.getCell (1, 1)->locked = 1;
    const DvString kept (engine.grid.getCell (1, 1)->word);

    for (int round = 0; round < 20; ++round)
    {
        // The kept word is no longer in the ideas but still stays, and the cell keeps its lock.
        ASSERT_NE (cutUp (engine, "completely different words now here"), nullptr);
        EXPECT_TRUE (engine.grid.getCell (1, 1)->word.equalsIgnoreCase (kept));
        EXPECT_EQ (engine.grid.getCell (1, 1)->locked, 1);
    }
}

TEST (SennicCutUp, FewerPoolWordsThanSlotsMayRepeatWithinALine)
{
    for (std::uint32_t seed = 1; seed < 50; ++seed)
    {
        Sennic engine;
        setRule (engine.grid, { 4 });
        engine.generator.setSeed (seed);

        // Three pool words for four slots force at least one repeat, so the no-repeat rule can
        // hold only when the pool is at least as long as the line.
        auto words = split (lower (cutUpString (engine, "red blue green")), ' ');
        ASSERT_EQ (words.size(), 4u);
        // Strips the trailing ".\n" from the last word.
        words.back().resize (words.back().size() - 2);
        EXPECT_LT (std::set<std::string> (words.begin(), words.end()).size(), 4u);
    }
}

TEST (SennicCutUp, RhymePartnersAreDifferentWordsWithTheSameEnding)
{
    // An even line may end in "night" only when no different word shares its ending.
    int nightEndsLine = 0;

    for (std::uint32_t seed = 1; seed <= 60; ++seed)
    {
        Sennic lone, paired;
        setRule (lone.grid, { 1 });
        setRule (paired.grid, { 1 });
        lone.generator.setSeed (seed);
        paired.generator.setSeed (seed);

        nightEndsLine += cutUpString (lone, "Night night rose") == "Night.\n" ? 1 : 0;
        // Here night and light are partners, so the even line may end only in rose.
        EXPECT_EQ (cutUpString (paired, "night light rose"), "Rose.\n");
    }

    EXPECT_GT (nightEndsLine, 0);
}

TEST (SennicCollectWords, SplitsFiltersAndTagsEndings)
{
    int tableLength = 0;
    // The table comes back on the heap with its length in the out parameter and is released with
    // std::free at the end of the test.
    auto* table = buildRhymeEndingTable (tableLength);
    ASSERT_NE (table, nullptr);
    ASSERT_EQ (tableLength, 107);
    EXPECT_STREQ (table[0].ending, "aces");
    EXPECT_STREQ (table[106].ending, "ny");
    EXPECT_EQ (table[48].length, 5);

    dv_List pool (freePoolWord);
    int count = 0, tagged = 0;
    // Only the characters in PoolModel's separator set split tokens. So "(hello", "and/or" and
    // "ok!" stay whole, while ")" and the quotes cut "q" out, and the filter then drops q, x and
    // i.
    Sennic::collectWords (DvString ("flight, lights;NIGHT x A a O I i (hello) and/or \"q\" caf\xC3\xA9 ok!"),
                          pool, count, tagged, table, tableLength);

    std::vector<std::pair<std::string, std::string>> words;

    for (auto* r = pool.getFirst(); r != nullptr; r = dv_List::getNext (r))
    {
        const auto* w = static_cast<PoolWord*> (r);
        // A word carries both its table entry and its ending text, or neither.
        EXPECT_EQ (w->rhymeEnding == nullptr, w->endingText == nullptr);
        words.emplace_back (w->text, w->endingText != nullptr ? w->endingText : "-");
    }

    const std::vector<std::pair<std::string, std::string>> expected =
    {
        { "flight", "ight" }, { "lights", "ights" }, { "NIGHT", "ight" }, { "A", "-" }, { "a", "-" },
        { "O", "-" }, { "I", "-" }, { "(hello", "-" }, { "and/or", "or" }, { "caf\xC3\xA9", "-" }, { "ok!", "-" },
    };

    // The count is 11 kept words. Tagged counts every word whose end matches a table ending,
    // partnered or not: flight, lights, NIGHT and and/or give 4.
    EXPECT_EQ (words, expected);
    EXPECT_EQ (count, 11);
    EXPECT_EQ (tagged, 4);
    std::free (table);
}

TEST (SennicCutUp, WritesLinesAsTheirWordsStand)
{
    struct Case
    {
        std::vector<int> rule;
        std::string idea;
        std::string expected;
    };

    const std::string long199 (199, 'b');
    const std::string long200 (200, 'b');

    // The first letter of a line is capitalised only where the shown outputs do it. "(hello" and
    // the word starting with a multi-byte character stay as they are, a 199-byte word is
    // capitalised, and a 200-byte word is not.
    const Case cases[] =
    {
        { { 1 }, "and/or", "And/or.\n" },
        { { 1 }, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9.\n" },
        { { 1 }, "(hello", "(hello.\n" },
        { { 1 }, long199, "B" + long199.substr (1) + ".\n" },
        { { 1 }, long200, long200 + ".\n" },
    };

    for (const auto& c : cases)
    {
        Sennic engine;
        setRule (engine.grid, c.rule);
        engine.generator.setSeed (1);
        EXPECT_EQ (cutUpString (engine, c.idea.c_str()), c.expected);
    }

    // "and/or" is one pool word but two grid words.
    Sennic engine;
    setRule (engine.grid, { 1 });
    ASSERT_NE (cutUp (engine, "and/or"), nullptr);
    EXPECT_EQ (engine.grid.getLineCount(), 1);
    EXPECT_EQ (engine.grid.getWordCount (0), 2);
}

TEST (SennicCutUp, GridOfNoLinesGivesAnEmptyText)
{
    Sennic engine;
    // Loading an empty text leaves the grid with no lines.
    engine.setText (DvString (""));
    ASSERT_EQ (engine.grid.getLineCount(), 0);

    auto text = cutUp (engine, "some words here");
    ASSERT_NE (text, nullptr);
    // With no lines, the result is an empty string rather than the null an empty pool gives.
    EXPECT_STREQ (text.get(), "");
    EXPECT_EQ (engine.grid.getLineCount(), 0);
}

//==============================================================================
namespace
{
    /** The pool as the checks see it: words split at the idea separators, with the
        one-letter filter, and which endings have two different words. */
    struct PoolModel
    {
        // Every kept token in order, duplicates included, so its size is the pool size the repeat
        // rule compares with a line length.
        std::vector<std::string> words;
        std::map<std::string, std::string> endingOf;     // lower-case word -> partnered ending, if any
        // Counts occurrences in words whose ending is partnered, so "night night light" gives 3.
        int tagged = 0;

        explicit PoolModel (const std::vector<std::string>& texts)
        {
            int tableLength = 0;
            auto* table = buildRhymeEndingTable (tableLength);
            std::map<std::string, std::set<std::string>> wordsByEnding;
            std::map<std::string, std::string> rawEnding;

            for (const auto& text : texts)
            {
                std::string token;

                // Runs one index past the end as a virtual space, so the last token is flushed.
                for (size_t i = 0; i <= text.size(); ++i)
                {
                    const char c = i < text.size() ? text[i] : ' ';

                    if (std::strchr (" ,\t\n\r\";?).][", c) == nullptr)
                    {
                        token += c;
                        continue;
                    }

                    // The one-letter filter: longer tokens pass, and of single letters only A, a,
                    // O and I.
                    if (token.size() > 1 || token == "A" || token == "a" || token == "O" || token == "I")
                    {
                        words.push_back (token);
                        const auto key = lower (token);

                        // Takes the first table ending, in table order, that the lower-cased word
                        // ends with.
                        for (int e = 0; e < tableLength; ++e)
                        {
                            const std::string ending (table[e].ending);

                            if (key.size() >= ending.size() && key.compare (key.size() - ending.size(), ending.size(), ending) == 0)
                            {
                                rawEnding[key] = ending;
                                wordsByEnding[ending].insert (key);
                                break;
                            }
                        }
                    }

                    token.clear();
                }
            }

            // An ending counts as partnered only when at least two different lower-cased words
            // share it; the set ignores repeats. So "night Night" tags nothing, while "night
            // light" tags both words.
            for (const auto& w : words)
            {
                const auto key = lower (w);
                auto found = rawEnding.find (key);

                if (found != rawEnding.end() && wordsByEnding[found->second].size() > 1)
                {
                    endingOf[key] = found->second;
                    ++tagged;
                }
            }

            std::free (table);
        }

        std::string ending (const std::string& word) const
        {
            auto found = endingOf.find (lower (word));
            return found != endingOf.end() ? found->second : std::string();
        }
    };

    // Mixes rhyme groups, a case variant of night, the one-letter words the filter keeps, and x
    // and y, which it drops.
    const char* const vocabulary[] =
    {
        "night", "light", "bright", "sight", "cat", "hat", "flat", "day", "way", "stay", "play",
        "moon", "sun", "river", "stone", "cloud", "home", "rose", "blue", "green", "soft", "deep",
        "heart", "sea", "wind", "tree", "slow", "dream", "fire", "snow", "song", "lips", "Night",
        "A", "a", "O", "I", "x", "y", "going", "singing", "falling", "fear", "clear", "tear",
        "ocean", "silver", "gold", "whisper", "echo", "shadow", "morning", "velvet", "thunder",
    };

    std::string randomIdea (std::mt19937& rng, int words)
    {
        // Plain spaces are weighted three times. " (" is not a separator, so it glues "(" to the
        // next word, while the others split or end tokens.
        static const char* const gaps[] = { " ", " ", " ", ", ", ". ", "\n", " ; ", "? ", "\t", " (", ") " };
        std::uniform_int_distribution<size_t> pickWord (0, std::size (vocabulary) - 1);
        std::uniform_int_distribution<size_t> pickGap (0, std::size (gaps) - 1);
        std::string text;

        for (int i = 0; i < words; ++i)
            text += std::string (vocabulary[pickWord (rng)]) + gaps[pickGap (rng)];

        return text;
    }

    // Drops the comma or full stop that ends every line; split at "\n" has already removed the
    // newline.
    std::string strippedLastWord (const std::string& word)
    {
        return word.substr (0, word.size() - 1);
    }
}

TEST (SennicCutUp, RulesHoldOnManySeedsAndIdeas)
{
    std::mt19937 rng (20240611);

    for (int trial = 0; trial < 400; ++trial)
    {
        Sennic engine;
        engine.generator.setSeed (static_cast<std::uint32_t> (rng()));

        // Each trial uses 1 to 12 lines of 1 to 8 words each.
        std::vector<int> rule (std::uniform_int_distribution<int> (1, 12) (rng));

        for (auto& n : rule)
            n = std::uniform_int_distribution<int> (1, 8) (rng);

        setRule (engine.grid, rule);

        // A first cut-up, then some cells locked for the second.
        std::vector<std::string> ideas = { randomIdea (rng, 40), randomIdea (rng, 20), randomIdea (rng, 10) };
        ASSERT_NE (cutUp (engine, ideas[0].c_str(), ideas[1].c_str(), ideas[2].c_str()), nullptr);

        std::map<std::pair<int, int>, std::string> lockedWords;
        std::string lockedText;

        for (int i = 0; i < engine.grid.getLineCount(); ++i)
        {
            for (int j = 0; j < engine.grid.getWordCount (i); ++j)
            {
                // About one cell in six gets locked.
                if (rng() % 6 == 0)
                {
                    // A locked word that the one-letter filter drops is dealt like any other.
                    const std::string word (engine.grid.getCell (i, j)->word.getCString());
                    engine.grid.getCell (i, j)->locked = 1;
                    lockedText += word + " ";

                    // Only words the filter keeps are expected to stay; the others are drawn for
                    // like free cells.
                    if (word.size() > 1 || word == "A" || word == "a" || word == "O" || word == "I")
                        lockedWords[{ i, j }] = lower (word);
                }
            }
        }

        ideas = { randomIdea (rng, 40), randomIdea (rng, 20), randomIdea (rng, 10) };

        // The model lists the locked words first and then the three ideas, matching how locked
        // words join the pool.
        std::vector<std::string> poolTexts;
        poolTexts.push_back (lockedText);
        poolTexts.insert (poolTexts.end(), ideas.begin(), ideas.end());
        const PoolModel pool (poolTexts);
        const auto poolSize = static_cast<int> (pool.words.size());

        auto text = cutUp (engine, ideas[0].c_str(), ideas[1].c_str(), ideas[2].c_str());
        ASSERT_NE (text, nullptr);

        const auto lines = split (text.get(), '\n');
        ASSERT_EQ (lines.size(), rule.size()) << text.get();

        std::string rhymeWord, rhymeEnding;

        for (size_t i = 0; i < lines.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "trial " << trial << " line " << i << ":\n" << text.get());
            const auto& line = lines[i];
            const auto isLast = i + 1 == lines.size();
            ASSERT_FALSE (line.empty());
            EXPECT_EQ (line.back(), isLast ? '.' : ',');

            auto words = split (line, ' ');
            ASSERT_EQ (static_cast<int> (words.size()), rule[i]);
            words.back() = strippedLastWord (words.back());

            const auto n = static_cast<int> (words.size());
            const auto isLocked = [&] (int slot) { return lockedWords.count ({ static_cast<int> (i), slot }) > 0; };

            for (int s = 0; s < n; ++s)
            {
                if (isLocked (s))
                {
                    EXPECT_EQ (lower (words[static_cast<size_t> (s)]), (lockedWords[{ static_cast<int> (i), s }]));
                    continue;
                }

                const auto& word = words[static_cast<size_t> (s)];
                EXPECT_TRUE (s == 0 || word != "A");
                EXPECT_TRUE (s != n - 1 || word != "I");

                // Words in a line must differ, ignoring case, only when the pool holds at least as
                // many words as the line has slots.
                for (int t = s + 1; t < n && poolSize >= n; ++t)
                {
                    EXPECT_NE (lower (word), lower (words[static_cast<size_t> (t)]));
                }
            }

            const auto& last = words.back();

            if (i == 1)
            {
                rhymeWord = lower (last);
                rhymeEnding = pool.ending (last);
            }

            // A locked last word is exempt from the rhyme rules.
            if (isLocked (n - 1))
                continue;

            if (i % 2 == 0)
            {
                EXPECT_EQ (pool.ending (last), "") << last;
            }
            else if (pool.tagged > 0)
            {
                EXPECT_NE (pool.ending (last), "") << last;

                if (i >= 3 && ! rhymeEnding.empty())
                {
                    EXPECT_EQ (pool.ending (last), rhymeEnding) << last;
                    EXPECT_NE (lower (last), rhymeWord);
                }
            }
        }

        // After the second cut-up, every kept locked cell still holds its word, ignoring case, and
        // keeps its lock.
        for (const auto& [cell, word] : lockedWords)
        {
            EXPECT_EQ (lower (engine.grid.getCell (cell.first, cell.second)->word.getCString()), word);
            EXPECT_EQ (engine.grid.getCell (cell.first, cell.second)->locked, 1);
        }
    }
}

//==============================================================================
namespace
{
    void expectWellFormed (const std::string& text, const std::vector<int>& rule)
    {
        // The whole text must fit below resultBufferSize and stay valid UTF-8 even after trimming.
        EXPECT_LT (text.size(), static_cast<size_t> (Sennic::resultBufferSize));
        EXPECT_TRUE (isValidUtf8 (text));

        const auto lines = split (text, '\n');
        ASSERT_EQ (lines.size(), rule.size());

        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ (lines[i].back(), i + 1 == lines.size() ? '.' : ',');
            EXPECT_EQ (split (lines[i], ' ').size(), static_cast<size_t> (rule[i])) << i;
        }
    }

    std::vector<int> fullRule()
    {
        // maxLines lines of maxWordsPerLine words each, the largest grid.
        return std::vector<int> (WordMap::maxLines, WordMap::maxWordsPerLine);
    }
}

TEST (SennicLimits, HugeTokensAreCutShortAtCharacterBoundaries)
{
    const std::string ascii (100000, 'q');
    std::string accented;

    while (accented.size() < 100000)
        accented += "\xC3\xA9\xE2\x82\xAC";

    for (const auto& token : { ascii, accented })
    {
        Sennic engine;
        setRule (engine.grid, fullRule());
        engine.generator.setSeed (11);

        // For the accented token, 50001 bytes is 10000 five-byte groups plus one lead byte, so
        // that copy itself ends in the middle of a character.
        const auto idea = token + " moon " + token.substr (0, 50001) + " sun";
        auto text = cutUp (engine, idea.c_str());
        ASSERT_NE (text, nullptr);
        expectWellFormed (text.get(), fullRule());

        EXPECT_EQ (engine.grid.getLineCount(), WordMap::maxLines);
        EXPECT_EQ (engine.grid.getTotalWords(), WordMap::maxLines * WordMap::maxWordsPerLine);

        // Short words are never cut: the text only trims the longest.
        EXPECT_NE (std::string (text.get()).find ("oon"), std::string::npos);
    }
}

TEST (SennicLimits, LockedWordsAreSparedWhileOthersCanMakeRoom)
{
    Sennic engine;
    setRule (engine.grid, fullRule());
    engine.generator.setSeed (4);

    std::string lockedLine;

    for (int i = 0; i < 500; ++i)
        lockedLine += "locked" + std::to_string (1000000 + i) + "word ";   // 18 bytes each

    // Half the cells hold locked 18-byte words, the ideas only a 100 KB token.
    std::string gridText;

    // Even slots hold distinct locked words, numbered 1000000 + line * 20 + slot, and odd slots
    // hold "free".
    for (int line = 0; line < WordMap::maxLines; ++line)
    {
        for (int w = 0; w < WordMap::maxWordsPerLine; ++w)
            gridText += (w % 2 == 0 ? "locked" + std::to_string (1000000 + line * 20 + w) + "word" : std::string ("free")) + " ";

        gridText += "\n";
    }

    engine.setText (DvString (gridText.c_str()));

    for (int line = 0; line < WordMap::maxLines; ++line)
        for (int w = 0; w < WordMap::maxWordsPerLine; w += 2)
            engine.grid.getCell (line, w)->locked = 1;

    // The only idea is one 100 KB token, so the room for the text must come from trimming it,
    // while the locked words are kept.
    const std::string token (100000, 'z');
    auto text = cutUp (engine, token.c_str());
    ASSERT_NE (text, nullptr);
    expectWellFormed (text.get(), fullRule());

    for (int line = 0; line < WordMap::maxLines; ++line)
    {
        for (int w = 0; w < WordMap::maxWordsPerLine; w += 2)
        {
            const auto expected = "locked" + std::to_string (1000000 + line * 20 + w) + "word";
            EXPECT_TRUE (engine.grid.getCell (line, w)->word.equalsIgnoreCase (DvString (expected.c_str())));
        }
    }
}

TEST (SennicLimits, PastedLinesAndLockedWordsBeyondTheGridLeaveItIntact)
{
    // 500 lines of 20 long words each: 10,000 words, far past the grid and the 5000
    // bytes that locked words were once held to.
    std::string pasted;

    for (int line = 0; line < 500; ++line)
    {
        for (int w = 0; w < 20; ++w)
            pasted += "word" + std::to_string (line) + "x" + std::to_string (w) + std::string (40, 'k') + " ";

        pasted += "\n";
    }

    Sennic engine;
    engine.generator.setSeed (8);
    // Loading the 500 pasted lines caps the grid at maxLines by maxWordsPerLine.
    engine.setText (DvString (pasted.c_str()));
    EXPECT_EQ (engine.grid.getLineCount(), WordMap::maxLines);
    EXPECT_EQ (engine.grid.getTotalWords(), WordMap::maxLines * WordMap::maxWordsPerLine);

    engine.grid.setAllLocked (1);

    // The same pasted text is also the idea, so the pool far exceeds the grid.
    auto text = cutUp (engine, pasted.c_str());
    ASSERT_NE (text, nullptr);
    expectWellFormed (text.get(), fullRule());

    // Locked words too long for the text together are cut to a common length, and
    // their cells keep the lock.
    for (int line = 0; line < WordMap::maxLines; ++line)
    {
        for (int w = 0; w < WordMap::maxWordsPerLine; ++w)
        {
            const auto& cell = *engine.grid.getCell (line, w);
            EXPECT_EQ (cell.locked, 1);
            const auto full = "word" + std::to_string (line) + "x" + std::to_string (w) + std::string (40, 'k');
            // Compares only the kept length, ignoring case, so a shortened word such as "word3x7"
            // plus 13 k still matches its full form.
            const auto prefixMatches = dvStrnicmp (cell.word.getCString(), full.c_str(), cell.word.getByteLength()) == 0;
            EXPECT_TRUE (prefixMatches);
            EXPECT_GE (cell.word.getByteLength(), 20);
        }
    }
}
