#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The Export items that put a text on the clipboard (an idea, the sections): puts the
    text there through the runtime's clipboard and says how it went in a box that
    returns at once, "Exported <what>!" with the number of characters, or "Failed!" with
    failedMessage. The caller has refused an empty export already. */
void exportTextToClipboard (const juce::String& text, const juce::String& what, const juce::String& failedMessage);
