#include <gtest/gtest.h>

#include "support/NewDocument.h"
#include "support/PumpMessages.h"
#include "support/ScriptedDialogs.h"

#include "JuceX11Display.h"

#include "document/ClipboardCopy.h"
#include "document/ClipboardRead.h"
#include "ClipboardText.h"
#include "storage/MyFileReader.h"
#include "document/SimpleTextListBox.h"
#include "document/lyricTextEditor.h"
#include "support/LyricText.h"
#include "document/searchableTextEditor.h"
#include "document/sennicComponent.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, KeyPress...) must not reach JUCE's headers.
#include "support/ClipboardOwners.h"
#include <X11/Xatom.h>
#include <X11/keysym.h>
#undef KeyPress

namespace juce
{
    // The program's copy of JUCE's X11 clipboard (cmake/patches).
    extern size_t juce_clipboardLargestSelectionProperty;
    extern bool juce_clipboardServerTimeIgnored;

    // The window that owns the selections and receives the texts of pastes.
    extern ::Window juce_messageWindowHandle;
}

namespace
{
    /** lyricText as a juce::String. */
    juce::String lyricString (size_t bytes)
    {
        const auto text = lyricText (bytes);
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    bool xclipAvailable()
    {
        return juce::File ("/usr/bin/xclip").existsAsFile();
    }

    //==============================================================================
    /** `xclip -o` run by another process, its output going to a file (a pipe would fill
        and stall it), while this process's message loop serves the clipboard. */
    class XclipReader
    {
    public:
        explicit XclipReader (const juce::String& target = "UTF8_STRING")
        {
            started = xclip.start (juce::StringArray { "sh", "-c", "exec xclip -o -selection clipboard -t \"$1\" > \"$0\" 2>/dev/null",
                                                       output.getFile().getFullPathName(), target }, 0);
        }

        ~XclipReader()
        {
            xclip.kill();
        }

        /** Waits, with a bound, for xclip to end; true when it did and succeeded. */
        bool finish (int limitMs = 60000)
        {
            if (! started)
            {
                ADD_FAILURE() << "xclip did not start";
                return false;
            }

            if (! pumpUntil ([this] { return ! xclip.isRunning(); }, limitMs))
            {
                ADD_FAILURE() << "xclip -o did not end within " << limitMs << " ms; it had read "
                              << output.getFile().getSize() << " bytes";
                return false;
            }

            if (xclip.getExitCode() != 0)
            {
                ADD_FAILURE() << "xclip -o ended with " << (int) xclip.getExitCode();
                return false;
            }

            return true;
        }

        /** Waits, with a bound, for xclip to end; true when it did and failed, as it does
            when the target asked for is refused. */
        bool endsRefused (int limitMs = 60000)
        {
            return started && pumpUntil ([this] { return ! xclip.isRunning(); }, limitMs) && xclip.getExitCode() != 0;
        }

        /** What xclip read, as UTF-8. */
        juce::String text() const
        {
            const auto read = bytes();
            return juce::String::fromUTF8 (read.data(), (int) read.size());
        }

        /** What xclip read, byte for byte. */
        std::string bytes() const
        {
            juce::MemoryBlock read;
            output.getFile().loadFileAsData (read);
            return read.isEmpty() ? std::string() : std::string (static_cast<const char*> (read.getData()), read.getSize());
        }

    private:
        juce::TemporaryFile output { ".txt" };
        juce::ChildProcess xclip;
        bool started = false;
    };

    /** Reads the clipboard with xclip, as the given target, while this process serves it;
        empty on failure. */
    juce::String readWithXclip (const juce::String& target = "UTF8_STRING")
    {
        XclipReader reader (target);
        return reader.finish() ? reader.text() : juce::String();
    }

    /** Bounds the property written in one request for the life of the object, so that
        larger texts go over in parts (INCR); 0 takes what the X server allows. */
    struct ScopedLargestProperty
    {
        explicit ScopedLargestProperty (size_t bytes)   { juce::juce_clipboardLargestSelectionProperty = bytes; }
        ~ScopedLargestProperty()                        { juce::juce_clipboardLargestSelectionProperty = 0; }
    };

    /** Copies as if the X server had not told the copy its time, for the life of the object. */
    struct ScopedServerTimeIgnored
    {
        ScopedServerTimeIgnored()   { juce::juce_clipboardServerTimeIgnored = true; }
        ~ScopedServerTimeIgnored()  { juce::juce_clipboardServerTimeIgnored = false; }
    };

    /** A text of about the given size whose every character fits Latin-1, some of them
        beyond ASCII, as UTF-8. */
    std::string latin1LyricText (size_t bytes)
    {
        std::string text;

        while (text.size() < bytes)
            text += "caf\xc3\xa9 na\xc3\xafve \xc3\xbc\xc3\xa7 \xc2\xbd the river runs cold\n";

        return text;
    }

    /** A text's Latin-1 bytes (every character must fit). */
    std::string latin1Of (const juce::String& text)
    {
        std::string latin1;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            latin1 += (char) (unsigned char) p.getAndAdvance();

        return latin1;
    }

    //==============================================================================
    /** A field of this process's /proc status in kB (VmRSS, VmHWM); -1 when missing. */
    long processMemoryKb (const std::string& field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.compare (0, field.size() + 1, field + ":") == 0)
                return std::stol (line.substr (field.size() + 1));

        return -1;
    }

    /** Starts this process's peak of memory (VmHWM) again from what it holds now. */
    bool resetPeakMemory()
    {
        std::ofstream clearRefs ("/proc/self/clear_refs");
        clearRefs << "5";
        clearRefs.close();
        return ! clearRefs.fail();
    }

    void pressKey (juce::TextEditor& pane, juce::juce_wchar key)
    {
        pane.keyPressed (juce::KeyPress (key, juce::ModifierKeys::commandModifier, 0));
    }

    //==============================================================================
    /** A requestor written with Xlib that asks for the clipboard as UTF8_STRING and then
        misbehaves: it takes the INCR announcement and the first part and then either
        stops asking for parts or goes away. */
    class StallingRequestor
    {
    public:
        StallingRequestor()
        {
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
            XSelectInput (display, window, PropertyChangeMask);
            property = XInternAtom (display, "SENNIC_TEST_SEL", False);
            incr = XInternAtom (display, "INCR", False);
        }

        ~StallingRequestor()
        {
            goAway();
        }

        /** Asks for the text and takes the first part; true when the owner started handing
            the text over in parts. */
        bool takeFirstPart()
        {
            if (display == nullptr)
                return false;

            XConvertSelection (display, XInternAtom (display, "CLIPBOARD", False), XInternAtom (display, "UTF8_STRING", False),
                               property, window, CurrentTime);
            XFlush (display);

            XEvent event;

            if (! waitFor ([&] { return XCheckTypedWindowEvent (display, window, SelectionNotify, &event); })
                  || event.xselection.property != property)
                return false;

            if (propertyType() != incr)
                return false;

            // (the notice of the announcement itself came before the answer)
            while (XCheckTypedWindowEvent (display, window, PropertyNotify, &event))
            {}

            // deleting the announcement asks for the first part
            XDeleteProperty (display, window, property);
            XFlush (display);

            const auto utf8 = XInternAtom (display, "UTF8_STRING", False);

            return waitFor ([&]
            {
                return XCheckTypedWindowEvent (display, window, PropertyNotify, &event)
                        && event.xproperty.atom == property && event.xproperty.state == PropertyNewValue
                        && propertyType() == utf8;
            });
        }

        /** Closes the requestor's connection: its window goes with it. */
        void goAway()
        {
            if (display != nullptr)
                XCloseDisplay (display);

            display = nullptr;
        }

    private:
        Display* display = nullptr;
        Window window = 0;
        Atom property = 0, incr = 0;

        Atom propertyType()
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;

            XGetWindowProperty (display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);

            if (data != nullptr)
                XFree (data);

            return type;
        }

        /** Lets this process's message loop serve the clipboard until the condition holds. */
        template <typename Condition>
        static bool waitFor (Condition condition)
        {
            return pumpUntil (condition, 20000);
        }
    };

    //==============================================================================
    /** Another program's connection to the X server. It asks for the clipboard into a
        property of whatever window it names as the requestor, as a careless or hostile
        program may, watching that property itself, and takes what the owner writes there:
        whole, or in parts, deleting each part to ask for the next, to the end. */
    class ForeignClient
    {
    public:
        enum class Answer { refused, whole, inParts, stalled };

        ForeignClient()
        {
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
            XSelectInput (display, window, PropertyChangeMask);
            property = atom ("SENNIC_TEST_FOREIGN");
        }

        ~ForeignClient()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        bool isOpen() const             { return display != nullptr; }
        Window ownWindow() const        { return window; }
        Window rootWindow() const       { return DefaultRootWindow (display); }

        /** Asks for the clipboard as the target into a property of the requestor window and
            takes the answer; bytes receive it (format 32 items as the longs Xlib gives). */
        Answer request (Window requestor, const char* target, std::string& bytes)
        {
            bytes.clear();

            // what this client selects on a window is its own: the owner's is not touched
            if (requestor != window)
                XSelectInput (display, requestor, PropertyChangeMask);

            XDeleteProperty (display, requestor, property);
            XConvertSelection (display, atom ("CLIPBOARD"), atom (target), property, requestor, CurrentTime);

            // The answer goes to the requestor's creator, which may not be this client:
            // once a later request to this client's own window is answered, the owner has
            // handled this one too (it handles them in order), and the property tells.
            auto answer = Answer::stalled;

            if (waitForEarlierRequests())
            {
                if (! readProperty (requestor, bytes))
                    answer = Answer::refused;
                else if (type != atom ("INCR"))
                    answer = Answer::whole;
                else
                    answer = takeParts (requestor, bytes) ? Answer::inParts : Answer::stalled;
            }

            XDeleteProperty (display, requestor, property);

            if (requestor != window)
                XSelectInput (display, requestor, NoEventMask);

            XFlush (display);
            return answer;
        }

        /** Asks for the clipboard as the target into a property of this client's window,
            and waits only until the X server has passed the request on to the owner. */
        void askAndSync (const char* target)
        {
            XDeleteProperty (display, window, property);
            XConvertSelection (display, atom ("CLIPBOARD"), atom (target), property, window, CurrentTime);
            XSync (display, False);
        }

        /** Lets this process's message loop run until the owner answers askAndSync, sending
            it nothing more meanwhile, and takes the answer whole; false when no answer with
            the property came within the limit. */
        bool answerArrives (std::string& bytes, int limitMs)
        {
            XEvent event {};

            if (! pumpUntil ([&] { return XCheckTypedWindowEvent (display, window, SelectionNotify, &event); }, limitMs))
                return false;

            return event.xselection.property == property && readProperty (window, bytes);
        }

        /** The type and format of the last answer taken. */
        Atom type = None;
        int format = 0;

        /** The names of the targets that the clipboard's owner lists (TARGETS); empty when
            it gives none. */
        std::vector<std::string> targetsOnOffer()
        {
            std::string answer;
            std::vector<std::string> names;

            if (request (window, "TARGETS", answer) != Answer::whole || type != XA_ATOM || format != 32)
                return names;

            for (size_t i = 0; i + sizeof (long) <= answer.size(); i += sizeof (long))
            {
                long item = 0;
                std::memcpy (&item, answer.data() + i, sizeof (long));
                char* name = XGetAtomName (display, (Atom) item);
                names.push_back (name != nullptr ? name : "?");

                if (name != nullptr)
                    XFree (name);
            }

            std::sort (names.begin(), names.end());
            return names;
        }

        /** Asks for the clipboard as the target `count` times at once, each into a property
            of its own on this client's window, without waiting for the answers. */
        void askAtOnce (const char* target, int count)
        {
            const auto clipboard = atom ("CLIPBOARD"), asked = atom (target);

            // (the names first: each takes a round trip, and the requests go together)
            while ((int) heldProperties.size() < count)
                heldProperties.push_back (atom (("SENNIC_TEST_HELD_" + std::to_string (heldProperties.size())).c_str()));

            for (int i = 0; i < count; ++i)
                XConvertSelection (display, clipboard, asked, heldProperties[(size_t) i], window, CurrentTime);

            XFlush (display);
        }

        /** Waits for the answers to the requests askAtOnce made and counts those that
            started a transfer in parts; no part is taken, so each transfer stays held.
            -1 when the owner did not answer in time. */
        int transfersStartedAtOnce (int count)
        {
            if (! waitForEarlierRequests())
                return -1;

            int started = 0;

            for (int i = 0; i < count; ++i)
            {
                Atom held = None;
                int heldFormat = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;

                // (not deleted: that would ask for the first part)
                XGetWindowProperty (display, window, heldProperties[(size_t) i], 0, 0, False, AnyPropertyType,
                                    &held, &heldFormat, &items, &after, &data);

                if (data != nullptr)
                    XFree (data);

                if (held == atom ("INCR"))
                    ++started;
            }

            return started;
        }

        Atom atom (const char* name)    { return XInternAtom (display, name, False); }

        /** The X server's time now: that of the notice of a change to this client's window. */
        ::Time serverTime()
        {
            const auto stamp = atom ("SENNIC_TEST_TIME");
            XChangeProperty (display, window, stamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
            XFlush (display);

            XEvent event {};
            const auto arrived = pumpUntil ([&] { return XCheckTypedWindowEvent (display, window, PropertyNotify, &event)
                                                           && event.xproperty.atom == stamp; });
            return arrived ? event.xproperty.time : CurrentTime;
        }

        /** A key (the letter a) and a click of the first button on the window, pressed and
            released, as the X server delivers them: to the clients that selected them there. */
        void pressKeyAndClick (Window target)
        {
            constexpr int keyPressType = 2;     // X.h's KeyPress, undefined above for juce::KeyPress

            XEvent key {};
            key.xkey.type = keyPressType;
            key.xkey.display = display;
            key.xkey.window = target;
            key.xkey.root = DefaultRootWindow (display);
            key.xkey.time = CurrentTime;
            key.xkey.x = key.xkey.y = 10;
            key.xkey.same_screen = True;
            key.xkey.keycode = XKeysymToKeycode (display, XK_a);
            XSendEvent (display, target, False, KeyPressMask, &key);

            key.xkey.type = KeyRelease;
            XSendEvent (display, target, False, KeyReleaseMask, &key);

            XEvent click {};
            click.xbutton.type = ButtonPress;
            click.xbutton.display = display;
            click.xbutton.window = target;
            click.xbutton.root = DefaultRootWindow (display);
            click.xbutton.time = CurrentTime;
            click.xbutton.x = click.xbutton.y = 10;
            click.xbutton.button = Button1;
            click.xbutton.same_screen = True;
            XSendEvent (display, target, False, ButtonPressMask, &click);

            click.xbutton.type = ButtonRelease;
            click.xbutton.state = Button1Mask;
            XSendEvent (display, target, False, ButtonReleaseMask, &click);
            XFlush (display);
        }

    private:
        Display* display = nullptr;
        Window window = 0;
        Atom property = 0;

        int barriers = 0;
        std::vector<Atom> heldProperties;

        /*  A request to this client's own window, answered once the owner has handled every
            request before it. */
        bool waitForEarlierRequests()
        {
            const auto targets = atom ("TARGETS");
            const auto barrier = atom (("SENNIC_TEST_LATER_" + std::to_string (++barriers)).c_str());
            XConvertSelection (display, atom ("CLIPBOARD"), targets, barrier, window, CurrentTime);
            XFlush (display);

            XEvent event {};
            return pumpUntil ([&] { return XCheckTypedWindowEvent (display, window, SelectionNotify, &event)
                                             && event.xselection.target == targets
                                             && event.xselection.property == barrier; });
        }

        /** The property's bytes; false when the window has none. */
        bool readProperty (Window requestor, std::string& bytes)
        {
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;

            if (XGetWindowProperty (display, requestor, property, 0, 0x1fffffff, False, AnyPropertyType,
                                    &type, &format, &items, &after, &data) != Success)
                type = None;

            const auto itemSize = format == 32 ? sizeof (long) : (size_t) format / 8;

            if (data != nullptr)
            {
                bytes.assign (reinterpret_cast<const char*> (data), items * itemSize);
                XFree (data);
            }

            return type != None;
        }

        /** Takes a text handed over in parts; false when the owner stops sending them. */
        bool takeParts (Window requestor, std::string& bytes)
        {
            bytes.clear();

            // (the notices of the announcement itself came before it was read)
            XEvent notice {};

            while (XCheckTypedWindowEvent (display, requestor, PropertyNotify, &notice))
            {}

            // deleting the announcement asks for the first part
            XDeleteProperty (display, requestor, property);
            XFlush (display);

            for (;;)
            {
                XEvent event {};

                if (! pumpUntil ([&] { return XCheckTypedWindowEvent (display, requestor, PropertyNotify, &event)
                                         && event.xproperty.atom == property
                                         && event.xproperty.state == PropertyNewValue; }))
                    return false;

                std::string part;

                if (! readProperty (requestor, part))
                    continue;
                XDeleteProperty (display, requestor, property);
                XFlush (display);

                if (part.empty())
                    return true;

                bytes += part;
            }
        }
    };

    /** What JUCE's own connection selects on a window (-1 when it cannot be asked). */
    long juceEventMask (Window window)
    {
        XWindowAttributes attributes {};
        auto* display = static_cast<Display*> (juceX11Display());

        return XGetWindowAttributes (display, window, &attributes) != 0 ? attributes.your_event_mask : -1;
    }

    /** What JUCE's own connection selects on a window from now on. */
    void selectOnJuceConnection (Window window, long mask)
    {
        auto* display = static_cast<Display*> (juceX11Display());
        XSelectInput (display, window, mask);
        XSync (display, False);
    }

    //==============================================================================
    /** A window of this program that counts the keys and clicks it gets. */
    class CountingWindow  : public juce::Component
    {
    public:
        CountingWindow()
        {
            setSize (200, 100);
            addToDesktop (0);
            setVisible (true);
        }

        bool keyPressed (const juce::KeyPress&) override    { ++keys; return true; }
        void mouseDown (const juce::MouseEvent&) override   { ++clicks; }

        Window nativeWindow() const
        {
            auto* peer = getPeer();
            return peer != nullptr ? (Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
        }

        int keys = 0, clicks = 0;
    };

    /** True when a paste of a text that another program hands over in parts arrives whole. */
    bool aPasteInPartsArrives()
    {
        const std::string text = "handed over in parts";
        SelectionOwner owner ({ "incr", "--selections", "clipboard", "--chunk", "4",
                                "--data", juce::String::toHexString (text.data(), (int) text.size(), 0) });

        if (! owner.owning)
        {
            ADD_FAILURE() << "selection_owner did not take the clipboard";
            return false;
        }

        const auto pasted = ClipboardRead::read();
        return pasted.outcome == ClipboardRead::Outcome::read && pasted.text == juce::String (text);
    }
}

//==============================================================================
TEST (ClipboardCopy, CopiesFromAnIdeaPaneReachOtherProgramsWhole)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    // in one property as the X server allows (16 MB on Xvfb), and in parts of 64 KB
    struct Case { const char* name; size_t bytes; size_t largestProperty; };
    const Case cases[] = {
        { "1 MB, one property",      1000 * 1000,                  0 },
        { "5 MB, one property",      5 * 1000 * 1000,              0 },
        { "8 MB, one property",      (size_t) largestEditableFileSize, 0 },
        { "1 MB, in parts",          1000 * 1000 + 1040,           65536 },
        { "8 MB, in parts",          (size_t) largestEditableFileSize, 65536 },
    };

    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedLargestProperty largest (c.largestProperty);
        const auto text = lyricString (c.bytes);
        pane.setText (text, false);

        juce::SystemClipboard::copyTextToClipboard ("OLD");
        pressKey (pane, 'a');
        pressKey (pane, 'c');

        const auto readStart = juce::Time::getMillisecondCounterHiRes();
        const auto got = readWithXclip();
        std::cout << c.name << ": read back by xclip -o in "
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - readStart) << " ms" << std::endl;
        EXPECT_EQ (got.getNumBytesAsUTF8(), text.getNumBytesAsUTF8());
        EXPECT_TRUE (got == text);
    }

    EXPECT_TRUE (dialogs.shown.empty());
}

TEST (ClipboardCopy, ACutReachesOtherProgramsWhole)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor3;
    const auto text = lyricString (2 * 1000 * 1000);
    pane.setText (text, false);

    pressKey (pane, 'a');
    pressKey (pane, 'x');

    EXPECT_TRUE (pane.isEmpty());
    EXPECT_TRUE (readWithXclip() == text);
}

TEST (ClipboardCopy, LargeCutUpsAndSectionExportsReachOtherProgramsWhole)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();

    // the cut-up pane holds what is pasted into it until it is left
    auto& cutUp = *doc->LyricsTextEditor;
    const auto cutUpText = lyricString (3 * 1000 * 1000);
    cutUp.setText (cutUpText, false);
    pressKey (cutUp, 'a');
    pressKey (cutUp, 'c');
    EXPECT_TRUE (readWithXclip() == cutUpText);

    // about 1.2 MB of sections, rows separated by an empty line
    auto& list = *doc->lyrichistorylistbox;
    juce::String expected;

    for (int i = 0; i < 2000; ++i)
    {
        const auto row = "section " + juce::String (i) + " " + lyricString (600);
        list.items.add (row);
        expected << (i > 0 ? "\r\n" : "") << row << "\r\n";
    }

    list.updateContent();
    ASSERT_GT (expected.getNumBytesAsUTF8(), (size_t) 1000000);

    doc->exportSections();

    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "Exported Sections!");
    EXPECT_TRUE (readWithXclip() == expected);
}

TEST (ClipboardCopy, LargeTextsReachTheClipboardThroughTheRuntime)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    for (const size_t bytes : { (size_t) 999999, (size_t) 1000000, (size_t) 1001040, (size_t) 6 * 1000 * 1000 })
    {
        SCOPED_TRACE (bytes);
        const auto text = lyricString (bytes);
        ASSERT_EQ (dvSetClipboardText (text.toRawUTF8()), 0);
        EXPECT_TRUE (readWithXclip() == text);
    }
}

//==============================================================================
TEST (ClipboardCopy, SeveralRequestorsAtOnceEachGetTheWholeText)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    ScopedLargestProperty largest (65536);
    const auto text = lyricString (3 * 1000 * 1000);
    juce::SystemClipboard::copyTextToClipboard (text);

    std::vector<std::unique_ptr<XclipReader>> readers;

    for (int i = 0; i < 4; ++i)
        readers.push_back (std::make_unique<XclipReader>());

    for (auto& reader : readers)
    {
        EXPECT_TRUE (reader->finish());
        EXPECT_TRUE (reader->text() == text);
    }
}

TEST (ClipboardCopy, ARequestorThatStopsOrGoesAwayMidTransferHoldsNothingUp)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    ScopedLargestProperty largest (65536);
    const auto text = lyricString (2 * 1000 * 1000);
    juce::SystemClipboard::copyTextToClipboard (text);

    // one stops asking for parts and stays; one goes away
    StallingRequestor staying, leaving;
    ASSERT_TRUE (staying.takeFirstPart());
    ASSERT_TRUE (leaving.takeFirstPart());
    leaving.goAway();

    // others are served meanwhile, and the program still answers its own window
    EXPECT_TRUE (readWithXclip() == text);

    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor1;
    pane.setText ("small", false);
    pressKey (pane, 'a');
    pressKey (pane, 'c');
    EXPECT_EQ (readWithXclip(), "small");
}

//==============================================================================
TEST (ClipboardCopy, ACutThatCannotReachTheClipboardRemovesNothing)
{
    // Taking the clipboard fails only when the X server hands it to another program at
    // the same moment; the test makes it fail every time.
    struct Case { const char* name; bool cutUpPane; bool byKey; };
    const Case cases[] = {
        { "idea pane, Ctrl+X",      false, true },
        { "idea pane, menu Cut",    false, false },
        { "cut-up pane, Ctrl+X",    true,  true },
        { "cut-up pane, menu Cut",  true,  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedDialogs dialogs;
        auto doc = makeNewDocument();
        juce::TextEditor& pane = c.cutUpPane ? static_cast<juce::TextEditor&> (*doc->LyricsTextEditor)
                                             : static_cast<juce::TextEditor&> (*doc->TextEditor2);
        pane.setText ("keep every word", false);
        pressKey (pane, 'a');

        {
            ClipboardCopy::ScopedRefusalForTesting refusal;

            if (c.byKey)
                pressKey (pane, 'x');
            else
                pane.performPopupMenuAction (juce::StandardApplicationCommandIDs::cut);
        }

        EXPECT_EQ (pane.getText(), "keep every word");
        ASSERT_EQ (dialogs.shown.size(), 1u);
        EXPECT_EQ (dialogs.shown[0].title, "Not cut");
        EXPECT_TRUE (dialogs.shown[0].message.contains ("Nothing was cut."));

        // taken again, the cut goes ahead
        pressKey (pane, 'a');
        pressKey (pane, 'x');
        EXPECT_TRUE (pane.isEmpty());
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "keep every word");
    }
}

TEST (ClipboardCopy, ACopyThatCannotReachTheClipboardSaysSo)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor1;
    pane.setText ("words", false);
    pressKey (pane, 'a');

    ClipboardCopy::ScopedRefusalForTesting refusal;
    pressKey (pane, 'c');

    EXPECT_EQ (pane.getText(), "words");
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "Not copied");
}

//==============================================================================
TEST (ClipboardCopy, ARequestReadInByAnotherRequestOfThisProgramIsAnswered)
{
    // A request from another program that JUCE's connection reads while it waits for the
    // answer to a request of its own, or flushes, lies in Xlib's queue and no longer on the
    // connection: it is answered all the same, though nothing else comes in to wake the
    // event loop (xclip, waiting for the answer, sends nothing more).
    ForeignClient foreign;
    ASSERT_TRUE (foreign.isOpen());
    auto* display = static_cast<Display*> (juceX11Display());

    juce::SystemClipboard::copyTextToClipboard ("words in waiting");
    pumpMessages();

    enum class Request { windowAttributes, sync, flush };
    struct Case { const char* name; Request request; };
    const Case cases[] = {
        { "a look at a window",     Request::windowAttributes },
        { "a sync",                 Request::sync },
        { "a flush",                Request::flush },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        foreign.askAndSync ("UTF8_STRING");

        switch (c.request)
        {
            case Request::windowAttributes:     juceEventMask (foreign.ownWindow()); break;
            case Request::sync:                 XSync (display, False); break;
            case Request::flush:                XFlush (display); break;
        }

        ASSERT_GE (XEventsQueued (display, QueuedAlready), 1) << "the request did not reach Xlib's queue";

        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::string answer;
        EXPECT_TRUE (foreign.answerArrives (answer, 5000));
        EXPECT_EQ (answer, "words in waiting");
        std::cout << c.name << ": answered in "
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - start) << " ms" << std::endl;
    }
}

TEST (ClipboardCopy, OtherProgramsFindTheTargetsThatAreServedAndTheCopyTime)
{
    ForeignClient foreign;
    ASSERT_TRUE (foreign.isOpen());

    // TARGETS lists exactly what the copy is answered in: STRING only for a text that fits
    // Latin-1, TIMESTAMP only when the copy learnt the X server's time
    struct Case { const char* name; std::string utf8; bool timeLearnt; std::vector<std::string> served; };
    const Case cases[] = {
        { "ASCII",                              "words",                              true,  { "STRING", "TARGETS", "TIMESTAMP", "UTF8_STRING" } },
        { "Latin-1 beyond ASCII",               "caf\xc3\xa9 \xc3\xbf",               true,  { "STRING", "TARGETS", "TIMESTAMP", "UTF8_STRING" } },
        { "a euro sign",                        "caf\xc3\xa9 \xe2\x82\xac",           true,  { "TARGETS", "TIMESTAMP", "UTF8_STRING" } },
        { "beyond the first plane",             "verse \xf0\x9f\x8e\xb5",             true,  { "TARGETS", "TIMESTAMP", "UTF8_STRING" } },
        { "Latin-1, time not learnt",           "caf\xc3\xa9",                        false, { "STRING", "TARGETS", "UTF8_STRING" } },
        { "beyond Latin-1, time not learnt",    "caf\xc3\xa9 \xe2\x82\xac",           false, { "TARGETS", "UTF8_STRING" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = juce::String::fromUTF8 (c.utf8.data(), (int) c.utf8.size());

        const auto before = foreign.serverTime();
        {
            std::optional<ScopedServerTimeIgnored> ignored;

            if (! c.timeLearnt)
                ignored.emplace();

            juce::SystemClipboard::copyTextToClipboard (text);
        }
        const auto after = foreign.serverTime();

        EXPECT_EQ (foreign.targetsOnOffer(), c.served);

        // each of them is answered, and none of the others
        for (auto* target : { "STRING", "TARGETS", "TIMESTAMP", "UTF8_STRING" })
        {
            SCOPED_TRACE (target);
            const auto served = std::find (c.served.begin(), c.served.end(), target) != c.served.end();
            std::string answer;
            EXPECT_EQ (foreign.request (foreign.ownWindow(), target, answer),
                       served ? ForeignClient::Answer::whole : ForeignClient::Answer::refused);

            if (served && std::strcmp (target, "TIMESTAMP") == 0)
            {
                // the server's time of the copy, as a 32-bit INTEGER
                EXPECT_EQ (foreign.type, (Atom) XA_INTEGER);
                ASSERT_EQ (foreign.format, 32);
                ASSERT_EQ (answer.size(), sizeof (long));

                long time = 0;
                std::memcpy (&time, answer.data(), sizeof (long));
                EXPECT_NE (before, (::Time) CurrentTime);
                EXPECT_GE ((::Time) time, before);
                EXPECT_LE ((::Time) time, after);
            }
            else if (served && std::strcmp (target, "STRING") == 0)
            {
                EXPECT_TRUE (answer == latin1Of (text));
            }
            else if (served && std::strcmp (target, "UTF8_STRING") == 0)
            {
                EXPECT_EQ (answer, c.utf8);
            }
        }
    }
}

TEST (ClipboardCopy, OtherProgramsGetTheTextAsSTRINGInLatin1OrNotAtAll)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    // a Latin-1 text of about 1.2 MB, for the one property and the parts
    const auto largeLatin1Text = latin1LyricText (1200 * 1000);

    struct Case { const char* name; std::string utf8; bool fitsLatin1; size_t largestProperty; };
    const Case cases[] = {
        { "Latin-1 letters",                    "caf\xc3\xa9 na\xc3\xafve \xc3\xbf",       true,  0 },
        { "Latin-1, 1.2 MB in one property",    largeLatin1Text,                          true,  0 },
        { "Latin-1, 1.2 MB in parts",           largeLatin1Text,                          true,  65536 },
        { "a euro sign",                        "caf\xc3\xa9 \xe2\x82\xac",               false, 0 },
        { "beyond the first plane",             "verse \xf0\x9f\x8e\xb5",                 false, 0 },
        { "beyond Latin-1, 1.2 MB in parts",    lyricText (1200 * 1000),                  false, 65536 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedLargestProperty largest (c.largestProperty);
        const auto text = juce::String::fromUTF8 (c.utf8.data(), (int) c.utf8.size());
        juce::SystemClipboard::copyTextToClipboard (text);

        XclipReader reader ("STRING");

        if (c.fitsLatin1)
        {
            const auto latin1 = latin1Of (text);
            ASSERT_TRUE (reader.finish());
            EXPECT_EQ (reader.bytes().size(), latin1.size());
            EXPECT_TRUE (reader.bytes() == latin1);
        }
        else
        {
            EXPECT_TRUE (reader.endsRefused()) << "xclip read " << reader.bytes().size() << " bytes";
        }

        // every text still goes whole as UTF8_STRING
        EXPECT_TRUE (readWithXclip ("UTF8_STRING") == text);
    }
}

TEST (ClipboardCopy, ManyRequestsForSTRINGAtOnceShareOneLatin1Form)
{
    ForeignClient foreign;
    ASSERT_TRUE (foreign.isOpen());
    CountingWindow own;
    ASSERT_TRUE (pumpUntil ([&] { return own.nativeWindow() != 0; }));

    // about 5 MB, every character in Latin-1 and some beyond ASCII, handed over in parts
    ScopedLargestProperty largest (65536);
    const auto utf8 = latin1LyricText (5 * 1000 * 1000);
    const auto text = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    juce::SystemClipboard::copyTextToClipboard (text);

    // 300 requests at once, and a key and a click after them: the program takes them in
    // that order, and the requestor holds every transfer (it takes no part)
    constexpr int requests = 300;
    ASSERT_TRUE (resetPeakMemory());
    const auto peakBefore = processMemoryKb ("VmHWM");

    const auto sent = juce::Time::getMillisecondCounterHiRes();
    foreign.askAtOnce ("STRING", requests);
    foreign.pressKeyAndClick (own.nativeWindow());

    EXPECT_TRUE (pumpUntil ([&] { return own.keys > 0 && own.clicks > 0; }, 60000))
        << "keys " << own.keys << ", clicks " << own.clicks;
    const auto answeredMs = juce::Time::getMillisecondCounterHiRes() - sent;
    EXPECT_EQ (foreign.transfersStartedAtOnce (requests), requests);

    const auto growthKb = processMemoryKb ("VmHWM") - peakBefore;
    std::cout << requests << " STRING requests of " << utf8.size() << " bytes at once: a key and a click handled "
              << juce::roundToInt (answeredMs) << " ms after they were sent; the peak of memory grew by "
              << growthKb / 1024 << " MB" << std::endl;

    // (when each request made a Latin-1 copy of its own: 18 s and 1.3 GB)
    EXPECT_LT (answeredMs, 3000.0);
    EXPECT_LT (growthKb, 64 * 1024);

    // meanwhile another requestor takes the whole text in Latin-1
    std::string answer;
    EXPECT_EQ (foreign.request (foreign.ownWindow(), "STRING", answer), ForeignClient::Answer::inParts);
    EXPECT_TRUE (answer == latin1Of (text)) << answer.size() << " bytes";
}

//==============================================================================
TEST (ClipboardCopy, ARequestNamingTheRootOrAWindowOfThisProgramLeavesItsEventsAlone)
{
    ForeignClient foreign;
    ASSERT_TRUE (foreign.isOpen());

    // a text that goes in parts
    ScopedLargestProperty largest (65536);
    const auto text = lyricString (2 * 1000 * 1000);

    enum class Named { programWindow, messageWindow, root };
    struct Case { const char* name; Named named; };
    const Case cases[] = {
        { "a window of this program",   Named::programWindow },
        { "the message window",         Named::messageWindow },
        { "the root window",            Named::root },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CountingWindow own;
        ASSERT_TRUE (pumpUntil ([&] { return own.nativeWindow() != 0; }));

        const auto window = c.named == Named::programWindow ? own.nativeWindow()
                          : c.named == Named::messageWindow ? (Window) juce::juce_messageWindowHandle
                                                            : foreign.rootWindow();

        juce::SystemClipboard::copyTextToClipboard (text);
        const auto selectedBefore = juceEventMask (window);
        ASSERT_NE (selectedBefore, -1);

        std::string answer;
        EXPECT_EQ (foreign.request (window, "UTF8_STRING", answer), ForeignClient::Answer::refused);
        EXPECT_EQ (juceEventMask (window), selectedBefore);

        // the program's window still takes keys and clicks
        const auto sent = juce::Time::getMillisecondCounterHiRes();
        foreign.pressKeyAndClick (own.nativeWindow());
        EXPECT_TRUE (pumpUntil ([&] { return own.keys > 0 && own.clicks > 0; }, 5000))
            << "keys " << own.keys << ", clicks " << own.clicks;
        std::cout << c.name << ": a key and a click handled "
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - sent) << " ms after they were sent" << std::endl;

        // a paste that comes in parts still arrives, through the message window
        EXPECT_TRUE (aPasteInPartsArrives());

        // and other programs still get a copy whole, in parts
        juce::SystemClipboard::copyTextToClipboard (text);
        EXPECT_EQ (foreign.request (foreign.ownWindow(), "UTF8_STRING", answer), ForeignClient::Answer::inParts);
        EXPECT_TRUE (answer == text.toStdString());

        // a text small enough for one property goes to any window, which keeps its events
        juce::SystemClipboard::copyTextToClipboard ("small");
        EXPECT_EQ (foreign.request (window, "UTF8_STRING", answer), ForeignClient::Answer::whole);
        EXPECT_EQ (answer, "small");
        EXPECT_EQ (juceEventMask (window), selectedBefore);
    }
}

TEST (ClipboardCopy, ATransferToAnotherProgramsWindowGivesBackWhatThisProgramSelectedThere)
{
    ScopedLargestProperty largest (65536);
    const auto text = lyricString (2 * 1000 * 1000);

    struct Case { const char* name; long selected; };
    const Case cases[] = {
        { "nothing selected there",         NoEventMask },
        { "its structure watched",          StructureNotifyMask },
        { "its properties watched",         PropertyChangeMask },
        { "both watched, and its keys",     PropertyChangeMask | StructureNotifyMask | KeyPressMask },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ForeignClient foreign;
        ASSERT_TRUE (foreign.isOpen());
        selectOnJuceConnection (foreign.ownWindow(), c.selected);
        juce::SystemClipboard::copyTextToClipboard (text);

        std::string answer;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (foreign.request (foreign.ownWindow(), "UTF8_STRING", answer), ForeignClient::Answer::inParts);
        std::cout << c.name << ": 2 MB taken in parts in "
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - start) << " ms" << std::endl;
        EXPECT_TRUE (answer == text.toStdString());
        EXPECT_EQ (juceEventMask (foreign.ownWindow()), c.selected);
    }
}
