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
}
