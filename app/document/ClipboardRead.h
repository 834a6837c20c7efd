#pragma once

#include "ClipboardBytes.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/*
    The one read of the desktop clipboard that every place taking a paste uses: it gives
    the clipboard's text, or says why it gives none, so that a paste that takes nothing
    can say why.

    On Linux the program's copy of JUCE's X11 clipboard (cmake/patches) reads the bytes of
    another program's text, up to 16 MB, waiting on that program 2.5 s at most in all, and
    hands them over with their kind, or the reason it gave them up (runtime/ClipboardBytes.h);
    the runtime makes the text of them by the rule text files are read by.
*/
namespace ClipboardRead
{
    /** What came of a read: the reasons the X11 clipboard gives. */
    using Outcome = DvClipboardReason;

    struct Result
    {
        Outcome outcome = Outcome::read;
        juce::String text;      /**< empty unless read */
    };

    /** Reads the clipboard's text. */
    Result read();

    /** The largest text read from another program, in bytes. */
    juce::int64 largestText();

    /** The sentence a box shows for a read that gave no text: why nothing came of it. For
        a text too large it ends "... more than " + whatThePlaceTakes, which names what the
        place takes, with its full stop: "an idea pane holds (8 MB)." Empty for Outcome::read. */
    juce::String whyNothing (Outcome outcome, const juce::String& whatThePlaceTakes);
}
