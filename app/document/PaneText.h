#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/*
    What may enter a text pane: proper Unicode only (see dvProperUnicode). A whole
    text set into a pane, a paste and a typed key pass through here first, so that
    what a pane shows is what the program stores and reads back.

    Windows hands a typed character beyond U+FFFF (an emoji) to the editor as two
    keys, one half of its UTF-16 pair each. A pane holds back a high half typed on
    its own until the next insert: a low half then makes the one character with it,
    anything else finds U+FFFD in the half's place before it.
*/
namespace PaneText
{
    /** The text as it may enter a pane. */
    juce::String proper (const juce::String& text);

    /** What a pane inserts at its caret when asked to insert this text, with the high
        half that a key typed before may have left pending: empty while a high half is
        held back. */
    juce::String forInsert (juce::Component& pane, const juce::String& textToInsert);

    /** Drops a high half held back for a pane whose whole text is replaced. */
    void forgetPendingHalf (juce::Component& pane);
}
