#include "Markup.h"

#include <climits>
#include <cstring>
#include <string>

namespace
{
    /** The first character at or after start (offsets into text) whose first byte is c,
        looking only within length and before a terminator; -1 when there is none. */
    int findCharWithin (const char* text, int start, int length, char c)
    {
        for (int offset = start; offset < length && text[offset] != 0;
             offset += dvUtf8StepLengthWithin (text + offset, length - offset))
        {
            if (text[offset] == c)
                return offset;
        }

        return -1;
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

    // The end of the start tag: the first ">" after its opening byte.
    const int tagEnd = findCharWithin (text, dvUtf8StepLengthWithin (text, length), length, '>');

    if (tagEnd < 0)
        return nullptr;

    const char* found = dvUtf8Find (text, tagEnd, pattern, patternLength);

    if (found == nullptr)
        return nullptr;

    const int valueStart = static_cast<int> (found - text) + patternLength;
    const int quote = findCharWithin (text, valueStart, length, '"');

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

    const char* start = dvUtf8Find (text, length, opening.c_str(), static_cast<int> (opening.size()));

    if (start == nullptr)
    {
        element.clear();
        return -1;
    }

    const char* rest = start + opening.size();
    const int restLength = length - static_cast<int> (rest - text);
    const char* end = dvUtf8Find (rest, restLength, closing.c_str(), static_cast<int> (closing.size()));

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

    for (int offset = 0; offset < length && text[offset] != 0;)
    {
        if (text[offset] == '&')
        {
            const Entity* match = nullptr;

            for (const auto& entity : entities)
            {
                if (length - offset >= entity.length
                     && dvStrnicmp (text + offset, entity.name, entity.length) == 0)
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

        const int step = dvUtf8StepLengthWithin (text + offset, length - offset);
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

        const int step = dvUtf8StepLength (p);
        result.append (p, static_cast<std::size_t> (step));
        p += step;
    }

    // A text so large that its encoded form would not fit a DvString's length.
    if (result.size() > static_cast<std::size_t> (INT_MAX - 1))
        return {};

    return DvString (result.data(), static_cast<int> (result.size()));
}
