// JUCE's own connection to the X server, for the clipboard copy suite: what this program
// selects on a window is kept for each connection, so only this one can tell it.
// JUCE's header declares its X11 window system only with the X headers included, which the
// suite itself keeps away from the app's headers: so this file alone asks for them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceX11Display.h"

void* juceX11Display()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}
