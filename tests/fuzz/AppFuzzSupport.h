#pragma once

// What the application's fuzz targets share: JUCE's windowing set up as in the real
// program, once per process.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Initialises JUCE's windowing for the whole run. The process counts as a standalone
    application, as the real program does, so that JUCE installs its X error handlers (a
    bare X server without a window manager lacks atoms that windows ask about).
    Nothing made for the run is ever deleted: the fuzzer ends the process with exit(),
    and tearing JUCE down under windows that still exist would be a fault of the harness. */
inline void initialiseJuceForFuzzing()
{
    static juce::ScopedJuceInitialiser_GUI* initialiser = nullptr;

    if (initialiser == nullptr)
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        initialiser = new juce::ScopedJuceInitialiser_GUI();
    }
}
