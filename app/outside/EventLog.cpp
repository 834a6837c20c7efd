#include "outside/EventLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "DvStringJuce.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#if JUCE_WINDOWS
 #include <fcntl.h>
 #include <io.h>
 #include <process.h>
 #include <sys/stat.h>
#else
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
    // Taken when the program is loaded: every line says how long after that it happened.
    const double loadedAtMs = juce::Time::getMillisecondCounterHiRes();

    std::mutex writing;

    int processId()
    {
       #if JUCE_WINDOWS
        return (int) _getpid();
       #else
        return (int) getpid();
       #endif
    }

    bool writeWhole (const juce::String& path, const std::string& bytes)
    {
       #if JUCE_WINDOWS
        const int fd = _wopen (path.toWideCharPointer(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
       #else
        // Non-blocking, so that a pipe nobody reads cannot hold the program up; a link
        // at the name is not followed, so the log never writes into a file it points to.
        // (Windows has no such flag for _wopen: there the name is opened as it is.)
        const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600);
       #endif

        if (fd < 0)
            return false;

        size_t done = 0;
        bool ok = true;

        while (done < bytes.size())
        {
           #if JUCE_WINDOWS
            const auto n = _write (fd, bytes.data() + done, (unsigned int) (bytes.size() - done));
           #else
            const auto n = ::write (fd, bytes.data() + done, bytes.size() - done);
           #endif

            if (n <= 0)
            {
                ok = false;
                break;
            }

            done += (size_t) n;
        }

       #if JUCE_WINDOWS
        _close (fd);
       #else
        ::close (fd);
       #endif
        return ok;
    }

    //==============================================================================
    /** Notes every component on the desktop (windows, boxes, choosers, menus) as it
        starts and stops showing. */
    class WindowWatcher final  : public juce::Timer,
                                 private juce::FocusChangeListener
    {
    public:
        WindowWatcher()
        {
            juce::Desktop::getInstance().addFocusChangeListener (this);
            check();
            startTimer (40);
        }

        ~WindowWatcher() override
        {
            // The program is quitting: what is still on the screen goes with it.
            stopTimer();
            check();

            for (auto& s : seen)
                EventLog::add ("window gone", s.title);

            juce::Desktop::getInstance().removeFocusChangeListener (this);
        }

        void timerCallback() override
        {
            check();
        }

        /** The keyboard focus, named by the focused component or the nearest named one around it. */
        void globalFocusChanged (juce::Component* focused) override
        {
            // A box answered at once (a key typed ahead of it) can come and go between two
            // looks of the timer: the focus moving in and out of it notes it all the same.
            check();

            const auto name = EventLog::focusName (focused);

            if (name != lastFocus)
            {
                lastFocus = name;
                EventLog::add ("focus", name);
            }
        }

    private:
        struct Seen
        {
            juce::Component::SafePointer<juce::Component> component;
            juce::Component* address;
            juce::String title;
        };

        std::vector<Seen> seen;
        juce::String lastFocus;

        /** On the desktop and visible, by JUCE's own flags: asking the X server (as
            isShowing does about a minimised window) would pull input into Xlib's queue. */
        static bool isUp (const juce::Component& c)
        {
            return c.isOnDesktop() && c.isVisible();
        }

        void check()
        {
            for (auto it = seen.begin(); it != seen.end();)
            {
                if (it->component == nullptr || ! isUp (*it->component))
                {
                    EventLog::add ("window gone", it->title);
                    it = seen.erase (it);
                }
                else
                {
                    ++it;
                }
            }

            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
            {
                auto* component = desktop.getComponent (i);

                if (component == nullptr || ! isUp (*component))
                    continue;

                const bool known = std::any_of (seen.begin(), seen.end(),
                                                [component] (const Seen& s) { return s.address == component; });
                if (! known)
                {
                    seen.push_back ({ component, component, component->getName() });
                    EventLog::add ("window shown", component->getName());
                }
            }
        }
    };

    std::unique_ptr<WindowWatcher> watcher;
}

//==============================================================================
namespace
{
    /** The file that SENNIC_EVENT_LOG names, or empty; a name that is not UTF-8 names none. */
    juce::String logPath()
    {
        const char* path = std::getenv (EventLog::variableName);

        if (path == nullptr || ! dvIsProperUtf8 (path, std::strlen (path)))
            return {};

        return juce::String::fromUTF8 (path);
    }
}

bool EventLog::isOn()
{
    return logPath().isNotEmpty();
}

void EventLog::add (const juce::String& event, const juce::String& detail)
{
    const auto path = logPath();

    if (path.isEmpty())
        return;

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - loadedAtMs) / 1000.0;
    auto line = juce::String::formatted ("%.3f %d ", seconds, processId()) + escape (event);

    if (detail.isNotEmpty())
        line << " " << escape (detail);

    appendLine (path, line);
}

void EventLog::watchWindows()
{
    if (isOn() && watcher == nullptr)
        watcher = std::make_unique<WindowWatcher>();
}

void EventLog::stopWatchingWindows()
{
    watcher.reset();
}

//==============================================================================
namespace
{
    /** The component's own name, or else the text of the label attached to it (without
        its colon), its title or its button's text; empty when it has none of them. */
    juce::String ownName (juce::Component& component)
    {
        if (component.getName().isNotEmpty())
            return component.getName();

        if (auto* parent = component.getParentComponent())
            for (auto* sibling : parent->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (sibling))
                    if (label->getAttachedComponent() == &component && label->getText().trim().isNotEmpty())
                        return label->getText().trim().trimCharactersAtEnd (":").trim();

        if (component.getTitle().isNotEmpty())
            return component.getTitle();

        if (auto* button = dynamic_cast<juce::Button*> (&component))
            return button->getButtonText();

        return {};
    }
}

juce::String EventLog::focusName (juce::Component* focused)
{
    if (focused == nullptr)
        return "none";

    auto* window = focused->getTopLevelComponent();
    const bool inBox = window != focused && window->isCurrentlyModal (false);
    const auto boxName = window->getName();

    // The focused component's own name, or that of the nearest named component around
    // it; inside a box, a name that is only the box's own (as the chooser's inner parts
    // have) names nothing in it.
    juce::String name;

    for (auto* c = focused; c != nullptr && name.isEmpty(); c = c->getParentComponent())
    {
        if (inBox && c == window)
            break;

        name = ownName (*c);

        if (inBox && name == boxName)
            name.clear();
    }

    if (inBox)
        return boxName + " > " + (name.isNotEmpty() ? name : juce::String ("unnamed"));

    return name.isNotEmpty() ? name : juce::String ("none");
}

juce::String EventLog::escape (const juce::String& givenText)
{
    // (walked as proper Unicode: a text holding other bytes would lead JUCE's walk astray)
    const auto text = dvProperUnicode (givenText);

    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        switch (c)
        {
            case '\\': result << "\\\\"; break;
            case '\n': result << "\\n"; break;
            case '\r': result << "\\r"; break;
            case '\t': result << "\\t"; break;
            case 0x2028:    // line and paragraph separators break lines in many readers
            case 0x2029:
                result << "\\u" << juce::String::toHexString ((int) c);
                break;
            default:
                if (c < 0x20 || (c >= 0x7f && c <= 0x9f))     // C0 and C1 controls (U+0085, next line, too)
                    result << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
                else
                    result << juce::String::charToString (c);
                break;
        }
    }

    return result;
}

bool EventLog::appendLine (const juce::String& path, const juce::String& line)
{
    if (path.isEmpty())
        return false;

    std::string bytes (line.toRawUTF8());
    bytes += '\n';

    const std::lock_guard<std::mutex> lock (writing);
    return writeWhole (path, bytes);
}
