#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/** True for a character of a word in the look-ups: a letter (with its accents and
    other combining marks) or a digit, of any script. Every punctuation mark, symbol,
    space and control character separates words, ASCII or not.

    The answer comes from a table of the Unicode categories (app/common/WordCharacters.cpp,
    written by scripts/make-word-characters.py), not from the C library's classification,
    which depends on the locale and the platform.
*/
bool isWordCharacter (juce::juce_wchar c);
