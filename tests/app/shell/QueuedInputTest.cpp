// The X headers come with JUCE's windowing only when asked for before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include "support/PumpMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    /** A window that counts the keys it gets. */
    class KeyCounter final  : public juce::Component
    {
    public:
        KeyCounter()
        {
            setWantsKeyboardFocus (true);
            setBounds (40, 40, 120, 80);
            addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            setVisible (true);
        }

        ~KeyCounter() override
        {
            removeFromDesktop();
        }

        bool keyPressed (const juce::KeyPress&) override
        {
            ++keys;
            return true;
        }

        int keys = 0;
    };

    /** Sends the window the key "a" through the X server, then waits for the server's
        answer to a request: the key comes back while the answer is awaited, so Xlib
        reads it into its own queue and the connection has nothing left to read. This is
        what a timer that asks the server something (where the pointer is) does while a
        key is on its way. The number of events left in Xlib's queue. */
    int sendKeyIntoXlibsQueue (juce::Component& window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();

        juce::XWindowSystemUtilities::ScopedXLock lock;

        XEvent event {};
        event.xkey.type = 2;    // KeyPress of X.h, which JUCE leaves undefined
        event.xkey.display = display;
        event.xkey.window = handle;
        event.xkey.root = x11->xRootWindow (display, x11->xDefaultScreen (display));
        event.xkey.time = CurrentTime;
        event.xkey.x = event.xkey.y = 10;
        event.xkey.same_screen = True;
        event.xkey.keycode = x11->xKeysymToKeycode (display, XK_a);

        x11->xSendEvent (display, handle, False, KeyPressMask, &event);
        x11->xSync (display, False);
        return x11->xEventsQueued (display, QueuedAlready);
    }
}

//==============================================================================
TEST (QueuedInput, KeysLeftInXlibsQueueAreHandledWithoutAnotherEvent)
{
    KeyCounter window;
    ASSERT_TRUE (pumpUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    window.grabKeyboardFocus();
    pumpMessages (100);

    for (int i = 1; i <= 5; ++i)
    {
        const int before = window.keys;
        ASSERT_GE (sendKeyIntoXlibsQueue (window), 1);

        // nothing more comes in on the connection: the message loop alone hands the key over
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (pumpUntil ([&] { return window.keys == before + 1; }, 5000)) << "key " << i;
        std::cout << "key " << i << " handled in "
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - start) << " ms" << std::endl;
    }
}
