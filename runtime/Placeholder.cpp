/*
 * Returns the length of the one-character JUCE string "x", which is 1.
 */
#include <juce_core/juce_core.h>
int sennicPlaceholder() { return juce::String ("x").length(); }
