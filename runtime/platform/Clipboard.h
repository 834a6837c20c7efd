#pragma once

#include <cstddef>

//==============================================================================
/*  The desktop clipboard under dvSetClipboardText. */
namespace dvplatform
{
    /** Puts numBytes bytes of UTF-8 text (numBytes > 0) on the desktop clipboard as
        plain text, replacing what it held. Answers 0 when the text was put there and
        -1 when the clipboard can't be reached (the clipboard is then unchanged).
    */
    int setClipboardText (const char* text, std::size_t numBytes);

   #if defined (_WIN32)
    /** True when the desktop clipboard's text (CF_UNICODETEXT) is exactly these numBytes
        bytes of UTF-8: whether a text put there by another route (JUCE's copy, which
        reports nothing) arrived. False when the clipboard can't be opened (another
        program holds it), holds no text or another one, or the bytes aren't UTF-8.
    */
    bool clipboardHoldsText (const char* text, std::size_t numBytes);
   #endif
}
