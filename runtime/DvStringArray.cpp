/*
 * Holds an ordered vector of DvString. get turns an out-of-range index into element 0, and first
 * adds one empty element if the array is empty. insert clamps its position into range. addTokens
 * decodes the separators once, then walks the text one UTF-8 character at a time, building each
 * token in a std::string before adding it.
 */
#include "DvStringArray.h"

#include <string>
#include <utility>

//==============================================================================
DvStringArray::DvStringArray (int n)
{
    if (n > 0)
        strings.resize (static_cast<std::size_t> (n));
}

DvStringArray::~DvStringArray() = default;

int DvStringArray::size() const noexcept
{
    return static_cast<int> (strings.size());
}

DvString& DvStringArray::get (int index)
{
    // get must return a reference, so on an empty array it adds the element, and the size becomes
    // 1.
    if (strings.empty())
        strings.emplace_back();

    // With size 3, an index of 5 or -1 yields element 0.
    if (index < 0 || index >= size())
        index = 0;

    return strings[static_cast<std::size_t> (index)];
}

void DvStringArray::insert (int index, const DvString& s)
{
    if (index < 0)
        index = 0;

    // With size 2, an index of 7 becomes 2, which appends.
    if (index > size())
        index = size();

    strings.insert (strings.begin() + index, s);
}

void DvStringArray::insert (int index, DvString&& s)
{
    if (index < 0)
        index = 0;

    if (index > size())
        index = size();

    strings.insert (strings.begin() + index, std::move (s));
}

void DvStringArray::clear()
{
    strings.clear();
}

int DvStringArray::addTokens (const DvString& text, const DvString& separators)
{
    // The separators are decoded once; bytes that do not decode never separate.
    std::vector<std::uint32_t> separatorCodes;

    for (const char* p = separators.getCString(); *p != 0;)
    {
        int length = 0;
        const std::uint32_t code = dvUtf8DecodeChar (p, &length);

        if (code == 0)
        {
            // Moving one byte keeps the walk from stalling on an undecodable byte.
            ++p;
            continue;
        }

        separatorCodes.push_back (code);
        p += length;
    }

    auto isSeparator = [&separatorCodes] (std::uint32_t code)
    {
        for (auto s : separatorCodes)
            if (s == code)
                return true;

        return false;
    };

    // A token is gathered in a growing buffer and becomes a DvString once, so a long
    // token costs linear time.
    std::string token;

    auto flushToken = [this, &token]
    {
        if (! token.empty())
        {
            strings.emplace_back (token.data(), static_cast<int> (token.size()));
            token.clear();
        }
    };

    // The copy keeps the walked bytes apart from the array that flushToken grows, since text may
    // be one of its elements.
    const DvString copy (text);

    for (const char* p = copy.getCString(); *p != 0;)
    {
        int length = 0;
        const std::uint32_t code = dvUtf8DecodeChar (p, &length);

        if (code == 0)
        {
            // Not decodable: dropped, and the walk moves on by one byte.
            ++p;
            continue;
        }

        if (isSeparator (code))
            flushToken();
        else
            token.append (p, static_cast<std::size_t> (length));

        p += length;
    }

    // The text need not end with a separator: "a,b" split at "," adds "a" at the comma and "b"
    // here.
    flushToken();
    return size();
}
