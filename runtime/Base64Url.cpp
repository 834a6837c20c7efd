#include "Base64Url.h"

#include <cstdint>

namespace
{
    const char encodingAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

    /** The value of an accepted character, or -1: the base64url alphabet plus "+" and
        "/" of the standard alphabet, read as "-" and "_". */
    int decodedValue (unsigned char c)
    {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '-' || c == '+') return 62;
        if (c == '_' || c == '/') return 63;
        return -1;
    }
}

//==============================================================================
std::string dvBase64UrlEncode (const std::string& bytes, bool continuationBackslash, bool wrapLines)
{
    const std::size_t size = bytes.size();
    const std::size_t groups = (size + 2) / 3;

    std::string result;
    result.reserve (groups * 4 + (wrapLines ? (groups / 19 + 1) * 3 : 0));

    std::size_t produced = 0;

    for (std::size_t g = 0; g < groups; ++g)
    {
        if (wrapLines && g > 0 && produced % 76 == 0)
            result.append (continuationBackslash ? "\\\r\n" : "\r\n");

        const std::size_t i = g * 3;
        const std::uint32_t b0 = static_cast<unsigned char> (bytes[i]);
        const std::uint32_t b1 = i + 1 < size ? static_cast<unsigned char> (bytes[i + 1]) : 0u;
        const std::uint32_t b2 = i + 2 < size ? static_cast<unsigned char> (bytes[i + 2]) : 0u;
        const std::uint32_t value = (b0 << 16) | (b1 << 8) | b2;

        // A group that holds only 1 or 2 real bytes gives 2 or 3 characters.
        const std::size_t realBytes = size - i < 3 ? size - i : 3;
        const int characters = static_cast<int> (realBytes) + 1;

        for (int c = 0; c < characters; ++c)
            result.push_back (encodingAlphabet[(value >> (18 - 6 * c)) & 0x3F]);

        produced += 4;
    }

    return result;
}

std::string dvBase64UrlDecode (const std::string& text)
{
    std::string result;
    result.reserve (text.size() / 4 * 3 + 3);

    std::uint32_t value = 0;
    int kept = 0;

    for (const char ch : text)
    {
        const int v = decodedValue (static_cast<unsigned char> (ch));

        if (v < 0)
            continue;

        value = (value << 6) | static_cast<std::uint32_t> (v);

        if (++kept == 4)
        {
            result.push_back (static_cast<char> ((value >> 16) & 0xFF));
            result.push_back (static_cast<char> ((value >> 8) & 0xFF));
            result.push_back (static_cast<char> (value & 0xFF));
            value = 0;
            kept = 0;
        }
    }

    // A final group of 2 or 3 characters; the bits beyond the last whole byte are
    // ignored. A lone character (kept == 1) cannot make a byte and is dropped.
    if (kept == 2)
    {
        result.push_back (static_cast<char> ((value >> 4) & 0xFF));
    }
    else if (kept == 3)
    {
        result.push_back (static_cast<char> ((value >> 10) & 0xFF));
        result.push_back (static_cast<char> ((value >> 2) & 0xFF));
    }

    return result;
}
