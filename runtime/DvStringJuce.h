#pragma once

#include "DvString.h"

#include <juce_core/juce_core.h>

//==============================================================================
/*  Bridges between DvString and juce::String, for the windowing code only: the
    engine never includes this header.
*/

/** The text up to its first NUL as a juce::String; every byte that does not start a
    legal UTF-8 sequence becomes U+FFFD, so JUCE never sees invalid UTF-8. */
juce::String dvStringToJuceString (const DvString& s);

/** A DvString made from the UTF-8 form of a juce::String. */
DvString juceStringToDvString (const juce::String& s);
