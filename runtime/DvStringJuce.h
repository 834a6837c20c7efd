#pragma once

#include "DvString.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

//==============================================================================
/*  Bridges between DvString and juce::String, and the checks that every text from
    outside passes before it becomes a juce::String, for the windowing code only: the
    engine never includes this header.

    JUCE trusts a juce::String to hold well-formed UTF-8 and walks it without bounds,
    so bytes from files, the command line, the environment or another process go
    through one of these first. Proper Unicode here means: only legal UTF-8 sequences
    (RFC 3629: no overlong form, no encoded surrogate, nothing above U+10FFFF, no
    sequence cut short). Two halves of a UTF-16 pair, written each as a sequence of
    its own (as JUCE writes a juce::String built from UTF-16 code units), become their
    one character; a lone half, and every other byte that starts no legal sequence,
    becomes U+FFFD. Non-characters (U+FFFE, U+FDD0 ...) are characters and stay.
*/

/** True when the size bytes are well-formed UTF-8 throughout and hold no NUL byte. */
bool dvIsProperUtf8 (const char* bytes, size_t size);

/** True when making the size bytes proper Unicode loses nothing: they are UTF-8 and
    pairs of halves each written as a sequence of its own (which become their one
    character), with no lone half, no other byte that starts no legal sequence and no NUL. */
bool dvIsWholeUtf8Text (const char* bytes, size_t size);

/** The bytes made proper Unicode as described above, up to the first NUL byte or
    size bytes, whichever comes first; never reads further. */
std::string dvProperUtf8 (const char* bytes, size_t size);

/** A juce::String of outside bytes, read up to the first NUL byte or size bytes and
    made proper Unicode. */
juce::String dvJuceStringFromUtf8 (const char* bytes, size_t size);

/** A juce::String of a NUL-terminated outside text, made proper Unicode; null gives
    an empty string. */
juce::String dvJuceStringFromUtf8 (const char* text);

/** The text made proper Unicode: the one function through which every text that
    enters a pane, a list or a rule passes. A text that is proper already comes back
    as it is, without a copy. */
juce::String dvProperUnicode (const juce::String& text);

/** True when the text is proper Unicode already (dvProperUnicode would change nothing). */
bool dvIsProperUnicode (const juce::String& text);

/** The text of a text file's bytes, and whether it is the whole of them. */
struct DvFileText
{
    /** The text, proper Unicode, up to its first NUL character. */
    juce::String text;

    /** False when a NUL character ended the text and bytes other than NUL followed it:
        the file held more than the text shows (a file of another kind, or text in an
        encoding that is not recognised). */
    bool whole = true;

    /** False when the bytes are in no encoding the reader knows (the text is then empty):
        read by the rules below, they give control characters that no text holds, one
        byte of the text's UTF-8 in 64 or more. */
    bool recognised = true;
};

/** The text of a text file's bytes, decoded as the first rule that fits says:
    - UTF-32 with a byte order mark (FF FE 00 00 little endian, 00 00 FE FF big endian):
      a value that is no character (a half of a UTF-16 pair, above U+10FFFF) or cut-off
      last bytes become U+FFFD;
    - UTF-16 with a byte order mark: pairs of halves joined, a lone half or an odd last
      byte becoming U+FFFD;
    - UTF-8 with its byte order mark (skipped): UTF-8 as below, each byte that starts
      no sequence its Windows-1252 character however many there are;
    - UTF-16 without a mark, told by its NUL bytes: in more than half of the two-byte
      units of the first 4096 bytes one byte is NUL and the other an ASCII or Latin-1
      text character, the NUL on the same side (at most one in eight of those has it
      on the other);
    - UTF-16 without a mark in other scripts (Cyrillic, Greek, CJK ...), looked for only
      in bytes of which one in 64 or more is a NUL or a control byte that no 8-bit text
      holds, that are not UTF-8 with characters beyond ASCII and no more than three in
      four printable ASCII: the byte order
      in which the whole file reads as text, every character but one in eight at most in
      the blocks texts are written in; of two, the one whose characters share their
      blocks more (little endian when even);
    - UTF-8, when the bytes are UTF-8 (a pair of halves each written as a sequence of
      its own is taken as its character, a lone one becomes U+FFFD);
    - UTF-8 with a few stray bytes, when more than half of the bytes at or above 0x80
      lie in UTF-8 sequences: these are kept and each stray byte becomes its
      Windows-1252 character (most likely what the writer typed, where U+FFFD would lose it);
    - otherwise Windows-1252, the code page of older Windows editors.
    Bytes whose text holds control characters that no text holds (those below U+0020
    but tab, line feed, vertical tab, form feed, carriage return, SUB and ESC), one byte
    of its UTF-8 in 64 or more, are not recognised: the result is empty and says so.
    The text ends at the first NUL character; never reads beyond size bytes. */
DvFileText dvReadTextFileData (const void* data, size_t size);

/** The text of dvReadTextFileData. */
juce::String dvTextFromFileData (const void* data, size_t size);

//==============================================================================
/** The text up to its first NUL as a juce::String, made proper Unicode. */
juce::String dvStringToJuceString (const DvString& s);

/** A DvString made from the UTF-8 form of a juce::String, made proper Unicode, so
    that what the program stores is always read back whole. */
DvString juceStringToDvString (const juce::String& s);
