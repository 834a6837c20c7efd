#pragma once

// Other programs that hold the clipboard for the paste tests. Include this after every
// JUCE header: Xlib's macros (None, Bool, KeyPress...) must not reach them.

#include <juce_gui_basics/juce_gui_basics.h>

#include "SelectionOwnerLog.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include <X11/Xlib.h>
#include <poll.h>
#undef KeyPress

//==============================================================================
/** Now on the monotonic clock, in milliseconds: the clock of selection_owner's log. */
inline double monotonicMs()
{
    using namespace std::chrono;
    return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
}

//==============================================================================
/** Another program holding a text on the CLIPBOARD selection: xclip, kept in the
    foreground (-quiet) and killed when this ends. */
class XclipClipboard
{
public:
    explicit XclipClipboard (const std::string& text)
    {
        file = juce::File::createTempFile (".txt");
        file.replaceWithData (text.data(), text.size());

        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        const auto clipboard = XInternAtom (display, "CLIPBOARD", False);
        const auto ownerBefore = XGetSelectionOwner (display, clipboard);

        if (! xclip.start (juce::StringArray { "xclip", "-quiet", "-selection", "clipboard",
                                               "-i", file.getFullPathName() }, 0))
            return;

        // xclip owns the selection once it has read the file: wait for that, bounded
        const auto deadline = monotonicMs() + 20000;

        while (monotonicMs() < deadline && xclip.isRunning())
        {
            const auto owner = XGetSelectionOwner (display, clipboard);

            if (owner != 0 && owner != ownerBefore)
            {
                owning = true;
                break;
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    }

    ~XclipClipboard()
    {
        xclip.kill();

        if (display != nullptr)
            XCloseDisplay (display);

        file.deleteFile();
    }

    /** True once xclip owns the CLIPBOARD selection. */
    bool owning = false;

private:
    juce::File file;
    juce::ChildProcess xclip;
    Display* display = nullptr;
};

//==============================================================================
/** The tests' faulty clipboard owner (tests/e2e/tools/selection_owner.c), started with
    the given arguments and killed when this ends; it ends itself after a minute in any
    case. It notes in a log each request and the moment it answered it; when it cannot
    open the log it ends at once, and never owns anything. */
class SelectionOwner
{
public:
    explicit SelectionOwner (juce::StringArray args)
    {
        const auto mode = args[0];
        answers = mode == "data" || mode == "incr" || mode == "refuse";

        const auto selections = args.indexOf ("--selections");
        firstSelection = selections > 0 && args[selections + 1].startsWith ("primary") ? "PRIMARY" : "CLIPBOARD";

        log = juce::File::createTempFile (".log");
        args.insert (0, SENNIC_SELECTION_OWNER_PATH);
        args.addArray ({ "--seconds", "60", "--log", log.getFullPathName() });

        if (! process.start (args, juce::ChildProcess::wantStdOut))
            return;

        // it prints this once it holds its selections (or ends, when it cannot)
        char line[7] = {};
        owning = process.readProcessOutput (line, 7) == 7 && std::string (line, 7) == "owning\n";
    }

    ~SelectionOwner()
    {
        process.kill();
        process.waitForProcessToFinish (5000);
        log.deleteFile();
    }

    /** True once it holds the selections it was asked to. */
    bool owning = false;

    /** True for the modes that answer every request at once: with data, in parts, or
        with a refusal. */
    bool answers = false;

    /** True when its log shows a request that came between fromMs and untilMs (the start
        of the next wait, if any) and that it had not answered when the program gave up at
        toMs (monotonicMs()). A read that came out wrong then, from an owner that answers at
        once, is that owner's slowness, not a fault of the program's; an owner that was
        never asked, or answered in time, was not slow.

        An owner kept from running may not have taken the program's requests in yet: it is
        asked first for a target it refuses, and its refusal waited for (5 s at most), so
        that every request made before is in its log. */
    bool leftARequestUnanswered (double fromMs, double toMs,
                                 double untilMs = std::numeric_limits<double>::infinity()) const
    {
        const auto askedFrom = monotonicMs();
        catchUp();

        return SelectionOwnerLog (log.loadFileAsString())
                 .showsARequestUnansweredAt (fromMs, toMs, std::min (untilMs, askedFrom));
    }

    /** The log as written so far, for a test's message. */
    juce::String logText() const     { return log.loadFileAsString(); }

private:
    /** Asks the owner, on a connection of this test's own, for a target that it refuses,
        and waits for the answer, 5 s at most. The X server hands an owner its requests in
        the order they came: once it has answered this one, it has taken in every earlier. */
    void catchUp() const
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        const auto target = XInternAtom (display, "SENNIC_TEST_CATCH_UP", False);
        XConvertSelection (display, XInternAtom (display, firstSelection, False), target, target, window, CurrentTime);
        XFlush (display);

        const auto deadline = monotonicMs() + 5000;
        XEvent event;

        while (! XCheckTypedWindowEvent (display, window, SelectionNotify, &event) && monotonicMs() < deadline)
        {
            pollfd connection { ConnectionNumber (display), POLLIN, 0 };
            poll (&connection, 1, 50);
        }

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    juce::ChildProcess process;
    juce::File log;
    const char* firstSelection = "CLIPBOARD";
};
