#pragma once

// Other programs that hold the clipboard for the paste tests. Include this after every
// JUCE header: Xlib's macros (None, Bool, KeyPress...) must not reach them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <string>

#include <X11/Xlib.h>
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
    case. It notes in a log when it answered each request. */
class SelectionOwner
{
public:
    explicit SelectionOwner (juce::StringArray args)
    {
        const auto mode = args[0];
        answers = mode == "data" || mode == "incr" || mode == "refuse";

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

    /** True when its log shows an answer (or a refusal) sent between the two moments
        (monotonicMs()). A read that came out wrong while an owner that answers sent no
        answer in its time is that owner's slowness, not a fault of the program's. */
    bool answeredBetween (double fromMs, double toMs) const
    {
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());

        for (const auto& line : lines)
        {
            auto words = juce::StringArray::fromTokens (line, " ", "");

            if ((words[0] == "answered" || words[0] == "refused") && words.size() >= 2)
            {
                const auto at = words[1].getDoubleValue();

                if (at >= fromMs - 1.0 && at <= toMs + 1.0)
                    return true;
            }
        }

        return false;
    }

    /** The log as written so far, for a test's message. */
    juce::String logText() const     { return log.loadFileAsString(); }

private:
    juce::ChildProcess process;
    juce::File log;
};
