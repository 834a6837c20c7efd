#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The program's look-and-feel: JUCE's classic look with the program's colours for
    message boxes, list boxes and text buttons. The content component makes it JUCE's
    default while it exists.
*/
class sennicLookAndFeel  : public juce::LookAndFeel_V2
{
public:
    /** JUCE's classic look with the four colours of the program set. */
    sennicLookAndFeel();

    ~sennicLookAndFeel() override;

    //==============================================================================
    /** The pale pink of message boxes and document tabs. */
    static constexpr juce::uint32 palePink = 0xFFFCEFEF;

    /** The salmon of text buttons, list outlines and the main window. */
    static constexpr juce::uint32 salmon = 0xFFF4999A;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (sennicLookAndFeel)
};
