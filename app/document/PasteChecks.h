#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/*
    What every place that takes a paste from the keyboard shares: the panes and the rule
    box.
*/

/** True for the keys that paste: Ctrl+V and Shift+Insert. */
bool isPasteKey (const juce::KeyPress& key);

/** Tells the writer that a paste was not taken, and why (why + " Nothing was pasted."),
    and notes "paste refused" in the event log. */
void showPasteRefusedBox (const juce::String& why);
