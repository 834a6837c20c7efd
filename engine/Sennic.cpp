#include "Sennic.h"

#include "DvStringArray.h"
#include "DvUtf8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

//==============================================================================
void freePoolWord (void* poolWord)
{
    if (auto* word = static_cast<PoolWord*> (poolWord))
    {
        std::free (word->text);
        word->text = nullptr;
    }
}

namespace
{
    const char* const ideaSeparators = " ,\t\n\r\";?).][";

    bool isKeptOneLetterWord (const char* text)
    {
        return std::strcmp (text, "A") == 0 || std::strcmp (text, "a") == 0
            || std::strcmp (text, "O") == 0 || std::strcmp (text, "I") == 0;
    }

    RhymeEnding* findRhymeEnding (const char* text, int byteLength, RhymeEnding* table, int tableLength)
    {
        for (int i = 0; i < tableLength; ++i)
            if (byteLength >= table[i].length
                 && dvStrnicmp (text + byteLength - table[i].length, table[i].ending, table[i].length) == 0)
                return table + i;

        return nullptr;
    }

    //==============================================================================
    inline unsigned char foldAsciiLetter (unsigned char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char> (c + ('a' - 'A')) : c;
    }

    /** A hash of a text's bytes with ASCII letters folded, so texts that are equal
        ignoring case (dvStricmp) hash alike. */
    std::uint64_t hashIgnoringCase (const char* text) noexcept
    {
        std::uint64_t hash = 14695981039346656037ull;

        for (auto* p = reinterpret_cast<const unsigned char*> (text); *p != 0; ++p)
        {
            hash ^= foldAsciiLetter (*p);
            hash *= 1099511628211ull;
        }

        return hash ^ (hash >> 29);
    }

    /** The pool's words by their text ignoring case: for each word, the first word of
        the pool whose text equals it ignoring case. */
    class PoolIndex
    {
    public:
        explicit PoolIndex (const std::vector<PoolWord*>& poolWords)
            : words (poolWords)
        {
            size_t slotCount = 16;

            while (slotCount < words.size() * 2)
                slotCount *= 2;

            slots.assign (slotCount, 0);
            mask = slotCount - 1;
            firstOfText.resize (words.size());

            for (size_t m = 0; m < words.size(); ++m)
                firstOfText[m] = findOrAdd (words[m]->text, static_cast<int> (m));
        }

        /** The index of the first word whose text equals text ignoring case, or -1. */
        int find (const char* text) const
        {
            for (auto slot = hashIgnoringCase (text) & mask;; slot = (slot + 1) & mask)
            {
                const auto entry = slots[slot];

                if (entry == 0)
                    return -1;

                if (dvStricmp (words[static_cast<size_t> (entry - 1)]->text, text) == 0)
                    return entry - 1;
            }
        }

        /** The index of the first word whose text equals word m's ignoring case. */
        int firstWithTextOf (size_t m) const      { return firstOfText[m]; }

    private:
        const std::vector<PoolWord*>& words;
        std::vector<int> slots;             // word index + 1, or 0 for a free slot
        std::vector<int> firstOfText;
        size_t mask = 0;

        int findOrAdd (const char* text, int index)
        {
            for (auto slot = hashIgnoringCase (text) & mask;; slot = (slot + 1) & mask)
            {
                const auto entry = slots[slot];

                if (entry == 0)
                {
                    slots[slot] = index + 1;
                    return index;
                }

                if (dvStricmp (words[static_cast<size_t> (entry - 1)]->text, text) == 0)
                    return entry - 1;
            }
        }
    };

    //==============================================================================
    /** The words dealt into one line, slot by slot. */
    struct DealtLine
    {
        int slotCount = 0;
        const PoolWord* words[WordMap::maxWordsPerLine] = {};
        bool fromLockedCell[WordMap::maxWordsPerLine] = {};
    };

    /** Deals the pool into the grid's shape, one draw per slot that a locked word does
        not settle, in the order line 0, 1, 2 ... and within a line from the last slot down. */
    class Dealer
    {
    public:
        Dealer (WordMap& g, DvRandom& r, const std::vector<PoolWord*>& p, int tagged)
            : grid (g), random (r), pool (p), poolSize (static_cast<int> (p.size())), taggedCount (tagged)
        {
        }

        std::vector<DealtLine> dealAll()
        {
            std::vector<DealtLine> lines (static_cast<size_t> (grid.getLineCount()));

            for (int i = 0; i < grid.getLineCount(); ++i)
            {
                fillLine (i, lines[static_cast<size_t> (i)]);

                if (i == 1)
                {
                    const auto* last = lines[1].words[lines[1].slotCount - 1];
                    rhymeWord = last->text;
                    rhymeEnding = last->endingText;
                }
            }

            return lines;
        }

    private:
        WordMap& grid;
        DvRandom& random;
        const std::vector<PoolWord*>& pool;
        const int poolSize;
        const int taggedCount;
        const char* rhymeWord = nullptr;
        const char* rhymeEnding = nullptr;
        std::vector<int> textIds;
        std::vector<unsigned> failedInSlot;
        int numTexts = 0;
        unsigned slotStamp = 0;
        std::unique_ptr<PoolIndex> index;
        long long wordsScannedForCells = 0;

        const PoolIndex& getIndex()
        {
            if (index == nullptr)
                index = std::make_unique<PoolIndex> (pool);

            return *index;
        }

        /** The first pool word whose text equals the cell's ignoring case, or null. A
            few lookups scan the pool; once they have scanned as many words as it holds
            (locked words that the pool lacks, say), the pool is indexed instead. */
        const PoolWord* findCellWord (const WordCell& cell)
        {
            const auto* text = cell.word.getCString();

            if (index == nullptr && wordsScannedForCells < poolSize)
            {
                for (const auto* word : pool)
                {
                    ++wordsScannedForCells;

                    if (dvStricmp (word->text, text) == 0)
                        return word;
                }

                return nullptr;
            }

            const auto found = getIndex().find (text);
            return found < 0 ? nullptr : pool[static_cast<size_t> (found)];
        }

        bool passes (const PoolWord& candidate, int lineIndex, int slot, const DealtLine& line) const
        {
            const auto isLastSlot = slot == line.slotCount - 1;

            if (isLastSlot && (lineIndex % 2) == 1 && taggedCount > 0)
            {
                if (candidate.rhymeEnding == nullptr)
                    return false;

                if (rhymeEnding != nullptr
                     && (dvStricmp (candidate.text, rhymeWord) == 0
                          || dvStricmp (candidate.endingText, rhymeEnding) != 0))
                    return false;
            }

            if (isLastSlot && (lineIndex % 2) == 0 && candidate.rhymeEnding != nullptr)
                return false;

            if (! isLastSlot && poolSize >= line.slotCount)
                for (int later = slot + 1; later < line.slotCount; ++later)
                    if (dvStricmp (candidate.text, line.words[later]->text) == 0)
                        return false;

            if (slot != 0 && std::strcmp (candidate.text, "A") == 0)
                return false;

            if (isLastSlot && std::strcmp (candidate.text, "I") == 0)
                return false;

            return true;
        }

        /** The first candidate after r, going round the pool, that passes the slot's
            tests, or the word at r when none does. Whether a word passes depends on its
            text ignoring case alone (its rhyme ending too), except for the exact texts
            "A" and "I"; so once a scan runs long, texts that failed are remembered for
            the rest of the slot, and the scan ends when every text has failed: pools of
            many copies or spellings of a few words cost no more than a pass over the pool. */
        const PoolWord* pickCandidate (int r, int lineIndex, int slot, const DealtLine& line)
        {
            constexpr int scanBeforeRemembering = 64;
            int failedTexts = 0;
            ++slotStamp;

            for (int k = 1; k < poolSize; ++k)
            {
                const auto index = static_cast<size_t> ((static_cast<long long> (r) + k) % poolSize);
                const auto* candidate = pool[index];

                if (k == scanBeforeRemembering && textIds.empty())
                    numberTexts();

                const auto textId = textIds.empty() ? -1 : textIds[index];

                if (textId >= 0 && failedInSlot[static_cast<size_t> (textId)] == slotStamp)
                    continue;

                if (passes (*candidate, lineIndex, slot, line))
                    return candidate;

                if (textId >= 0)
                {
                    failedInSlot[static_cast<size_t> (textId)] = slotStamp;

                    if (++failedTexts == numTexts)
                        break;
                }
            }

            return pool[static_cast<size_t> (r)];
        }

        /** Gives every pool word the number of its text ignoring case. The tests tell
            "A" from "a" and "I" from "i", so each of these four texts has a number of
            its own. */
        void numberTexts()
        {
            const auto& byText = getIndex();
            int idsOfLetters[4] = { -1, -1, -1, -1 };     // "A", "a", "I", "i"

            textIds.resize (pool.size());
            numTexts = 0;

            for (size_t m = 0; m < pool.size(); ++m)
            {
                const auto* text = pool[m]->text;

                if (text[0] != 0 && text[1] == 0 && std::strchr ("AaIi", text[0]) != nullptr)
                {
                    auto& id = idsOfLetters[std::strchr ("AaIi", text[0]) - "AaIi"];

                    if (id < 0)
                        id = numTexts++;

                    textIds[m] = id;
                    continue;
                }

                const auto first = static_cast<size_t> (byText.firstWithTextOf (m));
                textIds[m] = first == m ? numTexts++ : textIds[first];
            }

            failedInSlot.assign (static_cast<size_t> (numTexts), 0);
        }

        void fillLine (int lineIndex, DealtLine& line)
        {
            line.slotCount = grid.getWordCount (lineIndex);

            for (int slot = line.slotCount - 1; slot >= 0; --slot)
            {
                const auto& cell = *grid.getCell (lineIndex, slot);
                line.fromLockedCell[slot] = cell.locked == 1;

                if (poolSize < 2 || cell.locked == 1)
                {
                    if (const auto* word = findCellWord (cell))
                    {
                        line.words[slot] = word;
                        continue;
                    }
                }

                const auto r = random.nextInt (poolSize);
                line.words[slot] = pickCandidate (r, lineIndex, slot, line);
            }
        }
    };

    //==============================================================================
    /** The greatest cap c such that the words, each cut to at most c bytes, take at most
        'available' bytes together. */
    int findWordCap (const std::vector<int>& lengths, long long available)
    {
        int low = 0;
        int high = 0;

        for (auto length : lengths)
            high = std::max (high, length);

        while (low < high)
        {
            const auto mid = low + (high - low + 1) / 2;
            long long total = 0;

            for (auto length : lengths)
                total += std::min (length, mid);

            if (total <= available)
                low = mid;
            else
                high = mid - 1;
        }

        return low;
    }

    /** The bytes of a word that fit in cap bytes without splitting a character; at least
        its first character. */
    int cutAtCharacter (const char* text, int byteLength, int cap)
    {
        if (byteLength <= cap)
            return byteLength;

        int end = 0;

        while (end < byteLength)
        {
            const auto step = dvUtf8StepLengthWithin (text + end, byteLength - end);

            if (end > 0 && end + step > cap)
                break;

            end += step;
        }

        return end;
    }

    /** Appends bytes to a fixed buffer, never past its last byte, which stays NUL. */
    struct BoundedWriter
    {
        char* buffer;
        int capacity;
        int used = 0;

        void write (const char* bytes, int count)
        {
            count = std::min (count, capacity - 1 - used);

            if (count > 0)
            {
                std::memcpy (buffer + used, bytes, static_cast<size_t> (count));
                used += count;
            }
        }
    };

    /** Writes the dealt lines: words separated by single spaces, a capital first letter
        on each line, "," after every line but the last and "." after the last. */
    void writeLines (const std::vector<DealtLine>& lines, char* buffer, int capacity)
    {
        const auto budget = static_cast<long long> (capacity - 1);
        long long overhead = 0;
        long long wordBytes = 0;
        long long lockedBytes = 0;
        std::vector<int> allLengths, unlockedLengths;

        for (const auto& line : lines)
        {
            overhead += line.slotCount + 1;     // spaces between words, "," or ".", "\n"

            for (int s = 0; s < line.slotCount; ++s)
            {
                const auto length = static_cast<int> (std::strlen (line.words[s]->text));
                wordBytes += length;
                allLengths.push_back (length);

                if (line.fromLockedCell[s])
                    lockedBytes += length;
                else
                    unlockedLengths.push_back (length);
            }
        }

        // No character is longer than 6 bytes, so a cap of 6 or more keeps at least the
        // first character of every word.
        constexpr int minimumCap = 6;
        int lockedCap = std::numeric_limits<int>::max();
        int unlockedCap = std::numeric_limits<int>::max();

        if (overhead + wordBytes > budget)
        {
            const auto roomForUnlocked = budget - overhead - lockedBytes;

            if (! unlockedLengths.empty()
                 && roomForUnlocked >= minimumCap * static_cast<long long> (unlockedLengths.size()))
            {
                unlockedCap = findWordCap (unlockedLengths, roomForUnlocked);
            }
            else
            {
                lockedCap = unlockedCap = findWordCap (allLengths, budget - overhead);
            }
        }

        BoundedWriter out { buffer, capacity };

        for (size_t i = 0; i < lines.size(); ++i)
        {
            const auto& line = lines[i];

            for (int s = 0; s < line.slotCount; ++s)
            {
                const auto* text = line.words[s]->text;
                const auto length = static_cast<int> (std::strlen (text));
                const auto written = cutAtCharacter (text, length, line.fromLockedCell[s] ? lockedCap : unlockedCap);

                if (s > 0)
                    out.write (" ", 1);

                const auto first = static_cast<unsigned char> (text[0]);

                if (s == 0 && first < 0x80 && length < 200 && written > 0)
                {
                    const char capital = (first >= 'a' && first <= 'z') ? static_cast<char> (first - 'a' + 'A')
                                                                         : static_cast<char> (first);
                    out.write (&capital, 1);
                    out.write (text + 1, written - 1);
                }
                else
                {
                    out.write (text, written);
                }
            }

            out.write (i + 1 == lines.size() ? ".\n" : ",\n", 2);
        }
    }
}

//==============================================================================
Sennic::Sennic()
    : generator (0)
{
}

Sennic::~Sennic() = default;

void Sennic::setText (const DvString& text)
{
    grid.setText (text);
}

//==============================================================================
void Sennic::collectWords (const DvString& text, dv_List& pool, int& wordCount, int& taggedCount,
                           RhymeEnding* table, int tableLength)
{
    DvStringArray tokens;
    tokens.addTokens (text, DvString (ideaSeparators));

    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto& token = tokens.get (i);
        const auto* tokenText = token.getCString();
        const auto byteLength = static_cast<int> (std::strlen (tokenText));

        if (byteLength == 0 || (byteLength == 1 && ! isKeptOneLetterWord (tokenText)))
            continue;

        auto* word = static_cast<PoolWord*> (std::calloc (1, sizeof (PoolWord)));
        auto* copy = static_cast<char*> (std::malloc (static_cast<size_t> (byteLength) + 1));

        if (word == nullptr || copy == nullptr)
        {
            std::free (word);
            std::free (copy);
            continue;
        }

        std::memcpy (copy, tokenText, static_cast<size_t> (byteLength) + 1);
        word->text = copy;

        if (auto* ending = findRhymeEnding (copy, byteLength, table, tableLength))
        {
            word->rhymeEnding = ending;
            word->endingText = ending->ending;
            ++taggedCount;
        }

        pool.append (word);
        ++wordCount;
    }
}

char* Sennic::createCutUp (const DvString& idea1, const DvString& idea2, const DvString& idea3)
{
    int tableLength = 0;
    auto* table = buildRhymeEndingTable (tableLength);

    // Locked words come first in the pool, once per locked cell.
    std::string lockedWords;

    for (int i = 0; i < grid.getLineCount(); ++i)
    {
        for (int j = 0; j < grid.getWordCount (i); ++j)
        {
            const auto& cell = *grid.getCell (i, j);

            if (cell.locked == 1)
            {
                lockedWords.append (cell.word.getCString(), static_cast<size_t> (cell.word.getByteLength()));
                lockedWords += ' ';
            }
        }
    }

    dv_List pool (freePoolWord);
    int wordCount = 0;
    int taggedCount = 0;

    collectWords (DvString (lockedWords.c_str(), static_cast<int> (lockedWords.size())),
                  pool, wordCount, taggedCount, table, tableLength);
    collectWords (idea1, pool, wordCount, taggedCount, table, tableLength);
    collectWords (idea2, pool, wordCount, taggedCount, table, tableLength);
    collectWords (idea3, pool, wordCount, taggedCount, table, tableLength);

    if (wordCount == 0)
    {
        std::free (table);
        return nullptr;
    }

    std::vector<PoolWord*> words;
    words.reserve (static_cast<size_t> (wordCount));

    for (auto* record = pool.getFirst(); record != nullptr; record = dv_List::getNext (record))
        words.push_back (static_cast<PoolWord*> (record));

    // An ending counts only when two different words of the pool share it. Going
    // through the pool once in order treats each ending's words in pool order.
    for (auto* word : words)
    {
        if (auto* ending = word->rhymeEnding)
        {
            if (ending->firstWord == nullptr)
                ending->firstWord = word->text;
            else if (dvStricmp (word->text, ending->firstWord) != 0)
                ending->hasRhyme = 1;
        }
    }

    taggedCount = 0;

    for (auto* word : words)
    {
        if (word->rhymeEnding != nullptr)
        {
            if (word->rhymeEnding->hasRhyme == 0)
            {
                word->rhymeEnding = nullptr;
                word->endingText = nullptr;
            }
            else
            {
                ++taggedCount;
            }
        }
    }

    auto* result = static_cast<char*> (std::calloc (resultBufferSize, 1));

    if (result != nullptr)
    {
        Dealer dealer (grid, generator, words, taggedCount);
        writeLines (dealer.dealAll(), result, resultBufferSize);
    }

    words.clear();
    pool.clear();
    std::free (table);

    if (result != nullptr)
        setText (DvString (result));

    return result;
}
