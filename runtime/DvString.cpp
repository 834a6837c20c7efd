/*
 * Keeps a NUL-terminated UTF-8 byte buffer, its byte length and a cached character count, where -1
 * means not counted yet. Each change builds a new buffer and hands it to adopt, which frees the
 * old one only afterwards, so sources that point into the string's own text stay readable.
 * Moved-from strings share one static empty buffer that releaseText never frees. indexOf and
 * substring work in bytes, while getCharAt and length count characters.
 */
#include "DvString.h"

#include "DvMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    /** The buffer of every moved-from string: empty, shared, never written and never
        released, so a move needs no allocation and cannot fail. */
    char movedFromText[1] = { 0 };

    char* allocateText (int byteLength)
    {
        // One byte more than the length, for the terminator; allocateText(0) gives a one-byte
        // buffer.
        return static_cast<char*> (dvMalloc (static_cast<std::size_t> (byteLength) + 1));
    }

    /** The trimming set: the C library's isspace in the C locale. */
    inline bool isTrimmable (char c)
    {
        // Matches space, tab, newline, vertical tab, form feed and carriage return.
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    }

    inline unsigned char foldAscii (unsigned char c, bool upper)
    {
        // Only ASCII letters change, so the byte length and character count stay valid.
        if (upper)
            return (c >= 'a' && c <= 'z') ? static_cast<unsigned char> (c - 32) : c;

        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char> (c + 32) : c;
    }
}

//==============================================================================
DvString::DvString()
{
    makeEmpty();
}

DvString::DvString (const char* source)
{
    if (source == nullptr)
    {
        makeEmpty();
        return;
    }

    const int len = dvStrlen (source);
    text = allocateText (len);
    std::memcpy (text, source, static_cast<std::size_t> (len) + 1);
    byteLength = len;
    // -1 leaves the character count to length().
    characterCount = -1;
}

DvString::DvString (const char* bytes, int len)
{
    if (bytes == nullptr || len <= 0)
    {
        makeEmpty();
        return;
    }

    // As dvStrncpy: the bytes up to an early terminator, then zeros.
    const auto* terminator = static_cast<const char*> (std::memchr (bytes, 0, static_cast<std::size_t> (len)));
    // Example: the bytes "ab", NUL, "cd" with len 5 give "ab" followed by three zero bytes, and
    // byteLength stays 5 though the C string reads "ab".
    const auto copied = terminator != nullptr ? static_cast<std::size_t> (terminator - bytes) : static_cast<std::size_t> (len);

    text = allocateText (len);
    std::memcpy (text, bytes, copied);
    std::memset (text + copied, 0, static_cast<std::size_t> (len) - copied + 1);
    byteLength = len;
    characterCount = -1;
}

DvString::DvString (const DvString& other)
{
    // Copies byteLength + 1 bytes so any embedded zeros and the terminator come along, and the
    // count cache is kept.
    text = allocateText (other.byteLength);
    std::memcpy (text, other.text, static_cast<std::size_t> (other.byteLength) + 1);
    byteLength = other.byteLength;
    characterCount = other.characterCount;
}

DvString::DvString (DvString&& other) noexcept
    : text (other.text),
      byteLength (other.byteLength),
      characterCount (other.characterCount)
{
    // other stays usable and destructible; its next set or append replaces the shared empty buffer
    // without freeing it.
    other.becomeMovedFrom();
}

DvString::DvString (int codePoint)
{
    char encoded[4];
    const char* end = dvUtf8Encode (static_cast<std::uint32_t> (codePoint), encoded);
    const int len = static_cast<int> (end - encoded);

    // When dvUtf8Encode writes nothing, the result is an empty string.
    if (len == 0)
    {
        makeEmpty();
        return;
    }

    text = allocateText (len);
    std::memcpy (text, encoded, static_cast<std::size_t> (len));
    text[len] = 0;
    byteLength = len;
    characterCount = 1;
}

DvString::~DvString()
{
    releaseText();
}

DvString& DvString::operator= (const DvString& other)
{
    // set recopies the bytes, so the character count becomes unknown again.
    if (this != &other)
        set (other.text, other.byteLength);

    return *this;
}

DvString& DvString::operator= (DvString&& other) noexcept
{
    if (this != &other)
    {
        // Self-move is skipped because releaseText would free the very buffer being taken.
        releaseText();
        text = other.text;
        byteLength = other.byteLength;
        characterCount = other.characterCount;
        other.becomeMovedFrom();
    }

    return *this;
}

DvString& DvString::operator= (const char* source)
{
    set (source);
    return *this;
}

//==============================================================================
void DvString::makeEmpty()
{
    text = allocateText (0);
    text[0] = 0;
    byteLength = 0;
    characterCount = 0;
}

void DvString::releaseText() noexcept
{
    // The shared moved-from buffer is the only buffer left unfreed.
    if (text != movedFromText)
        dvFree (text);
}

void DvString::becomeMovedFrom() noexcept
{
    text = movedFromText;
    byteLength = 0;
    characterCount = 0;
}

void DvString::adopt (char* newText, int newByteLength)
{
    releaseText();
    text = newText;
    byteLength = newByteLength;
    // New text makes the count unknown; clear, which knows it, sets it afterwards.
    characterCount = -1;
}

const char* DvString::set (const char* source)
{
    if (source == nullptr)
    {
        clear();
        return text;
    }

    return set (source, dvStrlen (source));
}

const char* DvString::set (const char* bytes, int len)
{
    if (bytes == nullptr || len < 0)
    {
        clear();
        return text;
    }

    // The new buffer is filled before adopt frees the old one, so a source that points into text
    // is still readable while it is copied.
    char* newText = allocateText (len);
    std::memcpy (newText, bytes, static_cast<std::size_t> (len));
    newText[len] = 0;
    adopt (newText, len);
    return text;
}

void DvString::clear()
{
    char* newText = allocateText (0);
    newText[0] = 0;
    adopt (newText, 0);
    characterCount = 0;
}

void DvString::setChar (char c)
{
    // A zero char gives length 0, hence an empty string rather than an embedded terminator.
    set (&c, c == 0 ? 0 : 1);
}

void DvString::setInt (int value)
{
    // 16 bytes hold any 32-bit int; -2147483648 takes 11 characters plus the NUL.
    char digits[16];
    const int len = std::snprintf (digits, sizeof (digits), "%d", value);
    set (digits, len);
}

void DvString::setFirstChars (const char* source, int n)
{
    if (source == nullptr)
    {
        clear();
        return;
    }

    // The byte count for the first n characters comes from dvUtf8ByteLength.
    set (source, dvUtf8ByteLength (source, n));
}

//==============================================================================
const char* DvString::append (const char* source)
{
    if (source == nullptr || source[0] == 0)
        return text;

    return append (source, dvStrlen (source));
}

const char* DvString::append (const char* bytes, int len)
{
    if (bytes == nullptr || len <= 0)
        return text;

    // The old bytes are copied before adopt frees them, so appending a string to itself still
    // reads live bytes.
    char* newText = allocateText (byteLength + len);
    std::memcpy (newText, text, static_cast<std::size_t> (byteLength));

    // At most len bytes of the source, as dvStrncat takes them; a source shorter than
    // len leaves zeros behind it.
    dvStrncpy (newText + byteLength, bytes, len);
    newText[byteLength + len] = 0;
    adopt (newText, byteLength + len);
    return text;
}

DvString& DvString::operator+= (const DvString& other)
{
    append (other.text);
    return *this;
}

DvString& DvString::operator+= (const char* source)
{
    append (source);
    return *this;
}

DvString& DvString::appendChar (int codePoint)
{
    if (codePoint == 0)
        return *this;

    char encoded[4];
    const char* end = dvUtf8Encode (static_cast<std::uint32_t> (codePoint), encoded);
    append (encoded, static_cast<int> (end - encoded));
    return *this;
}

int DvString::printf (const char* formatString, ...)
{
    va_list args;
    va_start (args, formatString);
    const int result = formatText (false, formatString, args);
    va_end (args);
    return result;
}

int DvString::appendf (const char* formatString, ...)
{
    va_list args;
    va_start (args, formatString);
    const int result = formatText (true, formatString, args);
    va_end (args);
    return result;
}

int DvString::formatText (bool appending, const char* formatString, va_list args)
{
    std::size_t size = 30;
    char* buffer = static_cast<char*> (std::malloc (size));

    if (buffer == nullptr)
        return -1;

    for (;;)
    {
        va_list attempt;
        // Each attempt works on a copy, because vsnprintf consumes the list and args must serve
        // any retry.
        va_copy (attempt, args);
        const int r = std::vsnprintf (buffer, size, formatString, attempt);
        va_end (attempt);

        // Example: a 45-byte result fails in 30 bytes, r is 45, the buffer grows to 46 and the
        // second attempt fits.
        if (r >= 0 && static_cast<std::size_t> (r) < size)
        {
            if (appending)
                append (buffer, r);
            else
                set (buffer, r);

            std::free (buffer);
            return r;
        }

        const std::size_t newSize = r < 0 ? size * 2 : static_cast<std::size_t> (r) + 1;

        // A formatter that keeps failing (an encoding error, say) must not grow the
        // buffer without end.
        if (r < 0 && newSize > (static_cast<std::size_t> (1) << 30))
        {
            std::free (buffer);
            return -1;
        }

        char* grown = static_cast<char*> (std::realloc (buffer, newSize));

        if (grown == nullptr)
        {
            std::free (buffer);
            return -1;
        }

        buffer = grown;
        size = newSize;
    }
}

//==============================================================================
int DvString::length() const
{
    // Counted once, then cached in the mutable field until adopt marks the text changed.
    if (characterCount < 0)
        characterCount = dvUtf8Length (text);

    return characterCount;
}

std::uint32_t DvString::getCharAt (int index) const
{
    if (index < 0)
        return 0;

    int offset = 0;

    // Walks whole characters, bounded by byteLength and by the first zero byte; an index past the
    // end answers 0.
    for (int i = 0; offset < byteLength && text[offset] != 0; ++i)
    {
        if (i == index)
            return dvUtf8DecodeChar (text + offset, nullptr);

        offset += dvUtf8StepLengthWithin (text + offset, byteLength - offset);
    }

    return 0;
}

int DvString::indexOf (const char* s) const
{
    if (s == nullptr)
        return -1;

    const char* found = dvStrstr (text, s);
    // The answer is a byte offset, not a character index.
    return found == nullptr ? -1 : static_cast<int> (found - text);
}

int DvString::compare (const char* s) const
{
    // Null compares as the empty string.
    return dvStrcmp (text, s == nullptr ? "" : s);
}

bool DvString::equalsIgnoreCase (const DvString& other) const
{
    return dvStricmp (text, other.text) == 0;
}

const char* DvString::findLastChar (char c) const
{
    return dvUtf8FindLastChar (text, c);
}

//==============================================================================
DvString DvString::substring (int offset, int count) const
{
    // offset and count are bytes. Example: with byteLength 5, substring(3, 10) clamps count to 2
    // and returns bytes 3 and 4.
    if (offset < 0 || offset >= byteLength)
        return {};

    if (count > byteLength - offset)
        count = byteLength - offset;

    if (count <= 0)
        return {};

    return DvString (text + offset, count);
}

DvString DvString::trimmed() const
{
    const char* start = text;

    // Example: " \tab\n" yields "ab".
    while (*start != 0 && isTrimmable (*start))
        ++start;

    // One pass finds the end of the last character that is not single-byte whitespace.
    const char* end = start;

    for (const char* p = start; *p != 0;)
    {
        // ASCII bytes step by one; a multi-byte character always counts as content and is kept.
        const int step = static_cast<unsigned char> (*p) < 0x80 ? 1 : dvUtf8StepLength (p);

        if (step > 1 || ! isTrimmable (*p))
            end = p + step;

        p += step;
    }

    return DvString (start, static_cast<int> (end - start));
}

const char* DvString::replace (const DvString& find, const DvString& replacement)
{
    return replaceAll (find.text, replacement.text);
}

const char* DvString::replaceAll (const char* find, const char* replacement)
{
    return replaceMatches (find, replacement, false);
}

const char* DvString::replaceAllIgnoreCase (const char* find, const char* replacement)
{
    return replaceMatches (find, replacement, true);
}

const char* DvString::replaceMatches (const char* find, const char* replacement, bool ignoreCase)
{
    if (find == nullptr || find[0] == 0)
        return text;

    if (replacement == nullptr)
        replacement = "";

    // Without the bytes anywhere there is no match at a character start either.
    if (! ignoreCase && std::strstr (text, find) == nullptr)
        return text;

    const int findLength = dvStrlen (find);
    const int replacementLength = dvStrlen (replacement);

    auto matchesAt = [&] (const char* p)
    {
        return ignoreCase ? dvStrnicmp (p, find, findLength) == 0
                          : dvStrncmp (p, find, findLength) == 0;
    };

    // The first pass counts matches so the result is allocated once at its exact size. Matches are
    // tried only at character starts, since a miss advances one character and a hit skips the
    // whole match, so matches never overlap.
    long long matches = 0;

    for (const char* p = text; *p != 0;)
    {
        if (matchesAt (p))
        {
            ++matches;
            p += findLength;
        }
        else
        {
            p += dvUtf8StepLength (p);
        }
    }

    if (matches == 0)
        return text;

    const int textLength = dvStrlen (text);
    // Example: "aXaXa" with find "X" and replacement "yy" has 2 matches and needs 5 + 2 × (2 − 1)
    // = 7 bytes.
    const long long newLength = textLength + matches * (replacementLength - findLength);

    // A result above 0x7FFFFFF0 bytes leaves the text unchanged.
    if (newLength > 0x7FFFFFF0LL)
        return text;

    char* newText = allocateText (static_cast<int> (newLength));
    char* out = newText;

    // The second pass repeats the first pass's walk, so it meets the same matches that were
    // counted.
    for (const char* p = text; *p != 0;)
    {
        if (matchesAt (p))
        {
            std::memcpy (out, replacement, static_cast<std::size_t> (replacementLength));
            out += replacementLength;
            p += findLength;
        }
        else
        {
            const int step = dvUtf8StepLength (p);
            std::memcpy (out, p, static_cast<std::size_t> (step));
            out += step;
            p += step;
        }
    }

    *out = 0;
    adopt (newText, static_cast<int> (newLength));
    return text;
}

void DvString::replaceChar (char from, char to)
{
    if (from == to)
        return;

    for (char* p = dvUtf8FindChar (text, from); p != nullptr;)
    {
        // Step by the character as it was, so the new byte never changes the walk.
        const int step = dvUtf8StepLength (p);
        *p = to;

        if (to == 0)
            break;

        p = dvUtf8FindChar (p + step, from);
    }

    // Recomputed because a zero written as to cuts the C string short.
    byteLength = dvStrlen (text);
    characterCount = -1;
}

void DvString::toLowerCase()
{
    // Only ASCII bytes are folded, so the cached count stays correct.
    for (char* p = text; *p != 0; p += dvUtf8StepLength (p))
        *p = static_cast<char> (foldAscii (static_cast<unsigned char> (*p), false));
}

void DvString::toUpperCase()
{
    for (char* p = text; *p != 0; p += dvUtf8StepLength (p))
        *p = static_cast<char> (foldAscii (static_cast<unsigned char> (*p), true));
}

//==============================================================================
DvString operator+ (const DvString& a, const DvString& b)
{
    // A copy of a with b appended; neither operand changes.
    DvString result (a);
    result += b;
    return result;
}

bool dvStringLess (const DvString& a, const DvString& b)
{
    // Orders by bytes through dvStrcmp, usable as a less-than for sorting.
    return dvStrcmp (a.getCString(), b.getCString()) < 0;
}
