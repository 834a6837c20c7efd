#include "DvStringJuce.h"

//==============================================================================
juce::String dvStringToJuceString (const DvString& s)
{
    return juce::String::fromUTF8 (s.getCString());
}

DvString juceStringToDvString (const juce::String& s)
{
    return DvString (s.toRawUTF8());
}
