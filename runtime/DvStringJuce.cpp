#include "DvStringJuce.h"
#include "DvUtf8.h"

#include <cstring>
#include <string>

namespace
{
    /** The length of the legal UTF-8 sequence that starts at p within the remaining
        bytes, or 0 when the byte at p starts none. */
    int legalSequenceAt (const char* p, int remaining)
    {
        const int length = dvUtf8SequenceLength (p);

        if (length < 1 || length > 4 || length > remaining)
            return 0;

        return dvIsLegalUtf8 (p, length) ? length : 0;
    }
}

//==============================================================================
juce::String dvStringToJuceString (const DvString& s)
{
    // JUCE trusts every juce::String to hold valid UTF-8 and walks it without bounds,
    // while our texts come from files and pastes. Anything that is not a legal sequence
    // becomes U+FFFD, one per byte, before JUCE sees it.
    const char* text = s.getCString();
    const int length = (int) std::strlen (text);

    int offset = 0;

    while (offset < length)
    {
        const int step = legalSequenceAt (text + offset, length - offset);

        if (step == 0)
            break;

        offset += step;
    }

    if (offset == length)
        return juce::String::fromUTF8 (text, length);

    std::string clean (text, (size_t) offset);
    clean.reserve ((size_t) length + 16);

    while (offset < length)
    {
        const int step = legalSequenceAt (text + offset, length - offset);

        if (step == 0)
        {
            clean += "\xEF\xBF\xBD";
            ++offset;
        }
        else
        {
            clean.append (text + offset, (size_t) step);
            offset += step;
        }
    }

    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

DvString juceStringToDvString (const juce::String& s)
{
    return DvString (s.toRawUTF8());
}
