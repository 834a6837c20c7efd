#include "DvStringJuce.h"
#include "DvUtf8.h"

#include <cstdint>
#include <cstring>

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
                appendCodePoint (out, b < 0xA0 ? windows1252High[b - 0x80] : (std::uint32_t) b);
        }

        return out;
    }

    std::string utf8FromUtf16 (const unsigned char* bytes, size_t size, bool bigEndian)
    {
        const size_t units = size / 2;

        auto unitAt = [bytes, bigEndian] (size_t i) -> std::uint32_t
        {
            const auto first = bytes[2 * i], second = bytes[2 * i + 1];
            return bigEndian ? (std::uint32_t) (first << 8 | second) : (std::uint32_t) (second << 8 | first);
        };

        std::string out;
        out.reserve (size + size / 2);

        for (size_t i = 0; i < units; ++i)
        {
            auto c = unitAt (i);

            if (c == 0)
                return out;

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

        return out;
    }

    /** True when nothing in the bytes, up to a NUL, is other than UTF-8 or halves of
        UTF-16 pairs written as UTF-8 sequences. */
    bool isUtf8Text (const unsigned char* bytes, size_t size)
    {
        size_t offset = 0;

        while (offset < size)
        {
            const auto step = stepAt (bytes + offset, size - offset);

            if (step.kind == Kind::end)
                return true;

            if (step.kind == Kind::bad)
                return false;

            offset += step.length;
        }

        return true;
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

juce::String dvTextFromFileData (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);

    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    {
        const auto text = utf8FromUtf16 (bytes + 2, size - 2, bytes[0] == 0xFE);
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        bytes += 3;
        size -= 3;
    }

    if (isUtf8Text (bytes, size))
        return dvJuceStringFromUtf8 ((const char*) bytes, size);

    const auto text = utf8FromWindows1252 (bytes, size);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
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
