#pragma once

#include "DvString.h"

#include <juce_core/juce_core.h>

//==============================================================================
/*  Bridges between DvString and juce::String, for the windowing code only: the
    engine never includes this header.
*/

/** juce::String::fromUTF8 of the text, read up to its first NUL. */
juce::String dvStringToJuceString (const DvString& s);

/** A DvString made from the UTF-8 form of a juce::String. */
DvString juceStringToDvString (const juce::String& s);
