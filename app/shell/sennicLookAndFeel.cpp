/*
 * Gives JUCE's classic look the program's colours: pale pink message boxes, white list boxes with
 * salmon outlines, and salmon text buttons.
 */
#include "shell/sennicLookAndFeel.h"

sennicLookAndFeel::sennicLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (palePink));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::ListBox::outlineColourId, juce::Colour (salmon));
    setColour (juce::TextButton::buttonColourId, juce::Colour (salmon));
}

sennicLookAndFeel::~sennicLookAndFeel() = default;
