#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/*
    The one read of the desktop clipboard that every place taking a paste uses: it gives
    the clipboard's text, or says why it gives none, so that a paste that takes nothing
    can say why.

    On Linux the program's copy of JUCE's X11 clipboard (cmake/patches) reads another
    program's text of up to 16 MB and waits on that program 2.5 s at most in all; a text
    it gives up comes back as a reason instead.
*/
namespace ClipboardRead
{
    /** What came of a read. */
    enum class Outcome
    {
        read,           /**< the clipboard's text (the empty text when it holds none) */
        tooLarge,       /**< another program offered more text than is read */
        notInTime,      /**< the program holding the clipboard did not hand its text over in time */
        notHandedOver   /**< it handed its text over in parts without waiting for each to be taken */
    };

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
