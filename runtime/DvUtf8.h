#pragma once

#include <cstdint>

//==============================================================================
/*  C-string and UTF-8 text functions.

    Text is UTF-8 in NUL-terminated byte buffers. A character is one UTF-8 sequence
    whose length is decided by its first byte (dvUtf8SequenceLength); walks step by
    that length, so bytes are compared only where a character starts.

    Text need not be valid: a lead byte may announce more bytes than remain before the
    terminator. Every walk stops at the terminator and never reads past it (such a
    cut-off character counts as one character made of the bytes that are there), and
    every walk over a byte range never reads past the range.

    Case-insensitive comparison folds ASCII letters only; bytes 0x80 and above compare
    as they are. Null text pointers are not accepted unless a function says so.
*/

//==============================================================================
/** As strcmp: negative, 0 or positive by byte order. */
int dvStrcmp (const char* a, const char* b);

/** As strncmp: compares at most n bytes. */
int dvStrncmp (const char* a, const char* b, int n);

/** As _stricmp: ASCII letters compare without regard to case. */
int dvStricmp (const char* a, const char* b);

/** As dvStricmp, over at most n bytes. */
int dvStrnicmp (const char* a, const char* b, int n);

/** As strcpy; returns dst. */
char* dvStrcpy (char* dst, const char* src);

/** As strncpy: copies at most n bytes, zero-fills the rest of the n bytes when src is
    shorter, and writes no terminator when src has n bytes or more. Returns dst. */
char* dvStrncpy (char* dst, const char* src, int n);

/** As strcat; returns dst. */
char* dvStrcat (char* dst, const char* src);

/** As strncat: appends at most n bytes of src, then always a terminator. Returns dst. */
char* dvStrncat (char* dst, const char* src, int n);

/** As strlen: the byte count before the terminator. */
int dvStrlen (const char* s);

/** As strstr: byte search, not limited to character starts; null when absent. */
const char* dvStrstr (const char* s, const char* t);
char* dvStrstr (char* s, const char* t);

/** Decimal text to a 32-bit signed integer, as atol; 0 when there is no number.
    Values beyond the 32-bit range give the nearest end of the range. */
std::int32_t dvAtol (const char* s);

/** Decimal text to a double, as atof. */
double dvAtof (const char* s);

//==============================================================================
/** True for space, tab, line feed, vertical tab and carriage return (not form feed). */
bool dvIsWhitespace (char c);

/** The path separator of the platform the program runs on: the backslash on Windows,
    the slash elsewhere. */
char dvPathSeparator();

/** The low 32 bits of a pointer-sized value. */
std::uint32_t dvPointerToInt (std::uintptr_t value);

//==============================================================================
/** The sequence length (1 to 6) announced by the byte at p; later bytes are not read. */
int dvUtf8SequenceLength (const char* p);

/** The bytes of the character at p that lie before a terminator: its sequence length,
    cut short where a NUL byte appears inside it (1 for the terminator itself). */
int dvUtf8StepLength (const char* p);

/** As dvUtf8StepLength, but also never more than the given number of bytes remaining
    (which must be at least 1); bytes beyond that are not read. */
int dvUtf8StepLengthWithin (const char* p, int remaining);

/** True when the length bytes at p form a legal UTF-8 sequence (RFC 3629); false for
    any length other than 1 to 4. Bytes are checked front to back and the check stops
    at the first failure, so it never reads past a terminator. */
bool dvIsLegalUtf8 (const char* p, int length);

/** Decodes the character at p. The code point is always written (0 on failure), the
    length only on success. Result: 0 on success, 1 for a first byte 0xF8 to 0xFF,
    3 for an illegal or cut-off sequence. The terminator decodes as 0 with length 1. */
int dvUtf8Decode (const char* p, std::uint32_t* codePoint, int* length);

/** As dvUtf8Decode, returning the code point (0 when it cannot be decoded). The length,
    which may be null, is written on success only. */
std::uint32_t dvUtf8DecodeChar (const char* p, int* length);

/** Writes the 1 to 4 bytes of a code point at out and returns the pointer just past
    them; no terminator. Above U+10FFFF nothing is written and out is returned.
    out must have room for 4 bytes. */
char* dvUtf8Encode (std::uint32_t codePoint, char* out);

/** The encoded length by the old six-byte ranges: 1 to 6. */
int dvUtf8EncodedLength (std::uint32_t codePoint);

/** Number of characters before the terminator. */
int dvUtf8Length (const char* s);

/** The first character whose first byte is c, or null; the terminator is never matched. */
const char* dvUtf8FindChar (const char* s, char c);
char* dvUtf8FindChar (char* s, char c);

/** The last character whose first byte is c, or null; c == 0 gives the terminator. */
const char* dvUtf8FindLastChar (const char* s, char c);
char* dvUtf8FindLastChar (char* s, char c);

/** The start of the last character; for the empty string, s itself. */
const char* dvUtf8LastChar (const char* s);
char* dvUtf8LastChar (char* s);

/** Searches the first n bytes of text for the first character start at which the next
    needleLength bytes equal the needle without regard to ASCII case. A NUL inside the
    range does not end the search; no byte beyond text + n is read. An empty needle
    matches at the start. Null when there is no match. */
const char* dvUtf8Find (const char* text, int n, const char* needle, int needleLength);

//==============================================================================
/** Compares up to n characters by the upper-cased first byte of each; the difference
    of the first unequal pair, or 0. */
int dvUtf8Strnicmp (const char* a, const char* b, int n);

/** Compares up to n characters, first by sequence length, then by bytes: 0 when they are
    equal or when a ends, nonzero otherwise. */
int dvUtf8Strncmp (const char* a, const char* b, int n);

/** Number of characters that start within the first n bytes. */
int dvUtf8CountChars (const char* s, int n);

/** Byte length of the first n characters. */
int dvUtf8ByteLength (const char* s, int n);

/** The pointer n characters on, or the terminator. */
const char* dvUtf8Advance (const char* s, int n);
char* dvUtf8Advance (char* s, int n);

/** Copies up to n whole characters and returns the bytes written; writes a terminator
    (not counted) only when src ends first. */
int dvUtf8Strncpy (char* dst, const char* src, int n);

/** dvUtf8Strncpy to the end of dst; returns the bytes written. */
int dvUtf8Strncat (char* dst, const char* src, int n);

/** The first character start where t matches without regard to ASCII case, or null. */
const char* dvUtf8Stristr (const char* s, const char* t);

/** Lower-cases every single-byte character in place; longer characters are left alone. */
void dvUtf8ToLower (char* s);

/** Writes the upper-case form of the character at p to out when it is a single byte
    from 'a' to 'z'; otherwise writes nothing. */
void dvUtf8ToUpperChar (char* out, const char* p);
