#include <gtest/gtest.h>

#include "support/NewDocument.h"
#include "support/PumpMessages.h"
#include "support/ScriptedDialogs.h"

#include "ClipboardCopy.h"
#include "ClipboardText.h"
#include "MyFileReader.h"
#include "SimpleTextListBox.h"
#include "lyricTextEditor.h"
#include "support/LyricText.h"
#include "searchableTextEditor.h"
#include "sennicComponent.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, KeyPress...) must not reach JUCE's headers.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#undef KeyPress

namespace juce
{
    // The program's copy of JUCE's X11 clipboard (cmake/patches).
    extern size_t juce_clipboardLargestSelectionProperty;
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

        /** What xclip read. */
        juce::String text() const
        {
            juce::MemoryBlock bytes;
            output.getFile().loadFileAsData (bytes);
            return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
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

TEST (ClipboardCopy, OtherProgramsFindTheTargetsOnOfferAndTheTextAsEither)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    const auto text = lyricString (1200 * 1000);
    juce::SystemClipboard::copyTextToClipboard (text);

    const auto targets = juce::StringArray::fromLines (readWithXclip ("TARGETS").trim());
    EXPECT_TRUE (targets.contains ("UTF8_STRING")) << targets.joinIntoString (",");
    EXPECT_TRUE (targets.contains ("STRING")) << targets.joinIntoString (",");

    EXPECT_TRUE (readWithXclip ("STRING") == text);

    ScopedLargestProperty largest (65536);
    EXPECT_TRUE (readWithXclip ("STRING") == text);
}
