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

#include <cstring>
#include <iostream>
#include <memory>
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

        /** The type and format of the last answer taken. */
        Atom type = None;
        int format = 0;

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

        /*  Lets this process's message loop run until the condition holds, with a bound.
            JUCE reads its X connection when something new arrives there: an event that one
            of its own round trips outside its event loop's callback took in (painting does)
            waits for the next. A desktop sends something all the time; here an event that
            JUCE drops (a ClientMessage to its message window) is sent every 250 ms. */
        template <typename Condition>
        bool pumpUntilNudging (Condition condition, int limitMs = 20000)
        {
            auto nudgedAt = juce::Time::getMillisecondCounter();

            return pumpUntil ([&]
            {
                if (juce::Time::getMillisecondCounter() - nudgedAt >= 250)
                {
                    XEvent nudge {};
                    nudge.xclient.type = ClientMessage;
                    nudge.xclient.window = (Window) juce::juce_messageWindowHandle;
                    nudge.xclient.message_type = atom ("SENNIC_TEST_NUDGE");
                    nudge.xclient.format = 32;
                    XSendEvent (display, (Window) juce::juce_messageWindowHandle, False, NoEventMask, &nudge);
                    XFlush (display);
                    nudgedAt = juce::Time::getMillisecondCounter();
                }

                return condition();
            }, limitMs);
        }

    private:
        Display* display = nullptr;
        Window window = 0;
        Atom property = 0;

        int barriers = 0;

        /*  A request to this client's own window, answered once the owner has handled every
            request before it. */
        bool waitForEarlierRequests()
        {
            const auto targets = atom ("TARGETS");
            const auto barrier = atom (("SENNIC_TEST_LATER_" + std::to_string (++barriers)).c_str());
            XConvertSelection (display, atom ("CLIPBOARD"), targets, barrier, window, CurrentTime);
            XFlush (display);

            XEvent event {};
            return pumpUntilNudging ([&] { return XCheckTypedWindowEvent (display, window, SelectionNotify, &event)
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

                if (! pumpUntilNudging ([&] { return XCheckTypedWindowEvent (display, requestor, PropertyNotify, &event)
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
TEST (ClipboardCopy, OtherProgramsFindTheTargetsOnOfferAndTheCopyTime)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    ForeignClient foreign;
    ASSERT_TRUE (foreign.isOpen());

    const auto before = foreign.serverTime();
    juce::SystemClipboard::copyTextToClipboard ("words");
    const auto after = foreign.serverTime();

    const auto targets = juce::StringArray::fromLines (readWithXclip ("TARGETS").trim());

    for (auto* target : { "TARGETS", "TIMESTAMP", "UTF8_STRING", "STRING" })
        EXPECT_TRUE (targets.contains (target)) << target << " is not among " << targets.joinIntoString (",");

    // TIMESTAMP: the server's time of the copy, as a 32-bit INTEGER
    std::string answer;
    ASSERT_EQ (foreign.request (foreign.ownWindow(), "TIMESTAMP", answer), ForeignClient::Answer::whole);
    EXPECT_EQ (foreign.type, (Atom) XA_INTEGER);
    ASSERT_EQ (foreign.format, 32);
    ASSERT_EQ (answer.size(), sizeof (long));

    long time = 0;
    std::memcpy (&time, answer.data(), sizeof (long));
    EXPECT_NE (before, (::Time) CurrentTime);
    EXPECT_GE ((::Time) time, before);
    EXPECT_LE ((::Time) time, after);
}

TEST (ClipboardCopy, OtherProgramsGetTheTextAsSTRINGInLatin1OrNotAtAll)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    // a Latin-1 text of about 1.2 MB, for the one property and the parts
    std::string largeLatin1Text;

    while (largeLatin1Text.size() < 1200 * 1000)
        largeLatin1Text += "caf\xc3\xa9 na\xc3\xafve \xc3\xbc\xc3\xa7 \xc2\xbd the river runs cold\n";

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
            std::string latin1;

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                latin1 += (char) (unsigned char) p.getAndAdvance();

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
        EXPECT_TRUE (foreign.pumpUntilNudging ([&] { return own.keys > 0 && own.clicks > 0; }, 5000))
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
