#pragma once

/** JUCE's connection to the X server (an Xlib Display*), which the program's windows and
    its clipboard use. */
void* juceX11Display();
