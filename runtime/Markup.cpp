#include "Markup.h"

#include <climits>
#include <cstring>
#include <string>

namespace
{
    /** The length of the character at p: its first byte and the continuation bytes that
        follow it, at most as many as the first byte announces and never more than limit
        (at least 1). Only continuation bytes are taken, so a damaged sequence never takes
        in a quote, a "<", a ">", an ampersand or the terminator that follows it; for valid
        UTF-8 this is the announced length. */
    int characterLength (const char* p, int limit)
    {
        const int announced = dvUtf8SequenceLength (p);
        int length = 1;

        while (length < announced && length < limit
                && (static_cast<unsigned char> (p[length]) & 0xC0) == 0x80)
            ++length;

        return length;
    }

    /** The step from offset to the next character. A character that the length cuts
        ends at the length; beyond it, characters run to the terminator. */
    int stepAt (const char* text, int offset, int length)
    {
        return characterLength (text + offset, offset < length ? length - offset : INT_MAX);
    }

    /** The first character at or after start whose first byte is c, looking up to the
        terminator whatever the length; -1 when there is none. */
    int findCharBeforeTerminator (const char* text, int start, int length, char c)
    {
        for (int offset = start; text[offset] != 0; offset += stepAt (text, offset, length))
        {
            if (text[offset] == c)
                return offset;

            if (offset > INT_MAX - 8)   // a text beyond the range of the offsets
                break;
        }

        return -1;
    }

    /** The first character start within the first length bytes where the pattern
        matches (ASCII case ignored) wholly inside them, or null. */
    const char* findPatternWithin (const char* text, int length, const char* pattern, int patternLength)
    {
        if (patternLength < 0)
            return nullptr;

        for (int offset = 0; length - offset >= patternLength; offset += stepAt (text, offset, length))
        {
            if (dvStrnicmp (text + offset, pattern, patternLength) == 0)
                return text + offset;

            if (offset == length)
                break;
        }

        return nullptr;
    }

    struct Entity
    {
        const char* name;
        int length;
        char character;
    };

    const Entity entities[] =
    {
        { "&amp;",  5, '&'  },
        { "&lt;",   4, '<'  },
        { "&gt;",   4, '>'  },
        { "&quot;", 6, '"'  },
        { "&apos;", 6, '\'' }
    };
}

//==============================================================================
const char* dvFindTagAttribute (const char* text, int length,
                                const char* pattern, int patternLength,
                                int* valueLength)
{
    if (text == nullptr || pattern == nullptr || length <= 0 || patternLength < 0)
        return nullptr;

    // The end of the start tag: the first ">" after its opening byte, wherever it lies
    // before the terminator. The pattern must stand wholly before it and within the length.
    const int tagEnd = findCharBeforeTerminator (text, stepAt (text, 0, length), length, '>');

    if (tagEnd < 0)
        return nullptr;

    const char* found = findPatternWithin (text, tagEnd < length ? tagEnd : length, pattern, patternLength);

    if (found == nullptr)
        return nullptr;

    // The value runs to the next double quote, which may lie beyond the length.
    const int valueStart = static_cast<int> (found - text) + patternLength;
    const int quote = findCharBeforeTerminator (text, valueStart, length, '"');

    if (quote < 0)
        return nullptr;

    if (valueLength != nullptr)
        *valueLength = quote - valueStart;

    return text + valueStart;
}

int dvExtractElement (const char* text, int length, const char* tagName, DvString& element)
{
    if (text == nullptr || tagName == nullptr || length <= 0)
    {
        element.clear();
        return -1;
    }

    const std::string opening = std::string ("<") + tagName;
    const std::string closing = std::string ("</") + tagName + ">";

    const char* start = findPatternWithin (text, length, opening.c_str(), static_cast<int> (opening.size()));

    if (start == nullptr)
    {
        element.clear();
        return -1;
    }

    const char* rest = start + opening.size();
    const int restLength = length - static_cast<int> (rest - text);
    const char* end = findPatternWithin (rest, restLength, closing.c_str(), static_cast<int> (closing.size()));

    if (end == nullptr)
    {
        element.clear();
        return -1;
    }

    end += closing.size();
    element.set (start, static_cast<int> (end - start));
    return static_cast<int> (start - text);
}

DvString dvXmlDecodeEntities (const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return {};

    std::string result;
    result.reserve (static_cast<std::size_t> (length));

    // The walk stops once the bytes consumed reach the length. An entity that starts
    // within the length is consumed whole even when it reaches past it (the text is
    // terminated, and a mismatch at the terminator ends the comparison), while a
    // character cut by the length keeps only its bytes within it.
    for (int offset = 0; offset < length && text[offset] != 0;)
    {
        if (text[offset] == '&')
        {
            const Entity* match = nullptr;

            for (const auto& entity : entities)
            {
                if (dvStrnicmp (text + offset, entity.name, entity.length) == 0)
                {
                    match = &entity;
                    break;
                }
            }

            if (match != nullptr)
            {
                result.push_back (match->character);
                offset += match->length;
            }
            else
            {
                result.push_back ('&');
                ++offset;
            }

            continue;
        }

        const int step = stepAt (text, offset, length);
        result.append (text + offset, static_cast<std::size_t> (step));
        offset += step;
    }

    return DvString (result.data(), static_cast<int> (result.size()));
}

DvString dvXmlEncodeEntities (const char* text)
{
    if (text == nullptr)
        return {};

    std::string result;
    result.reserve (std::strlen (text));

    for (const char* p = text; *p != 0;)
    {
        switch (*p)
        {
            case '"':   result.append ("&quot;"); ++p; continue;
            case '&':   result.append ("&amp;");  ++p; continue;
            case '\'':  result.append ("&apos;"); ++p; continue;
            case '<':   result.append ("&lt;");   ++p; continue;
            case '>':   result.append ("&gt;");   ++p; continue;
            default:    break;
        }

        // A damaged character never takes in a special character after it, which is
        // then escaped like any other.
        const int step = characterLength (p, INT_MAX);
        result.append (p, static_cast<std::size_t> (step));
        p += step;
    }

    // A text so large that its encoded form would not fit a DvString's length.
    if (result.size() > static_cast<std::size_t> (INT_MAX - 1))
        return {};

    return DvString (result.data(), static_cast<int> (result.size()));
}
