#pragma once

#include "DvUtf8.h"

#include <cstdarg>
#include <cstdint>

#if defined (__GNUC__) || defined (__clang__)
 #define DV_PRINTF_FORMAT(formatIndex, firstArgIndex) __attribute__ ((format (printf, formatIndex, firstArgIndex)))
#else
 #define DV_PRINTF_FORMAT(formatIndex, firstArgIndex)
#endif

//==============================================================================
/**
    An owned UTF-8 text that always ends with a NUL.

    It records its byte length and counts its characters lazily. Positions are byte
    offsets, except in getCharAt(), which takes a character index.

    Every operation that builds new text allocates a buffer of exactly the new size,
    so appending copies the whole text each time: code that accumulates a large text
    must collect it elsewhere (a std::string, say) and make the DvString in one go,
    never append to one DvString in a loop over a large input.
*/
class DvString
{
public:
    //==============================================================================
    /** An empty string. */
    DvString();

    /** Copies a C string up to its terminator; null gives an empty string. */
    DvString (const char* text);

    /** Copies the first len bytes as dvStrncpy does (zero-filling after an early
        terminator); the byte length is len. Null or len <= 0 gives an empty string. */
    DvString (const char* bytes, int len);

    /** A deep copy of another string's bytes. */
    DvString (const DvString& other);

    /** Takes over another string's buffer without copying; the other string is left
        empty and valid. */
    DvString (DvString&& other) noexcept;

    /** One character, the UTF-8 form of a code point. A code point that cannot be
        encoded (above U+10FFFF, or negative) gives an empty string. */
    explicit DvString (int codePoint);

    virtual ~DvString();

    /** Copies another string (nothing happens for self-assignment). */
    DvString& operator= (const DvString& other);

    /** Takes over another string's buffer and releases this one's; the other string
        is left empty and valid (nothing happens for self-assignment). */
    DvString& operator= (DvString&& other) noexcept;

    /** As set (const char*). */
    DvString& operator= (const char* text);

    //==============================================================================
    /** Copies a C string up to its terminator; null clears. Returns the text. */
    const char* set (const char* text);

    /** Copies exactly len bytes and adds a terminator; len 0 gives an empty text;
        null or a negative len clears. The source must not lie in this string's buffer.
        Returns the text. */
    const char* set (const char* bytes, int len);

    /** Makes the string empty. */
    void clear();

    /** The text becomes one byte (empty when the byte is NUL). */
    void setChar (char c);

    /** The text becomes the integer in decimal. */
    void setInt (int value);

    /** The text becomes the first n characters of a C string. */
    void setFirstChars (const char* text, int n);

    //==============================================================================
    /** Appends a C string up to its terminator; null or empty changes nothing.
        Returns the text. */
    const char* append (const char* text);

    /** Appends at most len bytes of the source (stopping at its terminator, as
        dvStrncat does); the byte length grows by len. Null, or len <= 0, changes
        nothing. Returns the text. */
    const char* append (const char* bytes, int len);

    /** Appends the other's text up to its first NUL. */
    DvString& operator+= (const DvString& other);

    /** As append (const char*). */
    DvString& operator+= (const char* text);

    /** Appends the UTF-8 form of a code point; 0 or a value above U+10FFFF appends
        nothing. */
    DvString& appendChar (int codePoint);

    /** The text becomes the printf-style formatted text. Returns its length, or -1
        (and the string is unchanged) when no buffer could be had. */
    virtual int printf (const char* format, ...) DV_PRINTF_FORMAT (2, 3);

    /** Appends printf-style formatted text. Returns the formatted length, or -1 (and
        the string is unchanged) when no buffer could be had. */
    virtual int appendf (const char* format, ...) DV_PRINTF_FORMAT (2, 3);

    //==============================================================================
    /** The NUL-terminated buffer; valid until the string next changes or dies. */
    const char* getCString() const noexcept      { return text; }

    /** Number of bytes before the terminator. */
    int getByteLength() const noexcept           { return byteLength; }

    /** Number of characters (counted on first use after a change). */
    int length() const;

    /** True when the first byte is NUL. */
    bool isEmpty() const noexcept                { return text[0] == 0; }

    /** True when the first byte is not NUL. */
    bool isNotEmpty() const noexcept             { return text[0] != 0; }

    /** The code point of the character at a character index; 0 for an index out of
        range or a character that cannot be decoded. */
    std::uint32_t getCharAt (int index) const;

    /** Byte offset of the first occurrence (bytes, case-sensitive), or -1. */
    int indexOf (const char* s) const;

    /** dvStrcmp of the text and a C string. */
    int compare (const char* s) const;

    /** True when the texts are equal, ASCII letters compared without case. */
    bool equalsIgnoreCase (const DvString& other) const;

    /** The last character whose first byte is c, or null (see dvUtf8FindLastChar). */
    const char* findLastChar (char c) const;

    //==============================================================================
    /** count bytes from a byte offset, cut at the end of the text; an offset at or
        beyond the end (or a negative one) gives an empty string. */
    DvString substring (int offset, int count) const;

    /** A copy without leading and trailing single-byte whitespace (0x09 to 0x0D and
        space); multi-byte characters are never trimmed. */
    DvString trimmed() const;

    /** replaceAll with the two texts. */
    const char* replace (const DvString& find, const DvString& replacement);

    /** Replaces every occurrence that starts at a character start, left to right,
        never overlapping and never searching replaced text again. An empty find text
        changes nothing. Returns the text. */
    const char* replaceAll (const char* find, const char* replacement);

    /** As replaceAll, matching without regard to ASCII case. */
    const char* replaceAllIgnoreCase (const char* find, const char* replacement);

    /** Every character whose first byte is from gets that byte replaced by to, in place;
        the byte length is recounted, so to == 0 ends the text at the first place. */
    void replaceChar (char from, char to);

    /** Lower-cases the ASCII letters of single-byte characters in place. */
    void toLowerCase();

    /** Upper-cases the ASCII letters of single-byte characters in place. */
    void toUpperCase();

private:
    //==============================================================================
    char* text = nullptr;
    std::int32_t byteLength = 0;
    mutable std::int32_t characterCount = 0;

    void makeEmpty();
    void releaseText() noexcept;
    void becomeMovedFrom() noexcept;
    void adopt (char* newText, int newByteLength);
    const char* replaceMatches (const char* find, const char* replacement, bool ignoreCase);
    int formatText (bool appending, const char* format, va_list args);
};

/** a followed by b's text up to its first NUL. */
DvString operator+ (const DvString& a, const DvString& b);

/** True when dvStrcmp of a and b is negative. */
bool dvStringLess (const DvString& a, const DvString& b);
