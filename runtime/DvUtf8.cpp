/*
 * C-string and UTF-8 text helpers built on three small byte tools: an unsigned byte read and
 * ASCII-only case folding in both directions. The plain C-string functions either forward to the C
 * library or walk bytes compared as unsigned. Every UTF-8 walk shares one stepping rule:
 * dvUtf8SequenceLength reads the lead byte, and dvUtf8StepLength shortens that length at the first
 * NUL, so walks move from one character start to the next and stop on the terminator. dvUtf8Decode
 * relies on dvIsLegalUtf8 before it assembles a code point, and dvUtf8Encode writes code points
 * back as bytes. No state is shared between calls.
 */
#include "DvUtf8.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
    // Reads through unsigned char so bytes 0x80 and above give 128 to 255 rather than negative
    // values, whatever the signedness of char; every ordering below depends on this.
    inline unsigned char byteAt (const char* p, int index)
    {
        return static_cast<unsigned char> (p[index]);
    }

    // Folds only 'A' to 'Z'; every other byte, including all bytes of multi-byte sequences, comes
    // back unchanged.
    inline unsigned char foldLower (unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char> (c + ('a' - 'A')) : c;
    }

    inline unsigned char foldUpper (unsigned char c)
    {
        return (c >= 'a' && c <= 'z') ? static_cast<unsigned char> (c - ('a' - 'A')) : c;
    }

    inline bool isContinuation (unsigned char c)
    {
        return c >= 0x80 && c <= 0xBF;
    }
}

//==============================================================================
int dvStrcmp (const char* a, const char* b)
{
    return std::strcmp (a, b);
}

int dvStrncmp (const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const unsigned char ca = byteAt (a, i);
        const unsigned char cb = byteAt (b, i);

        // Gives only -1 or 1 on a difference, whereas dvStrnicmp gives the difference of the
        // folded bytes.
        if (ca != cb)
            return ca < cb ? -1 : 1;

        // Equal bytes that are both NUL mean both strings have ended, so no byte after the
        // terminators is read.
        if (ca == 0)
            break;
    }

    return 0;
}

int dvStricmp (const char* a, const char* b)
{
    // INT_MAX only lifts the count limit; the walk still ends at the first difference or the
    // shared terminator.
    return dvStrnicmp (a, b, INT_MAX);
}

int dvStrnicmp (const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const unsigned char ca = foldLower (byteAt (a, i));
        const unsigned char cb = foldLower (byteAt (b, i));

        // For example 'B' against 'a' folds to 'b' - 'a' = 1.
        if (ca != cb)
            return static_cast<int> (ca) - static_cast<int> (cb);

        if (ca == 0)
            break;
    }

    return 0;
}

char* dvStrcpy (char* dst, const char* src)
{
    return std::strcpy (dst, src);
}

char* dvStrncpy (char* dst, const char* src, int n)
{
    int i = 0;

    for (; i < n && src[i] != 0; ++i)
        dst[i] = src[i];

    for (; i < n; ++i)
        dst[i] = 0;

    return dst;
}

char* dvStrcat (char* dst, const char* src)
{
    return std::strcat (dst, src);
}

char* dvStrncat (char* dst, const char* src, int n)
{
    // Up to n bytes plus a terminator are written after the existing text, so dst needs room for
    // strlen(dst) + n + 1 bytes when src is at least n bytes long.
    char* end = dst + std::strlen (dst);
    int i = 0;

    for (; i < n && src[i] != 0; ++i)
        end[i] = src[i];

    end[i] = 0;
    return dst;
}

int dvStrlen (const char* s)
{
    return static_cast<int> (std::strlen (s));
}

const char* dvStrstr (const char* s, const char* t)
{
    return std::strstr (s, t);
}

char* dvStrstr (char* s, const char* t)
{
    return std::strstr (s, t);
}

std::int32_t dvAtol (const char* s)
{
    // strtoll saturates at the long long range, and the checks below then clamp to 32 bits:
    // "3000000000" gives INT32_MAX and "-3000000000" gives INT32_MIN.
    const long long value = std::strtoll (s, nullptr, 10);

    if (value > INT32_MAX)
        return INT32_MAX;

    if (value < INT32_MIN)
        return INT32_MIN;

    return static_cast<std::int32_t> (value);
}

double dvAtof (const char* s)
{
    return std::strtod (s, nullptr);
}

//==============================================================================
bool dvIsWhitespace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\r';
}

char dvPathSeparator()
{
   #if defined (_WIN32)
    return '\\';
   #else
    return '/';
   #endif
}

std::uint32_t dvPointerToInt (std::uintptr_t value)
{
    return static_cast<std::uint32_t> (value & 0xFFFFFFFFu);
}

//==============================================================================
int dvUtf8SequenceLength (const char* p)
{
    const unsigned char c = byteAt (p, 0);

    // Continuation bytes 0x80 to 0xBF found at a character start count as one-byte characters, so
    // every walk advances. For example, 0xE2 gives 3 and 0xF8 gives 5.
    if (c < 0xC0) return 1;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    if (c < 0xF8) return 4;
    if (c < 0xFC) return 5;
    return 6;
}

int dvUtf8StepLength (const char* p)
{
    if (p[0] == 0)
        return 1;

    const int announced = dvUtf8SequenceLength (p);
    int length = 1;

    // Stops at a NUL inside the sequence: for the bytes E2 82 00 the step is 2, so the next step
    // lands on the terminator instead of past it.
    while (length < announced && p[length] != 0)
        ++length;

    return length;
}

int dvUtf8StepLengthWithin (const char* p, int remaining)
{
    const int announced = dvUtf8SequenceLength (p);

    // p[0] is always read, and the step is then capped at remaining. With E2 82 AC, remaining 2
    // gives 2, and remaining 1 gives 1 without reading p[1].
    if (p[0] == 0 || remaining <= 1)
        return 1;

    const int limit = announced < remaining ? announced : remaining;
    int length = 1;

    while (length < limit && p[length] != 0)
        ++length;

    return length;
}

bool dvIsLegalUtf8 (const char* p, int length)
{
    if (length < 1 || length > 4)
        return false;

    const unsigned char first = byteAt (p, 0);

    // 0xC0 and 0xC1 start only overlong two-byte forms, and first bytes above 0xF4 start only
    // values above U+10FFFF.
    if ((first >= 0x80 && first <= 0xC1) || first > 0xF4)
        return false;

    if (length >= 2)
    {
        const unsigned char second = byteAt (p, 1);

        // Every second byte is a continuation byte (0x80 to 0xBF) before the tighter
        // bounds below; a NUL or an ASCII byte ends the check here.
        if (second < 0x80 || second > 0xBF)
            return false;

        // These bounds reject overlong three-byte forms (E0), encoded surrogates U+D800 to U+DFFF
        // (ED), overlong four-byte forms (F0) and values above U+10FFFF (F4).
        switch (first)
        {
            case 0xE0: if (second < 0xA0) return false; break;
            case 0xED: if (second > 0x9F) return false; break;
            case 0xF0: if (second < 0x90) return false; break;
            case 0xF4: if (second > 0x8F) return false; break;
            default:   if (second < 0x80) return false; break;
        }
    }

    // A later byte is checked only after the earlier ones have passed, so a NUL ends the check
    // before the byte after it is read.
    if (length >= 3 && ! isContinuation (byteAt (p, 2)))
        return false;

    if (length >= 4 && ! isContinuation (byteAt (p, 3)))
        return false;

    return true;
}

int dvUtf8Decode (const char* p, std::uint32_t* codePoint, int* length)
{
    *codePoint = 0;

    const int continuationBytes = dvUtf8SequenceLength (p) - 1;

    // First bytes 0xF8 and above announce 5 or 6 bytes, for which leadMasks has no entry.
    if (continuationBytes >= 4)
        return 1;

    // A stray continuation byte announces length 1 and fails here as a first byte between 0x80 and
    // 0xC1; the terminator passes as a legal one-byte sequence.
    if (! dvIsLegalUtf8 (p, continuationBytes + 1))
        return 3;

    if (length != nullptr)
        *length = continuationBytes + 1;

    // Each mask keeps the payload bits of the first byte, and each continuation byte adds 6 bits.
    // For E2 82 AC the value goes 0x2, then 0x82, then 0x20AC.
    static const unsigned char leadMasks[] = { 0x7F, 0x1F, 0x0F, 0x07 };
    std::uint32_t value = byteAt (p, 0) & leadMasks[continuationBytes];

    for (int i = 1; i <= continuationBytes; ++i)
        value = (value << 6) | (byteAt (p, i) & 0x3Fu);

    *codePoint = value;
    return 0;
}

std::uint32_t dvUtf8DecodeChar (const char* p, int* length)
{
    std::uint32_t codePoint = 0;
    dvUtf8Decode (p, &codePoint, length);
    return codePoint;
}

char* dvUtf8Encode (std::uint32_t codePoint, char* out)
{
    int length;
    unsigned char firstByteMark;

    if (codePoint < 0x80)            { length = 1; firstByteMark = 0x00; }
    else if (codePoint < 0x800)      { length = 2; firstByteMark = 0xC0; }
    else if (codePoint < 0x10000)    { length = 3; firstByteMark = 0xE0; }
    else if (codePoint <= 0x10FFFF)  { length = 4; firstByteMark = 0xF0; }
    else                             return out;

    // Fills the bytes from last to first, 6 bits each; U+20AC gives E2 82 AC.
    for (int i = length - 1; i > 0; --i)
    {
        out[i] = static_cast<char> (0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }

    out[0] = static_cast<char> (codePoint | firstByteMark);
    return out + length;
}

int dvUtf8EncodedLength (std::uint32_t codePoint)
{
    // Above U+10FFFF this still answers 4 up to 0x1FFFFF and then 5 or 6, although dvUtf8Encode
    // writes nothing for those values.
    if (codePoint < 0x80)       return 1;
    if (codePoint < 0x800)      return 2;
    if (codePoint < 0x10000)    return 3;
    if (codePoint < 0x200000)   return 4;
    if (codePoint < 0x4000000)  return 5;
    return 6;
}

int dvUtf8Length (const char* s)
{
    int count = 0;

    for (const char* p = s; *p != 0; p += dvUtf8StepLength (p))
        ++count;

    return count;
}

const char* dvUtf8FindChar (const char* s, char c)
{
    if (c == 0)
        return nullptr;

    for (const char* p = s; *p != 0; p += dvUtf8StepLength (p))
        if (*p == c)
            return p;

    return nullptr;
}

char* dvUtf8FindChar (char* s, char c)
{
    return const_cast<char*> (dvUtf8FindChar (static_cast<const char*> (s), c));
}

const char* dvUtf8FindLastChar (const char* s, char c)
{
    const char* found = nullptr;
    const char* p = s;

    for (; *p != 0; p += dvUtf8StepLength (p))
        if (*p == c)
            found = p;

    // The loop leaves p on the terminator, which is the answer when c is 0.
    return c == 0 ? p : found;
}

char* dvUtf8FindLastChar (char* s, char c)
{
    return const_cast<char*> (dvUtf8FindLastChar (static_cast<const char*> (s), c));
}

const char* dvUtf8LastChar (const char* s)
{
    const char* last = s;

    for (const char* p = s; *p != 0; p += dvUtf8StepLength (p))
        last = p;

    return last;
}

char* dvUtf8LastChar (char* s)
{
    return const_cast<char*> (dvUtf8LastChar (static_cast<const char*> (s)));
}

const char* dvUtf8Find (const char* text, int n, const char* needle, int needleLength)
{
    if (needleLength < 0)
        return nullptr;

    int remaining = n;
    const char* pos = text;

    // Keeping remaining >= needleLength holds every comparison inside the range, because
    // dvStrnicmp reads at most needleLength bytes from pos.
    while (remaining >= needleLength)
    {
        if (dvStrnicmp (pos, needle, needleLength) == 0)
            return pos;

        if (remaining == 0)
            break;

        // A NUL inside the range is stepped over like any one-byte character.
        const int announced = dvUtf8SequenceLength (pos);
        // Capping the step stops a lead byte near the end from moving pos past text + n. For n =
        // 5, the bytes 61 62 C3 A9 63 and a two-byte needle, pos moves by 1, 1 and then 2, which
        // leaves 1 byte and ends the loop.
        const int step = announced < remaining ? announced : remaining;
        pos += step;
        remaining -= step;
    }

    return nullptr;
}

//==============================================================================
int dvUtf8Strnicmp (const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Only the first byte of each character is compared, so C3 A9 and C3 A8 compare equal;
        // each side then steps by its own length.
        const int ca = foldUpper (byteAt (a, 0));
        const int cb = foldUpper (byteAt (b, 0));

        if (ca != cb)
            return ca - cb;

        if (ca == 0)
            break;

        a += dvUtf8StepLength (a);
        b += dvUtf8StepLength (b);
    }

    return 0;
}

int dvUtf8Strncmp (const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Once a ends the result is 0, whatever is left in b.
        if (*a == 0)
            return 0;

        const int lengthA = dvUtf8StepLength (a);
        const int lengthB = dvUtf8StepLength (b);

        // Lengths are compared before bytes: a one-byte 'z' against the two-byte C3 A9 gives 1 - 2
        // = -1.
        if (lengthA != lengthB)
            return lengthA - lengthB;

        for (int j = 0; j < lengthA; ++j)
            if (a[j] != b[j])
                return static_cast<int> (byteAt (a, j)) - static_cast<int> (byteAt (b, j));

        a += lengthA;
        b += lengthB;
    }

    return 0;
}

int dvUtf8CountChars (const char* s, int n)
{
    int count = 0;

    // A character is counted when it starts before offset n, even if its bytes run past n.
    for (int offset = 0; offset < n && s[offset] != 0; offset += dvUtf8StepLength (s + offset))
        ++count;

    return count;
}

int dvUtf8ByteLength (const char* s, int n)
{
    return static_cast<int> (dvUtf8Advance (s, n) - s);
}

const char* dvUtf8Advance (const char* s, int n)
{
    const char* p = s;

    for (int i = 0; i < n && *p != 0; ++i)
        p += dvUtf8StepLength (p);

    return p;
}

char* dvUtf8Advance (char* s, int n)
{
    return const_cast<char*> (dvUtf8Advance (static_cast<const char*> (s), n));
}

int dvUtf8Strncpy (char* dst, const char* src, int n)
{
    int written = 0;

    for (int i = 0; i < n; ++i)
    {
        if (src[written] == 0)
        {
            dst[written] = 0;
            return written;
        }

        // written indexes both buffers at once. A cut-off character copies only the bytes before
        // its NUL, and the next pass then sees that NUL and writes the terminator.
        const int length = dvUtf8StepLength (src + written);
        std::memcpy (dst + written, src + written, static_cast<std::size_t> (length));
        written += length;
    }

    return written;
}

int dvUtf8Strncat (char* dst, const char* src, int n)
{
    return dvUtf8Strncpy (dst + std::strlen (dst), src, n);
}

const char* dvUtf8Stristr (const char* s, const char* t)
{
    const int length = dvStrlen (t);

    for (const char* p = s; ; p += dvUtf8StepLength (p))
    {
        // The comparison runs before the NUL test, so an empty t matches at s even when s is
        // empty.
        if (dvStrnicmp (p, t, length) == 0)
            return p;

        if (*p == 0)
            return nullptr;
    }
}

void dvUtf8ToLower (char* s)
{
    // Only the first byte of each character is visited. The lead bytes of longer sequences are
    // 0xC0 or above and are never letters, so those characters stay as they are.
    for (char* p = s; *p != 0; p += dvUtf8StepLength (p))
        *p = static_cast<char> (foldLower (byteAt (p, 0)));
}

void dvUtf8ToUpperChar (char* out, const char* p)
{
    const unsigned char c = byteAt (p, 0);

    if (c >= 'a' && c <= 'z')
        *out = static_cast<char> (foldUpper (c));
}
