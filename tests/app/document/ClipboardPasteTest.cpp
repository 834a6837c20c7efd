#include <gtest/gtest.h>

#include "support/Sanitizers.h"
#include "support/LyricText.h"
#include "support/NewDocument.h"
#include "support/ScriptedDialogs.h"

#include "DvStringJuce.h"
#include "document/ClipboardRead.h"
#include "document/LineRules.h"
#include "storage/MyFileReader.h"
#include "document/lyricTextEditor.h"
#include "document/searchableTextEditor.h"
#include "document/sennicComponent.h"
#include "JuceX11Display.h"

#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Last: it brings Xlib's macros
#include "support/ClipboardOwners.h"

namespace
{
    /** Bytes in hexadecimal, for selection_owner's --data. */
    juce::String hex (const std::string& bytes)
    {
        return juce::String::toHexString (bytes.data(), (int) bytes.size(), 0);
    }

    /** U+FFFD in UTF-8: what each byte that starts no legal sequence becomes. */
    const std::string replacement = "\xef\xbf\xbd";

    bool isValidUtf8 (const juce::String& text)
    {
        const auto* utf8 = text.toRawUTF8();
        return juce::CharPointer_UTF8::isValidString (utf8, (int) std::strlen (utf8) + 1);
    }

    bool xclipAvailable()
    {
        return juce::File ("/usr/bin/xclip").existsAsFile();
    }

    std::string clipboardText()
    {
        return juce::SystemClipboard::getTextFromClipboard().toStdString();
    }

    /** A case is attempted again, twice at most, only when its outcome was wrong while an
        owner that answers at once had not answered a request of the program's when the
        program gave up: that owner was slow (a busy machine), and nothing can be judged of
        the program. An owner never asked is never slow. */
    constexpr int attemptsForASlowOwner = 3;

    bool anOwnerWasSlow (const std::vector<std::unique_ptr<SelectionOwner>>& owners, double fromMs, double toMs,
                         double untilMs = std::numeric_limits<double>::infinity())
    {
        for (const auto& owner : owners)
        {
            if (owner->answers && owner->leftARequestUnanswered (fromMs, toMs, untilMs))
            {
                std::cout << "[ owner slow ] a request unanswered after " << (int) (toMs - fromMs) << " ms; its log:\n"
                          << owner->logText() << "(from " << (long long) fromMs << " to " << (long long) toMs << ")"
                          << std::endl;
                return true;
            }
        }

        return false;
    }
}

//==============================================================================
namespace
{
    /** True when a refusal box's message gives the reason expected. A text too large to
        read is found so only after 16 MB have come over; in a build with AddressSanitizer
        the reading is slow enough for the paste's time bound to end it first, which
        refuses the paste as well, for that other reason. */
    bool refusedFor (const juce::String& message, const juce::String& because)
    {
        if (message.contains (because))
            return true;

        return SENNIC_ADDRESS_SANITIZER && because.contains ("more than 16.0 MB")
                 && message.contains ("did not hand its text over in time");
    }
}


TEST (ClipboardPaste, TextsFromAnotherProgramArriveByteForByte)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    // 300 KB goes over in one property; 1 MB too, beyond what JUCE read of one (400,000
    // bytes); 5 MB goes over in parts (INCR).
    struct Case { const char* name; size_t bytes; };
    const Case cases[] = {
        { "300 KB, one property",  300 * 1000 },
        { "1 MB, one property",    1000 * 1000 },
        { "5 MB, in parts",        5 * 1000 * 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = lyricText (c.bytes);

        XclipClipboard owner (text);
        ASSERT_TRUE (owner.owning);

        const auto got = clipboardText();
        EXPECT_EQ (got.size(), text.size());
        EXPECT_TRUE (got == text);
    }
}

TEST (ClipboardPaste, ATextTooLargeToReadGivesNothingAndSaysSo)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    XclipClipboard owner (std::string (17 * 1024 * 1024, 'x'));
    ASSERT_TRUE (owner.owning);

    EXPECT_TRUE (clipboardText().empty());
}

//==============================================================================
TEST (ClipboardPaste, AnIdeaPaneTakesAPasteOrSaysWhyNot)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    const auto longWord = std::string (65545, 'w');

    struct Case
    {
        const char* name;
        std::string clipboard;
        bool byKey;                 // Ctrl+V, or the pane's Paste
        bool taken;
        const char* because;        // part of the box's text when not taken
    };

    const Case cases[] = {
        { "a small text",                  "a line\nand caf\xc3\xa9", true,  true,  "" },
        { "5 MB, by Ctrl+V",               lyricText (5 * 1000 * 1000),                 true,  true,  "" },
        { "9 MB, above a pane's size",     lyricText ((size_t) largestEditableFileSize + 500000), false, false,
                                           "more than an idea pane holds" },
        { "17 MB, too large to read",      std::string (17 * 1024 * 1024, 'x'),         true,  false,
                                           "more than 16.0 MB" },
        { "a word of 65,545 letters",      "a " + longWord,                             false, true,  "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedDialogs dialogs;
        auto doc = makeNewDocument();
        auto& pane = *doc->TextEditor2;
        pane.setText ("before ", false);
        pane.moveCaretToEnd();

        XclipClipboard owner (c.clipboard);
        ASSERT_TRUE (owner.owning);

        if (c.byKey)
            EXPECT_TRUE (pane.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)));
        else
            pane.pasteIdeaText();

        if (c.taken)
        {
            EXPECT_TRUE (pane.getText().toStdString() == "before " + c.clipboard);
            EXPECT_TRUE (dialogs.shown.empty());
        }
        else
        {
            EXPECT_EQ (pane.getText(), "before ");
            ASSERT_EQ (dialogs.shown.size(), 1u);
            EXPECT_EQ (dialogs.shown[0].title, "Paste not taken");
            EXPECT_TRUE (refusedFor (dialogs.shown[0].message, c.because)) << dialogs.shown[0].message;
            EXPECT_TRUE (dialogs.shown[0].message.contains ("Nothing was pasted."));
        }
    }
}

TEST (ClipboardPaste, APasteThatWouldFillAPaneBeyondItsSizeIsRefused)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor2;
    const auto inPane = juce::String::repeatedString ("verse line\n", 6 * 1024 * 1024 / 11);
    pane.setText (inPane, false);
    pane.moveCaretToEnd();

    // the program's own clipboard: no other program needed
    juce::SystemClipboard::copyTextToClipboard (juce::String::repeatedString ("chorus\n", 3 * 1024 * 1024 / 7));
    pane.pasteIdeaText();

    EXPECT_EQ (pane.getTotalNumChars(), inPane.length());
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_TRUE (dialogs.shown[0].message.contains ("with the text already in this pane"));
}

TEST (ClipboardPaste, AReadOnlyPaneLeavesThePasteKeysAlone)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor2;
    pane.setText ("kept", false);
    pane.setReadOnly (true);

    juce::SystemClipboard::copyTextToClipboard ("pasted");

    EXPECT_FALSE (pane.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (pane.keyPressed (juce::KeyPress (juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0)));
    pane.pasteIdeaText();

    EXPECT_EQ (pane.getText(), "kept");
    EXPECT_TRUE (dialogs.shown.empty());
}

//==============================================================================
TEST (ClipboardPaste, BytesFromAnotherProgramBecomeValidText)
{
    const auto r = replacement;

    struct Case
    {
        const char* name;
        juce::StringArray owner;        // selection_owner's mode and options; --data is added
        std::string bytes;
        std::string expected;           // the text read, in UTF-8
    };

    const juce::StringArray utf8 { "data" };
    const juce::StringArray latin1 { "data", "--targets", "STRING" };
    const juce::StringArray inParts { "incr", "--chunk", "3" };

    // (each byte that starts no UTF-8 sequence is its Windows-1252 character, as in a text file)
    const std::string euro = "\xe2\x82\xac";

    const Case cases[] = {
        { "Latin-1 bytes sent as UTF-8",    utf8, "caf\xe9 au lait, na\xefve fianc\xe9" "e",
                                                  "caf\xc3\xa9 au lait, na\xc3\xafve fianc\xc3\xa9" "e" },
        { "a lead byte cut off at the end", utf8, "abc\xf0",                       "abc\xc3\xb0" },
        { "a sequence cut off at the end",  utf8, "abc\xe2\x82",                   "abc\xc3\xa2\xe2\x80\x9a" },
        { "bytes FF FE",                    utf8, "\xff\xfe!",                      "\xc3\xbf\xc3\xbe!" },
        { "overlong forms",                 utf8, "utf\xc0\xaf \xe0\x80\x80 \xf0\x80\x80\xaf",
                                                  "utf\xc3\x80\xc2\xaf \xc3\xa0" + euro + euro + " \xc3\xb0" + euro + euro + "\xc2\xaf" },
        { "encoded surrogates, each alone", utf8, "\xed\xa0\x80 \xed\xbf\xbf",      r + " " + r },
        { "code points above U+10FFFF",     utf8, "\xf4\x90\x80\x80 \xf8\x88\x80\x80\x80",
                                                  "\xc3\xb4\xc2\x90" + euro + euro + " \xc3\xb8\xcb\x86" + euro + euro + euro },
        { "a NUL ends the text",            utf8, std::string ("ab\0cd", 5),       "ab" },
        { "the edges of valid UTF-8",       utf8, "a\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"
                                                  "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
                                                  "a\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"
                                                  "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf" },
        { "STRING is Latin-1",              latin1, "caf\xe9 na\xefve \xff",       "caf\xc3\xa9 na\xc3\xafve \xc3\xbf" },
        { "STRING bytes that look like UTF-8", latin1, "\xc3\xa9",                 "\xc3\x83\xc2\xa9" },
        { "STRING bytes 80 to 9F, no Latin-1 text, as Windows-1252", latin1, "\x80 \x93quoted\x94",
                                                  euro + " \xe2\x80\x9cquoted\xe2\x80\x9d" },
        { "handed over in parts that split characters", inParts,
                                                  "caf\xc3\xa9 \xe2\x82\xac\xf0\x9f\x8e\xb5 x\xe9",
                                                  "caf\xc3\xa9 \xe2\x82\xac\xf0\x9f\x8e\xb5 x\xc3\xa9" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (int attempt = 1; attempt <= attemptsForASlowOwner; ++attempt)
        {
            auto args = c.owner;
            args.addArray ({ "--data", hex (c.bytes) });
            std::vector<std::unique_ptr<SelectionOwner>> owners;
            owners.push_back (std::make_unique<SelectionOwner> (args));
            ASSERT_TRUE (owners.back()->owning);

            const auto readFrom = monotonicMs();
            const auto read = juce::SystemClipboard::getTextFromClipboard();
            const auto readTo = monotonicMs();

            // and into an idea pane by Ctrl+V, which looks at every word of it
            ScriptedDialogs dialogs;
            auto doc = makeNewDocument();
            auto& pane = *doc->TextEditor2;
            pane.setText ("before ", false);
            pane.moveCaretToEnd();

            const auto pasteFrom = monotonicMs();
            const auto keyTaken = pane.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0));
            const auto pasteTo = monotonicMs();

            const auto readRight = read.toStdString() == c.expected;
            const auto pasteRight = pane.getText().toStdString() == "before " + c.expected && dialogs.shown.empty();

            if (attempt < attemptsForASlowOwner
                 && ((! readRight && anOwnerWasSlow (owners, readFrom, readTo, pasteFrom))
                      || (! pasteRight && anOwnerWasSlow (owners, pasteFrom, pasteTo))))
                continue;

            EXPECT_TRUE (isValidUtf8 (read));
            EXPECT_TRUE (readRight) << read;
            EXPECT_TRUE (keyTaken);
            EXPECT_TRUE (pane.getText().toStdString() == "before " + c.expected) << pane.getText();
            EXPECT_TRUE (dialogs.shown.empty());
            break;
        }
    }
}

//==============================================================================
namespace
{
    /** Reads what the X server still has for JUCE's connection, until 50 ms bring nothing
        more (20 s at most), and drops the stray events among it, the kinds a noisy owner
        sends (every other event goes back, in its order): the X server may still be passing
        them on long after the owner ended, and they are not the next case's. */
    void waitForTheConnectionToGoQuiet()
    {
        auto* display = static_cast<Display*> (juceX11Display());
        const auto deadline = monotonicMs() + 20000;
        std::vector<XEvent> kept;

        for (;;)
        {
            XSync (display, False);
            const auto any = XEventsQueued (display, QueuedAlready) > 0;

            while (XEventsQueued (display, QueuedAlready) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type != SelectionNotify && event.type != PropertyNotify && event.type != ClientMessage)
                    kept.push_back (event);
            }

            if (! any || monotonicMs() > deadline)
                break;

            juce::Thread::sleep (50);
        }

        for (auto i = kept.size(); i > 0; --i)
            XPutBackEvent (display, &kept[i - 1]);
    }
}

TEST (ClipboardPaste, AnOwnerThatHoldsItsTextBackHoldsThePasteNoLongerThanTheBound)
{
    const auto primaryText = hex ("from the primary selection");

    struct Case
    {
        const char* name;
        std::vector<juce::StringArray> owners;  // selection_owner's arguments, one owner each
        std::string taken;                      // what the pane gains
        const char* because;                    // part of the box's text; none when empty
        double maxMs;                           // the longest the paste may take
    };

    const char* timedOut = "did not hand its text over in time";
    const char* tooLarge = "more than 16.0 MB";
    const char* notProperly = "did not hand its text over properly";
    const char* notReadable = "offers its text only in a form that is not read";
    const auto eightKB = hex (lyricText (8192));

    const Case cases[] = {
        { "never answers (both selections)",            { { "silent" } },                     "", timedOut, 3000 },
        { "announces parts, then sends none",           { { "incr-silent" } },                "", timedOut, 3000 },
        { "16 bytes every 2.5 s, never the end",        { { "drip" } },                       "", timedOut, 3000 },
        { "16 bytes every 0.1 s, never the end",        { { "drip", "--interval", "100" } },  "", timedOut, 3000 },
        { "parts of 1 MB past 16 MB, never the end",    { { "flood" } },                      "", tooLarge, 3000 },
        // (given up at once; its parts are still taken after the paste, unread)
        { "announces more than 16 MB",                  { { "incr-silent", "--announce", "16777217" } },
                                                                                              "", tooLarge, 1000 },
        { "refuses every target (both selections)",     { { "refuse" } },                     "", "",       1000 },
        { "CLIPBOARD never answers, PRIMARY would",     { { "silent", "--selections", "clipboard" },
                                                          { "data", "--selections", "primary", "--data", primaryText } },
                                                                                              "", timedOut, 3000 },
        { "CLIPBOARD refuses, PRIMARY answers",         { { "refuse", "--selections", "clipboard" },
                                                          { "data", "--selections", "primary", "--data", primaryText } },
                                                          "from the primary selection",         "",       1000 },

        // stray events of every kind on the message window while the paste waits: answers
        // for the other selection, another target, another property and another request's
        // time, property changes of no length, client messages
        { "answers after 0.03 s of stray events",       { { "noise-then-data", "--noise", "30", "--data", primaryText } },
                                                          "from the primary selection",         "",       2000 },
        { "never answers, 0.1 s of stray events",       { { "noise", "--noise", "100" } },    "", timedOut, 3000 },
        { "never answers, 0.5 s of stray events",       { { "noise", "--noise", "500" } },    "", timedOut, 3000 },

        // a text in parts is every byte or none, with the box
        { "writes the last part and the end at once",   { { "incr-hasty-end", "--data", eightKB, "--chunk", "4096" } },
                                                                                              "", notProperly, 1000 },
        { "writes every part and the end at once",      { { "incr-at-once", "--data", eightKB, "--chunk", "1024" } },
                                                                                              "", notProperly, 1000 },
        { "writes its one part and the end at once",    { { "incr-hasty-end", "--data", primaryText, "--chunk", "4096" } },
                                                                                              "", notProperly, 1000 },

        // a text offered only in a form that is not read
        { "TEXT only, as COMPOUND_TEXT",                { { "data", "--targets", "TEXT,COMPOUND_TEXT", "--type", "COMPOUND_TEXT" } },
                                                                                              "", notReadable, 1000 },
        { "answers as COMPOUND_TEXT",                   { { "data", "--type", "COMPOUND_TEXT", "--targets", "UTF8_STRING,STRING" } },
                                                                                              "", notReadable, 1000 },
        { "items of 16 bits",                           { { "data", "--format", "16" } },    "", notReadable, 1000 },
        { "items of 32 bits",                           { { "data", "--format", "32" } },    "", notReadable, 1000 },
        { "in parts, as COMPOUND_TEXT",                 { { "incr", "--type", "COMPOUND_TEXT", "--data", eightKB } },
                                                                                              "", notReadable, 1000 },
        { "CLIPBOARD as COMPOUND_TEXT, PRIMARY as text", { { "data", "--selections", "clipboard", "--type", "COMPOUND_TEXT" },
                                                          { "data", "--selections", "primary", "--data", primaryText } },
                                                                                              "", notReadable, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (int attempt = 1; attempt <= attemptsForASlowOwner; ++attempt)
        {
            // (what an earlier owner sent after its paste gave up, stray events above all, is
            // read off the connection here, not in this case's time: until 50 ms bring no more)
            waitForTheConnectionToGoQuiet();

            std::vector<std::unique_ptr<SelectionOwner>> owners;

            for (const auto& args : c.owners)
            {
                owners.push_back (std::make_unique<SelectionOwner> (args));
                ASSERT_TRUE (owners.back()->owning);

                // (its answer comes after its noise, which the X server may take long to pass on)
                if (args[0] == "noise-then-data")
                    owners.back()->answers = true;
            }

            ScriptedDialogs dialogs;
            auto doc = makeNewDocument();
            auto& pane = *doc->TextEditor2;
            pane.setText ("before ", false);
            pane.moveCaretToEnd();

            const auto start = monotonicMs();
            const auto keyTaken = pane.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0));
            const auto end = monotonicMs();
            const auto heldMs = end - start;

            std::cout << "[ paste held ] " << c.name << ": " << (int) heldMs << " ms" << std::endl;

            // AddressSanitizer copies a block on every realloc, so moving 16 MB in parts (the
            // flood) costs it seconds more than the bound; the Release build holds the bound.
            const auto heldInBound = heldMs < (SENNIC_ADDRESS_SANITIZER ? 2.0 * c.maxMs : c.maxMs);
            const auto takenRight = pane.getText().toStdString() == "before " + c.taken;
            const auto boxRight = *c.because == 0 ? dialogs.shown.empty()
                                                  : dialogs.shown.size() == 1
                                                      && refusedFor (dialogs.shown[0].message, c.because);

            if (attempt < attemptsForASlowOwner
                 && ! (heldInBound && takenRight && boxRight)
                 && anOwnerWasSlow (owners, start, end))
                continue;

            EXPECT_TRUE (keyTaken);
            EXPECT_TRUE (heldInBound) << heldMs << " ms";
            EXPECT_TRUE (takenRight) << pane.getText().substring (0, 80);
            EXPECT_TRUE (isValidUtf8 (pane.getText()));

            if (*c.because == 0)
            {
                EXPECT_TRUE (dialogs.shown.empty());
            }
            else
            {
                ASSERT_EQ (dialogs.shown.size(), 1u);
                EXPECT_EQ (dialogs.shown[0].title, "Paste not taken");
                EXPECT_TRUE (refusedFor (dialogs.shown[0].message, c.because)) << dialogs.shown[0].message;
                EXPECT_TRUE (dialogs.shown[0].message.contains ("Nothing was pasted."));
            }

            break;
        }
    }
}

TEST (ClipboardPaste, ATransferGivenUpCannotWriteIntoTheNextPaste)
{
    for (int attempt = 1; attempt <= attemptsForASlowOwner; ++attempt)
    {
        // The first owner keeps writing parts of 16 bytes every 50 ms into the property it
        // was given, taken or not, long after the paste gave it up.
        SelectionOwner dripping ({ "drip", "--interval", "50", "--selections", "clipboard" });
        ASSERT_TRUE (dripping.owning);
        EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().isEmpty());

        // The next owner hands its text over in parts, slowly enough for the first to write
        // several times meanwhile.
        const std::string text = "the river runs cold under the bridge tonight, and I sing along";
        std::vector<std::unique_ptr<SelectionOwner>> next;
        next.push_back (std::make_unique<SelectionOwner> (juce::StringArray { "incr", "--selections", "clipboard", "--data", hex (text),
                                                                              "--chunk", "8", "--interval", "60" }));
        ASSERT_TRUE (next.back()->owning);

        const auto from = monotonicMs();
        const auto read = juce::SystemClipboard::getTextFromClipboard();

        if (attempt < attemptsForASlowOwner && read.toStdString() != text && anOwnerWasSlow (next, from, monotonicMs()))
            continue;

        EXPECT_TRUE (read.toStdString() == text) << read;
        break;
    }
}

TEST (ClipboardPaste, ALateRefusalOfARequestGivenUpIsNotTakenForTheNextOne)
{
    // The owner refuses the first request 3 s after it came, long after the paste gave it
    // up, and answers the next paste's request right after that refusal.
    const std::string text = "the second paste gets its text";
    SelectionOwner owner ({ "late-refusal", "--selections", "clipboard", "--data", hex (text) });
    ASSERT_TRUE (owner.owning);

    const auto first = ClipboardRead::read();
    EXPECT_EQ (first.outcome, ClipboardRead::Outcome::notInTime);

    const auto second = ClipboardRead::read();
    EXPECT_EQ (second.outcome, ClipboardRead::Outcome::read);
    EXPECT_TRUE (second.text.toStdString() == text) << second.text;
}

//==============================================================================
namespace
{
    /** The places that take a paste. */
    enum class Place { ideaPane, cutUpPane, ruleBox };

    const char* nameOf (Place place)
    {
        switch (place)
        {
            case Place::ideaPane:   return "idea pane";
            case Place::cutUpPane:  return "cut-up pane";
            case Place::ruleBox:    return "rule box";
        }

        return "";
    }

    /** A new document on the screen, so that keys reach its rule box as the window hands
        them over; removed from the screen when this ends. */
    struct DocumentOnScreen
    {
        DocumentOnScreen()
        {
            doc->setSize (835, 585);
            doc->addToDesktop (0);
            doc->setVisible (true);
        }

        ~DocumentOnScreen()
        {
            doc->removeFromDesktop();
        }

        std::unique_ptr<sennicComponent> doc = makeNewDocument();
    };

    /** The rule box's text editor, opened as a click opens it and given the keyboard focus;
        null when it cannot be. */
    juce::TextEditor* openRuleEditor (sennicComponent& doc)
    {
        for (auto* child : doc.rulecombobox->getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                label->showEditor();
                auto* editor = label->getCurrentTextEditor();

                // the X server maps the window first
                for (int i = 0; i < 200 && editor != nullptr && ! editor->hasKeyboardFocus (false); ++i)
                {
                    editor->grabKeyboardFocus();
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
                }

                return editor != nullptr && editor->hasKeyboardFocus (false) ? editor : nullptr;
            }
        }

        return nullptr;
    }

    const juce::KeyPress ctrlV ('v', juce::ModifierKeys::commandModifier, 0);
}

TEST (ClipboardPaste, EveryPlaceThatTakesAPasteSaysWhyItTookNothing)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    struct Case
    {
        const char* name;
        std::string xclipText;          // held by xclip, or...
        juce::StringArray owner;        // ...selection_owner's arguments
        std::string taken;              // what the place gains
        const char* because;            // part of the box's text; none when empty
        double maxMs;                   // the longest the paste may hold the window
    };

    const Case cases[] = {
        { "more than 16 MB",                    std::string (17 * 1024 * 1024, '4'), {},
                                                "", "more than 16.0 MB", 3000 },
        { "never answers",                      {}, { "silent" },
                                                "", "did not hand its text over in time", 3000 },
        { "offers only TEXT, as UTF8_STRING",   {}, { "data", "--targets", "TEXT", "--type", "UTF8_STRING",
                                                      "--data", hex ("4 5 caf\xc3\xa9") },
                                                "4 5 caf\xc3\xa9", "", 1000 },
        { "offers only TEXT, as STRING",        {}, { "data", "--targets", "TEXT", "--type", "STRING",
                                                      "--data", hex ("4 5 caf\xe9") },
                                                "4 5 caf\xc3\xa9", "", 1000 },
        { "writes its parts without waiting",   {}, { "drip", "--chunk", "16", "--interval", "0" },
                                                "", "did not hand its text over properly", 1000 },
    };

    for (const auto place : { Place::ideaPane, Place::cutUpPane, Place::ruleBox })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (nameOf (place)) + ", " + c.name);

            std::unique_ptr<XclipClipboard> xclip;
            std::unique_ptr<SelectionOwner> owner;

            if (! c.xclipText.empty())
            {
                xclip = std::make_unique<XclipClipboard> (c.xclipText);
                ASSERT_TRUE (xclip->owning);
            }
            else
            {
                owner = std::make_unique<SelectionOwner> (c.owner);
                ASSERT_TRUE (owner->owning);
            }

            ScriptedDialogs dialogs;
            DocumentOnScreen screen;
            auto& doc = *screen.doc;
            juce::TextEditor* target = nullptr;
            std::string before;

            switch (place)
            {
                case Place::ideaPane:   target = doc.TextEditor2.get();     before = "before "; break;
                case Place::cutUpPane:  target = doc.LyricsTextEditor.get(); before = "first line"; break;
                case Place::ruleBox:    target = openRuleEditor (doc); break;
            }

            ASSERT_NE (target, nullptr);

            if (place != Place::ruleBox)
            {
                target->setText (before, false);
                target->moveCaretToEnd();
            }

            // (the rule box's editor opens with its whole rule selected: a paste replaces it)
            const auto textBefore = target->getText();

            const auto start = juce::Time::getMillisecondCounterHiRes();

            if (place == Place::ruleBox)
                EXPECT_TRUE (doc.getPeer()->handleKeyPress (ctrlV));
            else
                EXPECT_TRUE (target->keyPressed (ctrlV));

            const auto heldMs = juce::Time::getMillisecondCounterHiRes() - start;
            std::cout << "[ paste held ] " << nameOf (place) << ", " << c.name << ": " << (int) heldMs << " ms" << std::endl;
            EXPECT_LT (heldMs, SENNIC_ADDRESS_SANITIZER ? 2.0 * c.maxMs : c.maxMs);

            if (*c.because == 0)
            {
                EXPECT_TRUE (target->getText().toStdString() == before + c.taken) << target->getText();
                EXPECT_TRUE (dialogs.shown.empty());
            }
            else
            {
                EXPECT_TRUE (target->getText() == textBefore) << target->getText().substring (0, 80);
                ASSERT_EQ (dialogs.shown.size(), 1u);
                EXPECT_EQ (dialogs.shown[0].title, "Paste not taken");
                EXPECT_TRUE (refusedFor (dialogs.shown[0].message, c.because)) << dialogs.shown[0].message;
                EXPECT_TRUE (dialogs.shown[0].message.contains ("Nothing was pasted."));
            }
        }
    }
}

//==============================================================================
namespace
{
    /** True once the clipboard's owner answers another program's request for its TARGETS,
        within 30 s. xclip drops every request that comes while it hands a text over in parts
        (to the program's thread still taking a transfer given up): a reader that asked
        then would never be answered, though the owner answers again once the transfer ends.
        An owner left waiting for a part never does. */
    bool ownerAnswersAgain()
    {
        const auto deadline = monotonicMs() + 30000;

        while (monotonicMs() < deadline)
        {
            juce::ChildProcess targets;

            if (targets.start (juce::StringArray { "timeout", "2", "xclip", "-o", "-selection", "clipboard", "-t", "TARGETS" },
                               juce::ChildProcess::wantStdOut)
                 && targets.readAllProcessOutput().contains ("UTF8_STRING"))
                return true;
        }

        return false;
    }

    /** The bytes that another program reading the clipboard (xclip -o) gets from its
        owner within 20 s. */
    juce::int64 bytesAnotherReaderGets()
    {
        juce::ChildProcess reader;

        if (! reader.start (juce::StringArray { "timeout", "20", "xclip", "-o", "-selection", "clipboard" },
                            juce::ChildProcess::wantStdOut))
            return -1;

        std::vector<char> buffer (1 << 16);
        juce::int64 total = 0;

        for (;;)
        {
            const auto n = reader.readProcessOutput (buffer.data(), (int) buffer.size());

            if (n <= 0)
                break;

            total += n;
        }

        return total;
    }
}

TEST (ClipboardPaste, ATextRefusedAsTooLargeLeavesItsOwnerAnsweringOthers)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    const auto size = (juce::int64) 20 * 1024 * 1024;

    for (const auto place : { Place::ideaPane, Place::ruleBox })
    {
        SCOPED_TRACE (nameOf (place));
        XclipClipboard owner (std::string ((size_t) size, '4'));
        ASSERT_TRUE (owner.owning);

        ScriptedDialogs dialogs;
        DocumentOnScreen screen;
        auto& doc = *screen.doc;

        if (place == Place::ruleBox)
        {
            ASSERT_NE (openRuleEditor (doc), nullptr);
            EXPECT_TRUE (doc.getPeer()->handleKeyPress (ctrlV));
        }
        else
        {
            EXPECT_TRUE (doc.TextEditor2->keyPressed (ctrlV));
        }

        ASSERT_EQ (dialogs.shown.size(), 1u);
        EXPECT_TRUE (refusedFor (dialogs.shown[0].message, "more than 16.0 MB")) << dialogs.shown[0].message;
        std::cout << "[ refused ] " << dialogs.shown[0].message << std::endl;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (ownerAnswersAgain());
        EXPECT_EQ (bytesAnotherReaderGets(), size);
        std::cout << "[ owner answers ] after a refused paste into the " << nameOf (place) << ", xclip -o took "
                  << (int) (juce::Time::getMillisecondCounterHiRes() - start) << " ms" << std::endl;
    }
}

TEST (ClipboardPaste, ATransferGivenUpIsStillTakenToItsEndAfterThePasteReturns)
{
    // Each owner hands its text over in 40 parts, one every 100 ms: 4 s, longer than a paste
    // waits. An owner waits for each part to be taken (xclip answers no other program
    // meanwhile), so the paste returns within its bound and the parts still to come are
    // taken after it, to the end: the owner's log says when it was told the end was taken.
    // An owner left waiting for a part never gets there.
    const auto text = hex (lyricText (40 * 64));

    struct Case
    {
        const char* name;
        juce::StringArray owner;        // selection_owner's arguments
        ClipboardRead::Outcome outcome;
        double maxMs;                   // the longest the paste may take
    };

    const Case cases[] = {
        { "announces more than 16 MB",  { "incr", "--announce", "16777217", "--data", text, "--chunk", "64", "--interval", "100" },
                                        ClipboardRead::Outcome::tooLarge, 1000 },
        { "not whole in time",          { "incr", "--data", text, "--chunk", "64", "--interval", "100" },
                                        ClipboardRead::Outcome::notInTime, 3000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto args = c.owner;
        args.insert (1, "--selections");
        args.insert (2, "clipboard");
        SelectionOwner owner (args);
        ASSERT_TRUE (owner.owning);

        const auto start = monotonicMs();
        const auto read = ClipboardRead::read();
        const auto returned = monotonicMs();

        EXPECT_EQ (read.outcome, c.outcome);
        EXPECT_LT (returned - start, SENNIC_ADDRESS_SANITIZER ? 2.0 * c.maxMs : c.maxMs);

        // (the window's events are handled meanwhile, as they would be; the end comes about
        // 4 s after the paste began on an idle machine: a generous bound for a busy one)
        const auto deadline = returned + 30000;

        while (! owner.logText().contains ("\nended ") && monotonicMs() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        const auto ended = owner.logText().contains ("\nended ");
        EXPECT_TRUE (ended) << owner.logText();
        std::cout << "[ owner ended ] " << c.name << ": the paste returned after " << (int) (returned - start)
                  << " ms; " << (ended ? "the end was taken " : "no end after ") << (int) (monotonicMs() - returned)
                  << " ms later" << std::endl;
    }
}

//==============================================================================
TEST (ClipboardPaste, APasteReadsBytesByTheRuleTextFilesAreReadBy)
{
    // Each case's bytes, offered by another program as UTF8_STRING (or STRING), come to the
    // text the text-file reader makes of a file that holds them after the UTF-8 mark (or
    // of a file in Windows-1252), and that text is the one expected: a byte that starts
    // no UTF-8 sequence is its Windows-1252 character, as the writer most likely typed it.
    // Where a file without the mark is read the same, that is checked too.
    const auto r = replacement;
    const std::string music = "\xf0\x9d\x84\x9e";      // U+1D11E, beyond U+FFFF
    const std::string euro = "\xe2\x82\xac";
    const std::string mark = "\xef\xbb\xbf";

    enum Offered { utf8, latin1 };
    struct Case { const char* name; Offered as; std::string bytes; std::string expected; bool sameWithoutMark; };

    const Case cases[] = {
        { "plain text",                             utf8, "a line\nand caf\xc3\xa9",       "a line\nand caf\xc3\xa9", true },
        { "Latin-1 bytes sent as UTF-8",            utf8, "caf\xe9 au lait",                "caf\xc3\xa9 au lait", true },
        { "Windows-1252 bytes sent as UTF-8",       utf8, "\x93quoted\x94 \x80" "5",        "\xe2\x80\x9cquoted\xe2\x80\x9d " + euro + "5", true },
        { "UTF-8 with a few stray bytes",           utf8, "caf\xc3\xa9 na\xefve \xe2\x82\xac", "caf\xc3\xa9 na\xc3\xafve " + euro, true },
        // (said to be UTF-8, its sequences are kept however many stray bytes there are)
        { "more stray bytes than UTF-8",            utf8, "\xc3\xa9\xe9\xe9",               "\xc3\xa9\xc3\xa9\xc3\xa9", false },
        { "a character beyond U+FFFF",              utf8, "key " + music,                  "key " + music, true },
        { "a pair of halves, each a sequence",      utf8, "key \xed\xa0\xb4\xed\xb4\x9e!",  "key " + music + "!", true },
        { "a high half alone",                      utf8, "a\xed\xa0\xb4z",                 "a" + r + "z", true },
        { "a low half alone",                       utf8, "a\xed\xb4\x9ez",                 "a" + r + "z", true },
        { "a low half before a high half",          utf8, "\xed\xb4\x9e\xed\xa0\xb4",       r + r, true },
        { "a high half before another high half",   utf8, "\xed\xa0\xb4\xed\xa0\xb4",       r + r, true },
        { "a high half before a legal ED sequence", utf8, "\xed\xa0\xb4\xed\x9f\xbf",       r + "\xed\x9f\xbf", true },
        { "a high half cut off at the end",         utf8, "a\xed\xa0",                      "a\xc3\xad\xc2\xa0", true },
        { "a lead byte cut off at the end",         utf8, "abc\xf0",                       "abc\xc3\xb0", true },
        { "a sequence cut off by a space",          utf8, "\xe2\x82 x",                     "\xc3\xa2\xe2\x80\x9a x", true },
        { "overlong forms",                         utf8, "\xc0\xaf\xe0\x80\x80",           "\xc3\x80\xc2\xaf\xc3\xa0" + euro + euro, true },
        { "overlong just below each length",        utf8, "\xc1\xbf\xe0\x9f\xbf\xf0\x8f\xbf\xbf",
                                                    "\xc3\x81\xc2\xbf\xc3\xa0\xc5\xb8\xc2\xbf\xc3\xb0\xc2\x8f\xc2\xbf\xc2\xbf", true },
        { "above U+10FFFF",                         utf8, "\xf4\x90\x80\x80",               "\xc3\xb4\xc2\x90" + euro + euro, true },
        { "a lead byte above F4",                   utf8, "\xf5\x80\x80\x80",               "\xc3\xb5" + euro + euro + euro, true },
        { "continuation bytes alone",               utf8, "\x80\xbf",                       euro + "\xc2\xbf", true },
        // (without the mark, FF FE starts UTF-16)
        { "bytes FF FE",                            utf8, "\xff\xfe!",                      "\xc3\xbf\xc3\xbe!", false },
        { "legal sequences after a stray byte",     utf8, "\xff" "caf\xc3\xa9 " + euro + " " + music,
                                                    "\xc3\xbf" "caf\xc3\xa9 " + euro + " " + music, true },
        { "a NUL ends the text",                    utf8, std::string ("ab\0cd", 5),       "ab", true },
        // (without the mark, so short a text with a NUL in it is read as UTF-16)
        { "a NUL after a stray byte ends the text", utf8, std::string ("\xff" "a\0b", 4),   "\xc3\xbf" "a", false },

        // the edges of each lead byte's range, where the readers' checks could part
        { "the first and last of two bytes",        utf8, "\xc2\x80\xdf\xbf",                "\xc2\x80\xdf\xbf", true },
        { "the first of three bytes, and a euro",   utf8, "\xe0\xa0\x80" + euro,              "\xe0\xa0\x80" + euro, true },
        { "the last before the halves, and after",  utf8, "\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", "\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", true },
        { "the first and last of four bytes",       utf8, "\xf0\x90\x80\x80\xf3\xbf\xbf\xbf\xf4\x8f\xbf\xbf",
                                                    "\xf0\x90\x80\x80\xf3\xbf\xbf\xbf\xf4\x8f\xbf\xbf", true },

        // STRING is Latin-1, whose characters Windows-1252 has; its bytes 80 to 9F, no text
        // in Latin-1, are read as Windows-1252, as a file's
        { "STRING in Latin-1",                      latin1, "caf\xe9 na\xefve \xff",         "caf\xc3\xa9 na\xc3\xafve \xc3\xbf", true },
        { "STRING with bytes 80 to 9F",             latin1, "\x93quoted\x94 \x80" "5",       "\xe2\x80\x9cquoted\xe2\x80\x9d " + euro + "5", true },
        // (a file is UTF-8 when its bytes are; STRING never is)
        { "STRING bytes that look like UTF-8",      latin1, "\xc3\xa9",                     "\xc3\x83\xc2\xa9", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::StringArray args = c.as == utf8 ? juce::StringArray { "data", "--data", hex (c.bytes) }
                                                    : juce::StringArray { "data", "--targets", "STRING", "--data", hex (c.bytes) };
        SelectionOwner owner (args);
        ASSERT_TRUE (owner.owning);

        const auto pasted = juce::SystemClipboard::getTextFromClipboard();
        const auto read = ClipboardRead::read();

        EXPECT_TRUE (pasted.toStdString() == c.expected) << pasted;
        EXPECT_EQ (read.outcome, ClipboardRead::Outcome::read);
        EXPECT_TRUE (read.text == pasted) << read.text;

        if (c.as == utf8)
        {
            const auto file = mark + c.bytes;
            const auto fromFile = dvTextFromFileData (file.data(), file.size());
            EXPECT_TRUE (fromFile == pasted) << fromFile;
        }

        if (c.sameWithoutMark)
        {
            const auto fromFile = dvTextFromFileData (c.bytes.data(), c.bytes.size());
            EXPECT_TRUE (fromFile == pasted) << fromFile;
        }
    }
}
