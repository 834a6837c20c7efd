// The X headers come with JUCE's windowing only when asked for before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "shell/QueuedInputDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <memory>

namespace
{
    class QueueTimer final  : public juce::Timer
    {
    public:
        void timerCallback() override
        {
            QueuedInputDispatcher::dispatchQueued();
        }
    };

    std::unique_ptr<QueueTimer> timer;
}

//==============================================================================
void QueuedInputDispatcher::start()
{
   #if JUCE_LINUX || JUCE_BSD
    if (timer == nullptr)
    {
        timer = std::make_unique<QueueTimer>();
        timer->startTimer (intervalMs);
    }
   #endif
}

void QueuedInputDispatcher::stop()
{
    timer.reset();
}

int QueuedInputDispatcher::dispatchQueued()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return 0;

    auto* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    int queued = 0, connection = -1;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = x11->xEventsQueued (display, QueuedAlready);   // no request to the server
        connection = x11->xConnectionNumber (display);
    }

    // JUCE's own handler for the connection takes every event Xlib holds.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);

    return queued;
   #else
    return 0;
   #endif
}
