// Makes the test programs count as standalone JUCE applications, as the real program
// does: JUCE then installs its X error handlers (a bare X server without a window
// manager lacks atoms that top-level windows ask about, and without the handlers the
// first such request ends the process) and initialises Xlib for threads.
// The factory is never called: no test starts JUCE's application main.

#include <juce_events/juce_events.h>

namespace
{
    juce::JUCEApplicationBase* noApplication()
    {
        return nullptr;
    }

    const bool standalone = []
    {
        juce::JUCEApplicationBase::createInstance = &noApplication;
        return true;
    }();
}
