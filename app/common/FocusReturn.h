#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    Where the keyboard goes back to once a box, a file chooser or the About picture
    that is coming up now has been answered: the component with the keyboard focus now,
    or, when none has it (a menu just took the keyboard from the window), the window in
    front, which gives it to the component it last had.

    The box's own window takes the keyboard while it is up, and a window manager hands
    it back to the window underneath only when it likes (without one, nobody does):
    giveBack gives it back at once, so that the next key lands where the writer was.
*/
class FocusReturn
{
public:
    /** Notes where the keyboard is now. */
    FocusReturn();

    /** Gives the keyboard back to the component noted, if it still shows and no box is
        in front of it; to its window, when no component was noted. */
    void giveBack();

private:
    juce::WeakReference<juce::Component> component, window;

    JUCE_DECLARE_NON_COPYABLE (FocusReturn)
};
