#include "DvStringJuce.h"
#include "ClipboardBytes.h"
#include "DvUtf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{
    constexpr std::uint32_t replacementCharacter = 0xFFFD;

    /** What stands at a place in outside bytes. */
    enum class Kind
    {
        end,        /**< a NUL byte, or no byte left */
        legal,      /**< a legal UTF-8 sequence */
        pair,       /**< two halves of a UTF-16 pair, each written as a sequence of its own */
        loneHalf,   /**< one such half without its partner */
        bad         /**< a byte that starts none of these */
    };

    struct Step
    {
        Kind kind;
        size_t length;
        std::uint32_t codePoint;
    };

    bool isContinuation (unsigned char b)
    {
        return (b & 0xC0) == 0x80;
    }

    /** The UTF-16 half written as a three-byte sequence (ED A0..BF xx) at p, or 0. */
    std::uint32_t encodedHalfAt (const unsigned char* p, size_t remaining)
    {
        if (remaining >= 3 && p[0] == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF && isContinuation (p[2]))
            return 0xD000u | ((std::uint32_t) (p[1] & 0x3F) << 6) | (std::uint32_t) (p[2] & 0x3F);

        return 0;
    }

    /** What starts at p, with remaining (at least 1) bytes there to read. */
    Step stepAt (const unsigned char* p, size_t remaining)
    {
        if (*p == 0)
            return { Kind::end, 0, 0 };

        if (*p < 0x80)
            return { Kind::legal, 1, 0 };

        const int n = dvUtf8SequenceLength ((const char*) p);

        if (n >= 2 && n <= 4 && (size_t) n <= remaining && dvIsLegalUtf8 ((const char*) p, n))
            return { Kind::legal, (size_t) n, 0 };

        if (const auto half = encodedHalfAt (p, remaining))
        {
            if (half < 0xDC00)
            {
                const auto low = encodedHalfAt (p + 3, remaining - 3);

                if (low >= 0xDC00)
                    return { Kind::pair, 6, 0x10000u + ((half - 0xD800u) << 10) + (low - 0xDC00u) };
            }

            return { Kind::loneHalf, 3, 0 };
        }

        return { Kind::bad, 1, 0 };
    }

    void appendCodePoint (std::string& out, std::uint32_t codePoint)
    {
        char buffer[4];
        const auto* end = dvUtf8Encode (codePoint, buffer);
        out.append (buffer, (size_t) (end - buffer));
    }

    /** The length of the proper UTF-8 that starts the bytes: up to the first place that
        is not a legal sequence, a NUL byte, or size. */
    size_t properPrefixLength (const unsigned char* bytes, size_t size)
    {
        size_t offset = 0;

        while (offset < size)
        {
            // the common case, ASCII, without a call
            if (bytes[offset] != 0 && bytes[offset] < 0x80)
            {
                ++offset;
                continue;
            }

            const auto step = stepAt (bytes + offset, size - offset);

            if (step.kind != Kind::legal)
                break;

            offset += step.length;
        }

        return offset;
    }

    //==============================================================================
    /** Windows-1252's characters for the bytes 0x80 to 0x9F; its five unassigned bytes
        stand for themselves, as Windows maps them. */
    const std::uint16_t windows1252High[32] =
    {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178
    };

    std::uint32_t windows1252Character (unsigned char b)
    {
        return b >= 0x80 && b < 0xA0 ? windows1252High[b - 0x80] : (std::uint32_t) b;
    }

    std::string utf8FromWindows1252 (const unsigned char* bytes, size_t size)
    {
        std::string out;
        out.reserve (size + size / 2);

        for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        {
            const auto b = bytes[i];

            if (b < 0x80)
                out += (char) b;
            else
                appendCodePoint (out, windows1252Character (b));
        }

        return out;
    }

    /** A code point as UTF-8, or U+FFFD for a half of a UTF-16 pair or a value beyond U+10FFFF. */
    void appendCharacter (std::string& out, std::uint32_t codePoint)
    {
        const bool isCharacter = codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        appendCodePoint (out, isCharacter ? codePoint : replacementCharacter);
    }

    /** Text decoded from some bytes: the text, and how many of the bytes it took (the
        bytes from there on start with the NUL character that ended it). */
    struct Decoded
    {
        std::string text;
        size_t used = 0;
    };

    Decoded utf8FromUtf16 (const unsigned char* bytes, size_t size, bool bigEndian)
    {
        const size_t units = size / 2;

        auto unitAt = [bytes, bigEndian] (size_t i) -> std::uint32_t
        {
            const auto first = bytes[2 * i], second = bytes[2 * i + 1];
            return bigEndian ? (std::uint32_t) (first << 8 | second) : (std::uint32_t) (second << 8 | first);
        };

        Decoded result;
        auto& out = result.text;
        out.reserve (size + size / 2);

        for (size_t i = 0; i < units; ++i)
        {
            auto c = unitAt (i);

            if (c == 0)
            {
                result.used = 2 * i;
                return result;
            }

            if (c >= 0xD800 && c <= 0xDFFF)
            {
                const auto low = i + 1 < units ? unitAt (i + 1) : 0u;

                if (c < 0xDC00 && low >= 0xDC00 && low <= 0xDFFF)
                {
                    c = 0x10000u + ((c - 0xD800u) << 10) + (low - 0xDC00u);
                    ++i;
                }
                else
                {
                    c = replacementCharacter;
                }
            }

            appendCodePoint (out, c);
        }

        if (size % 2 != 0)
            appendCodePoint (out, replacementCharacter);

        result.used = size;
        return result;
    }

    Decoded utf8FromUtf32 (const unsigned char* bytes, size_t size, bool bigEndian)
    {
        Decoded result;
        auto& out = result.text;
        out.reserve (size / 2);

        for (size_t i = 0; i + 4 <= size; i += 4)
        {
            const auto* p = bytes + i;
            const auto c = bigEndian ? ((std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | p[3])
                                     : ((std::uint32_t) p[3] << 24 | (std::uint32_t) p[2] << 16 | (std::uint32_t) p[1] << 8 | p[0]);

            if (c == 0)
            {
                result.used = i;
                return result;
            }

            appendCharacter (out, c);
        }

        if (size % 4 != 0)
            appendCodePoint (out, replacementCharacter);

        result.used = size;
        return result;
    }

    //==============================================================================
    /** True for a byte that, as a character of its own, is text: tab, line feed, form
        feed, carriage return, or printable in ASCII or Latin-1. */
    bool isTextCharacter (unsigned char b)
    {
        return b == '\t' || b == '\n' || b == '\f' || b == '\r'
                || (b >= 0x20 && b < 0x7F) || b >= 0xA0;
    }

    /** How many bytes of a file's start tell whether it is UTF-16 without a mark. */
    constexpr size_t utf16SampleSize = 4096;

    enum class Utf16Guess { none, littleEndian, bigEndian };

    /** UTF-16 written without a byte order mark, told by the NUL bytes of its first
        two-byte units: in more than half of them one byte is NUL and the other a text
        character (as in the ASCII and Latin-1 characters of UTF-16), the NUL second in
        little endian and first in big endian; units with a NUL on the other side and a
        byte that is not NUL (a character such as U+4E00) number at most one in eight of those. */
    Utf16Guess guessUtf16WithoutMark (const unsigned char* bytes, size_t size)
    {
        const size_t units = std::min (size, utf16SampleSize) / 2;
        size_t little = 0, big = 0, nulFirst = 0, nulSecond = 0;

        for (size_t i = 0; i < units; ++i)
        {
            const auto first = bytes[2 * i], second = bytes[2 * i + 1];

            if (first != 0 && second == 0)
            {
                ++nulSecond;

                if (isTextCharacter (first))
                    ++little;
            }
            else if (first == 0 && second != 0)
            {
                ++nulFirst;

                if (isTextCharacter (second))
                    ++big;
            }
        }

        if (2 * little > units && 8 * nulFirst <= little)
            return Utf16Guess::littleEndian;

        if (2 * big > units && 8 * nulSecond <= big)
            return Utf16Guess::bigEndian;

        return Utf16Guess::none;
    }

    //==============================================================================
    /** A byte that no text written in an 8-bit encoding holds: NUL and the C0 controls
        other than tab, line feed, vertical tab, form feed, carriage return, SUB (the end
        mark of old DOS files) and ESC (terminal colours). UTF-16 of most scripts other
        than Latin has them in every character (U+0410 is 10 04) or in many. */
    bool isForeignControl (unsigned char b)
    {
        return b < 0x20 && b != '\t' && b != '\n' && b != 0x0B && b != '\f' && b != '\r' && b != 0x1A && b != 0x1B;
    }

    /** True for a character of the blocks that texts are written in: Latin, Greek,
        Cyrillic, Armenian, Hebrew, Arabic, the scripts of India, Thai, Lao, Georgian,
        Hangul, CJK with kana, punctuation, currency, letter-like and musical symbols and
        dingbats, full-width forms. (ASCII is counted apart; every character beyond U+FFFF
        counts, emoji among them.) Private use, specials and rarely used blocks do not. */
    bool isScriptCharacter (std::uint32_t c)
    {
        return (c >= 0x00A0 && c <= 0x06FF) || (c >= 0x0900 && c <= 0x0EFF) || (c >= 0x10A0 && c <= 0x11FF)
            || (c >= 0x1E00 && c <= 0x206F) || (c >= 0x20A0 && c <= 0x20CF) || (c >= 0x2100 && c <= 0x214F)
            || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF)
            || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x10000;
    }

    /** How well the bytes read as UTF-16 in one byte order: -1 when they cannot be text
        that way (an odd length, a half of a pair alone, a control character other than tab,
        line feed, vertical tab, form feed and carriage return, a NUL character that more
        than NUL bytes follow, U+FFFE or U+FFFF, or more than one character in eight
        outside the blocks of isScriptCharacter and ASCII), else a score: 2 for each ASCII
        character, 1 for each other, and 1 more for each unit in the same block of 256 as
        the one before it (the characters of a script share their block: swapped, they
        scatter). */
    std::int64_t scoreAsUtf16 (const unsigned char* bytes, size_t size, bool bigEndian)
    {
        if (size == 0 || size % 2 != 0)
            return -1;

        const size_t units = size / 2;

        auto unitAt = [bytes, bigEndian] (size_t i) -> std::uint32_t
        {
            const auto first = bytes[2 * i], second = bytes[2 * i + 1];
            return bigEndian ? (std::uint32_t) (first << 8 | second) : (std::uint32_t) (second << 8 | first);
        };

        std::int64_t score = 0;
        size_t characters = 0, outside = 0;
        std::uint32_t previousBlock = 0x10000;  // none

        for (size_t i = 0; i < units; ++i)
        {
            auto c = unitAt (i);

            if (c == 0)
            {
                for (size_t rest = 2 * i; rest < size; ++rest)
                    if (bytes[rest] != 0)
                        return -1;

                break;
            }

            if (c >= 0xD800 && c <= 0xDFFF)
            {
                const auto low = i + 1 < units ? unitAt (i + 1) : 0u;

                if (c >= 0xDC00 || low < 0xDC00 || low > 0xDFFF)
                    return -1;

                ++i;
                c = 0x10000;
            }

            if ((c < 0x20 && ! (c >= '\t' && c <= '\r')) || (c >= 0x7F && c < 0xA0) || c == 0xFFFE || c == 0xFFFF)
                return -1;

            ++characters;

            if (c < 0x80)
                score += 2;
            else if (isScriptCharacter (c))
                score += 1;
            else
                ++outside;

            if ((c >> 8) == previousBlock)
                ++score;

            previousBlock = c >> 8;
        }

        if (characters == 0 || 8 * outside > characters)
            return -1;

        return score;
    }

    /** UTF-16 without a byte order mark that the NUL bytes of Latin text do not tell.
        Looked for only in bytes of which one in 64 or more is a byte that no 8-bit text
        holds (isForeignControl), and not in bytes that are UTF-8 with characters beyond
        ASCII, nor when more than three in four bytes are printable ASCII (8-bit text
        with stray control bytes: as UTF-16, pairs of letters are CJK characters), nor
        when the last byte is a line feed after another byte than NUL (as 8-bit text
        ends, where UTF-16 ends in 0A 00 or 00 0A). Of the byte orders that read as text
        (scoreAsUtf16), the one with the higher score; little endian when even. */
    Utf16Guess guessUtf16OfOtherScripts (const unsigned char* bytes, size_t size)
    {
        const auto controls = (size_t) std::count_if (bytes, bytes + size, isForeignControl);

        if (controls == 0 || 64 * controls < size)
            return Utf16Guess::none;

        if (properPrefixLength (bytes, size) == size && std::any_of (bytes, bytes + size, [] (unsigned char b) { return b >= 0x80; }))
            return Utf16Guess::none;

        const auto printable = (size_t) std::count_if (bytes, bytes + size, [] (unsigned char b)
        {
            return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
        });

        if (4 * printable > 3 * size)
            return Utf16Guess::none;

        if (size >= 2 && bytes[size - 1] == '\n' && bytes[size - 2] != 0)
            return Utf16Guess::none;

        const auto little = scoreAsUtf16 (bytes, size, false);
        const auto big = scoreAsUtf16 (bytes, size, true);

        if (little < 0 && big < 0)
            return Utf16Guess::none;

        return little >= big ? Utf16Guess::littleEndian : Utf16Guess::bigEndian;
    }

    /** True when a text read holds so many control characters that no text holds (one
        byte of its UTF-8 in 64, and at least one) that its bytes are no text in an
        encoding the reader knows. */
    bool holdsForeignControls (const std::string& text)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());
        const auto count = (size_t) std::count_if (bytes, bytes + text.size(), isForeignControl);
        return count > 0 && 64 * count >= text.size();
    }

    //==============================================================================
    /** The bytes at or above 0x80 of a text: those inside UTF-8 sequences (legal ones,
        and halves of UTF-16 pairs each written as a sequence of its own) and those that
        start none. */
    struct HighBytes
    {
        size_t inSequences = 0, stray = 0;
    };

    HighBytes countHighBytes (const unsigned char* bytes, size_t size)
    {
        HighBytes count;

        for (size_t offset = 0; offset < size;)
        {
            if (bytes[offset] < 0x80)
            {
                ++offset;
                continue;
            }

            const auto step = stepAt (bytes + offset, size - offset);

            if (step.kind == Kind::end)
                break;

            if (step.kind == Kind::bad)
                ++count.stray;
            else
                count.inSequences += step.length;

            offset += step.length;
        }

        return count;
    }

    /** UTF-8 with stray bytes: every UTF-8 sequence kept, a pair of halves joined, a lone
        half U+FFFD, and each byte that starts no sequence its Windows-1252 character. */
    std::string utf8WithStrayBytes (const unsigned char* bytes, size_t size)
    {
        std::string out;
        out.reserve (size + size / 2);

        for (size_t offset = 0; offset < size;)
        {
            const auto step = stepAt (bytes + offset, size - offset);

            switch (step.kind)
            {
                case Kind::end:      return out;
                case Kind::legal:    out.append ((const char*) bytes + offset, step.length); break;
                case Kind::pair:     appendCodePoint (out, step.codePoint); break;
                case Kind::loneHalf: appendCodePoint (out, replacementCharacter); break;
                case Kind::bad:      appendCodePoint (out, windows1252Character (bytes[offset])); break;
            }

            offset += step.length;
        }

        return out;
    }

    /** A text of 8-bit bytes, which end at the first NUL byte. */
    Decoded utf8FromBytes (const unsigned char* bytes, size_t size, bool markedAsUtf8)
    {
        Decoded result;
        const auto* nul = static_cast<const unsigned char*> (std::memchr (bytes, 0, size));
        result.used = nul != nullptr ? (size_t) (nul - bytes) : size;

        const auto count = countHighBytes (bytes, result.used);

        if (count.stray == 0)
            result.text = dvProperUtf8 ((const char*) bytes, result.used);
        else if (markedAsUtf8 || count.inSequences > count.stray)
            result.text = utf8WithStrayBytes (bytes, result.used);
        else
            result.text = utf8FromWindows1252 (bytes, result.used);

        return result;
    }

    bool startsWith (const unsigned char* bytes, size_t size, std::initializer_list<unsigned char> start)
    {
        return size >= start.size() && std::equal (start.begin(), start.end(), bytes);
    }
}

//==============================================================================
bool dvIsProperUtf8 (const char* bytes, size_t size)
{
    return bytes == nullptr || properPrefixLength ((const unsigned char*) bytes, size) == size;
}

bool dvIsWholeUtf8Text (const char* text, size_t size)
{
    if (text == nullptr)
        return true;

    const auto* bytes = (const unsigned char*) text;

    for (size_t offset = properPrefixLength (bytes, size); offset < size;)
    {
        const auto step = stepAt (bytes + offset, size - offset);

        if (step.kind != Kind::legal && step.kind != Kind::pair)
            return false;

        offset += step.length;
    }

    return true;
}

std::string dvProperUtf8 (const char* text, size_t size)
{
    if (text == nullptr)
        return {};

    const auto* bytes = (const unsigned char*) text;
    auto offset = properPrefixLength (bytes, size);

    std::string out (text, offset);

    while (offset < size)
    {
        const auto step = stepAt (bytes + offset, size - offset);

        switch (step.kind)
        {
            case Kind::end:      return out;
            case Kind::legal:    out.append (text + offset, step.length); break;
            case Kind::pair:     appendCodePoint (out, step.codePoint); break;
            case Kind::loneHalf:
            case Kind::bad:      appendCodePoint (out, replacementCharacter); break;
        }

        offset += step.length;
    }

    return out;
}

juce::String dvJuceStringFromUtf8 (const char* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};

    if (dvIsProperUtf8 (bytes, size))
        return juce::String::fromUTF8 (bytes, (int) size);

    const auto clean = dvProperUtf8 (bytes, size);
    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

juce::String dvJuceStringFromUtf8 (const char* text)
{
    return text == nullptr ? juce::String() : dvJuceStringFromUtf8 (text, std::strlen (text));
}

bool dvIsProperUnicode (const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    return dvIsProperUtf8 (bytes, std::strlen (bytes));
}

juce::String dvProperUnicode (const juce::String& text)
{
    // (its bytes counted as they stand: JUCE's own count decodes them first)
    const char* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);

    if (dvIsProperUtf8 (bytes, size))
        return text;

    const auto clean = dvProperUtf8 (bytes, size);
    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

namespace
{
    DvFileText notRecognised()
    {
        DvFileText result;
        result.recognised = false;
        return result;
    }
}

DvFileText dvReadTextFileData (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    size_t start = 0;
    Decoded decoded;

    // UTF-32 LE's mark starts as UTF-16 LE's does: it is looked for first. (Read as
    // UTF-16, such a file would be a mark and a NUL, and give no text at all.)
    if (startsWith (bytes, size, { 0xFF, 0xFE, 0x00, 0x00 }) || startsWith (bytes, size, { 0x00, 0x00, 0xFE, 0xFF }))
    {
        start = 4;
        decoded = utf8FromUtf32 (bytes + start, size - start, bytes[0] == 0x00);
    }
    else if (startsWith (bytes, size, { 0xFF, 0xFE }) || startsWith (bytes, size, { 0xFE, 0xFF }))
    {
        start = 2;
        decoded = utf8FromUtf16 (bytes + start, size - start, bytes[0] == 0xFE);
    }
    else if (startsWith (bytes, size, { 0xEF, 0xBB, 0xBF }))
    {
        start = 3;
        decoded = utf8FromBytes (bytes + start, size - start, true);
    }
    else
    {
        auto guess = guessUtf16WithoutMark (bytes, size);

        if (guess == Utf16Guess::none)
            guess = guessUtf16OfOtherScripts (bytes, size);

        switch (guess)
        {
            case Utf16Guess::littleEndian:  decoded = utf8FromUtf16 (bytes, size, false); break;
            case Utf16Guess::bigEndian:     decoded = utf8FromUtf16 (bytes, size, true); break;
            case Utf16Guess::none:          decoded = utf8FromBytes (bytes, size, false); break;
        }
    }

    if (holdsForeignControls (decoded.text))
        return notRecognised();

    DvFileText result;
    result.text = juce::String::fromUTF8 (decoded.text.data(), (int) decoded.text.size());

    const auto* rest = bytes + start + decoded.used;
    const auto* end = bytes + size;
    result.whole = std::all_of (rest, end, [] (unsigned char b) { return b == 0; });
    return result;
}

juce::String dvTextFromFileData (const void* data, size_t size)
{
    return dvReadTextFileData (data, size).text;
}

//==============================================================================
std::string dvClipboardText (DvClipboardKind kind, const char* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};

    const auto* data = (const unsigned char*) bytes;

    // (the bytes a text file marked as UTF-8 holds after its mark, and those of a file in Windows-1252)
    switch (kind)
    {
        case DvClipboardKind::utf8:     return utf8FromBytes (data, size, true).text;
        case DvClipboardKind::latin1:   return utf8FromWindows1252 (data, size);
        case DvClipboardKind::none:     break;
    }

    return {};
}

//==============================================================================
juce::String dvStringToJuceString (const DvString& s)
{
    return dvJuceStringFromUtf8 (s.getCString());
}

DvString juceStringToDvString (const juce::String& s)
{
    const char* bytes = s.toRawUTF8();
    const auto size = std::strlen (bytes);

    if (dvIsProperUtf8 (bytes, size))
        return DvString (bytes, (int) size);

    const auto clean = dvProperUtf8 (bytes, size);
    return DvString (clean.data(), (int) clean.size());
}
