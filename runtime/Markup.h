#pragma once

#include "DvString.h"

//==============================================================================
/*  Scanners for small XML-like texts held in memory, and the five predefined XML
    entities. The scanners know no nesting, comments or character references; they
    step through whole UTF-8 characters, match tag and attribute patterns without
    regard to ASCII case, and never read past a terminator.

    A text is a pointer and a length in bytes, and it must be NUL-terminated at or after
    that length: dvFindTagAttribute and dvXmlDecodeEntities may read on to the
    terminator. dvExtractElement reads nothing beyond the length.

    Damaged UTF-8 (a first byte that announces continuation bytes which are not there)
    is stepped over one byte at a time, so the quote, tag bracket, ampersand or
    terminator after it is still seen; a character cut by the length ends there.
*/

/** Finds an attribute value inside the first start tag of a text (whose first byte is
    taken to be its "<"). The pattern includes the equals sign and the opening quote,
    e.g. id=" ; it is matched only before the tag's first ">" and within the length,
    while that ">" and the value's closing quote are looked for up to the terminator.
    The value runs from just after the pattern to the next double quote. Returns the
    value's first byte and writes its length (only on success), or returns null. */
const char* dvFindTagAttribute (const char* text, int length,
                                const char* pattern, int patternLength,
                                int* valueLength);

/** Finds the first element "<tagName ... </tagName>" within the first length bytes
    and copies it, start tag through end tag, into element. Returns the byte offset of
    its start tag, or -1 (with element cleared). The first closing tag after the start
    tag ends the element. */
int dvExtractElement (const char* text, int length, const char* tagName, DvString& element);

/** Replaces &amp; &lt; &gt; &quot; and &apos; (in any case) within the first length
    bytes; any other ampersand is kept. An entity that starts within the length is
    replaced whole even when it reaches past it. The result ends at the first NUL. */
DvString dvXmlDecodeEntities (const char* text, int length);

/** Replaces the five special characters " & ' < > of a NUL-terminated text by their
    entities, also where one follows damaged UTF-8; everything else is copied unchanged. */
DvString dvXmlEncodeEntities (const char* text);
