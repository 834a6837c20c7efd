#pragma once

#include <cstddef>
#include <string>

//==============================================================================
/*  What a read of the desktop clipboard hands over: the bytes of the text another
    program offers, as they came, what kind of text they are, and why there are none.

    Both sides include this header: the program's copy of JUCE's X11 clipboard
    (cmake/patches/juce_gui_basics-x11-clipboard.patch), which reads the bytes and
    decodes nothing, and the program (app/document/ClipboardRead.cpp), which turns them
    into a text with dvClipboardText, by the rule text files are read by.
*/

/** The most bytes of text read from another program: a larger text is given up. */
constexpr std::size_t dvLargestClipboardText = 16 * 1024 * 1024;

/** What kind of text the bytes are, as the program offering them said. */
enum class DvClipboardKind
{
    none,       /**< no bytes */
    utf8,       /**< UTF8_STRING, or the program's own text */
    latin1      /**< STRING: ISO Latin-1, tab and line feed (ICCCM) */
};

/** What came of a read. */
enum class DvClipboardReason
{
    read,           /**< the bytes of the clipboard's text (none when it holds none) */
    tooLarge,       /**< another program offered more than dvLargestClipboardText bytes */
    notInTime,      /**< the program holding the clipboard did not hand its text over within the read's bound */
    notHandedOver,  /**< it handed its text over in parts without waiting for each to be taken */
    notReadable     /**< it offered its text only in a form that is not read (COMPOUND_TEXT, items of 16 or 32 bits, another type) */
};

/** One read of the clipboard. */
struct DvClipboardBytes
{
    DvClipboardReason reason = DvClipboardReason::read;
    DvClipboardKind kind = DvClipboardKind::none;
    std::string bytes;      /**< empty unless read */
};

/** The text of a clipboard's bytes, proper UTF-8, read as a text file of that kind is
    (DvStringJuce.h): UTF-8 as a file marked UTF-8, each byte that starts no sequence
    its Windows-1252 character; Latin-1 as Windows-1252, whose characters it holds and
    which gives the bytes 0x80 to 0x9F (no text in Latin-1) what a writer typed with
    them. The text ends at the first NUL. Defined in the runtime (DvStringJuce.cpp). */
std::string dvClipboardText (DvClipboardKind kind, const char* bytes, std::size_t size);

#if defined (__linux__)
namespace juce
{
    /** Reads the clipboard: CLIPBOARD, then PRIMARY when it holds no text; each is asked for
        UTF8_STRING, STRING and then TEXT, within one bound of 2.5 s on the other program
        in all. Defined by the program's copy of JUCE (the X11 clipboard patch). */
    DvClipboardBytes juce_readClipboardBytes();
}
#endif
