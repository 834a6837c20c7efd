#pragma once

#include <cstdint>

//==============================================================================
/** Puts a NUL-terminated UTF-8 text on the desktop clipboard as plain text, its
    bytes unchanged, replacing what the clipboard held.

    Answers 0 when the text was put there, -1 when the text is empty (the clipboard
    keeps its content) or the clipboard can't be reached. On Linux the clipboard is
    served by the program's JUCE message loop, so a program without a JUCE GUI
    running on its message thread always gets -1.
*/
std::int32_t dvSetClipboardText (const char* text);
