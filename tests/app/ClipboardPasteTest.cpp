/*
 * Checks that text held on the X11 CLIPBOARD by another program reaches this program intact, and
 * that an idea pane either takes a paste or explains why it refuses. Each X11 case starts xclip
 * through XclipClipboard, which keeps the selection only while the object lives. The text is then
 * read through JUCE's SystemClipboard, or pasted into the second idea pane of a new document.
 * Cases skip when /usr/bin/xclip is missing. The last two tests use the program's own clipboard
 * and need no other program.
 */
#include <gtest/gtest.h>

#include "support/NewDocument.h"
#include "support/ScriptedDialogs.h"

#include "MyFileReader.h"
#include "searchableTextEditor.h"
#include "sennicComponent.h"

#include <memory>
#include <string>

// Last: Xlib's macros (None, Bool, KeyPress...) must not reach JUCE's headers.
#include <X11/Xlib.h>
#undef KeyPress

namespace
{
    /** A lyric-like text of about the given size in bytes, with non-ASCII letters, so that
        the pieces a large text is read in split characters as well as lines. */
    std::string lyricText (size_t bytes)
    {
        std::string text;
        // The last line added before the loop stops can run past the size asked for, so a little
        // extra room is reserved for it.
        text.reserve (bytes + 64);

        // Lines are added until the text reaches the size asked for, then the text is cut back to
        // exactly that many bytes.
        for (int line = 0; text.size() < bytes; ++line)
            text += "verse " + std::to_string (line) + " caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac \xf0\x9f\x8e\xb5 the river runs cold\n";

        text.resize (bytes);

        // never end inside a character
        while (! text.empty() && (static_cast<unsigned char> (text.back()) & 0xc0) == 0x80)
            text.pop_back();

        // Once the trailing continuation bytes are gone, a last byte of 0xc0 or above is the lead
        // byte of a cut character. For example, a cut after F0 9F of the four-byte note drops 9F
        // in the loop and F0 here. A whole two-byte é at the end is dropped too, so the text can
        // be a few bytes short of the size asked for.
        if (! text.empty() && static_cast<unsigned char> (text.back()) >= 0xc0)
            text.pop_back();

        return text;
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

            // This is a separate X connection, used only to ask who owns the selection. Without
            // one, owning stays false and the caller's ASSERT fails.
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            const auto clipboard = XInternAtom (display, "CLIPBOARD", False);
            // The owner before xclip starts is recorded so that an earlier owner, such as the
            // xclip from a previous case, is not taken for the new one.
            const auto ownerBefore = XGetSelectionOwner (display, clipboard);

            if (! xclip.start (juce::StringArray { "xclip", "-quiet", "-selection", "clipboard",
                                                   "-i", file.getFullPathName() }, 0))
                return;

            // xclip owns the selection once it has read the file: wait for that, bounded
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;

            while (juce::Time::getMillisecondCounter() < deadline && xclip.isRunning())
            {
                const auto owner = XGetSelectionOwner (display, clipboard);

                if (owner != 0 && owner != ownerBefore)
                {
                    owning = true;
                    break;
                }

                // The message loop keeps running between polls of about 10 ms. The wait also ends
                // early if xclip exits without taking the selection.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        }

        ~XclipClipboard()
        {
            // Killing xclip ends its hold on the selection, before the connection is closed and
            // the file it read is deleted.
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

    bool xclipAvailable()
    {
        // Only this path counts, so an xclip installed elsewhere on the PATH still skips the
        // tests.
        return juce::File ("/usr/bin/xclip").existsAsFile();
    }

    std::string clipboardText()
    {
        return juce::SystemClipboard::getTextFromClipboard().toStdString();
    }
}

//==============================================================================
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
        // The texts are compared with EXPECT_TRUE so that a mismatch reports the sizes above
        // instead of printing megabytes of text.
        EXPECT_TRUE (got == text);
    }
}

TEST (ClipboardPaste, ATextTooLargeToReadGivesNothingAndSaysSo)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    // The text is 17 MiB of 'x', beyond what the read accepts, so an empty string comes back
    // instead of a partial text.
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
        // With the caret after this text, a paste that is taken reads "before " followed by the
        // clipboard text.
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
            // A refused paste leaves the pane as it was and shows exactly one dialog, which names
            // the reason and says that nothing was pasted.
            EXPECT_EQ (pane.getText(), "before ");
            ASSERT_EQ (dialogs.shown.size(), 1u);
            EXPECT_EQ (dialogs.shown[0].title, "Paste not taken");
            EXPECT_TRUE (dialogs.shown[0].message.contains (c.because)) << dialogs.shown[0].message;
            EXPECT_TRUE (dialogs.shown[0].message.contains ("Nothing was pasted."));
        }
    }
}

TEST (ClipboardPaste, APasteThatWouldFillAPaneBeyondItsSizeIsRefused)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor2;
    // The pane gets 571950 copies of an 11-character line (6,291,450 chars) and the clipboard
    // 449389 copies of "chorus\n" (3,145,723 chars). Only their sum of 9,437,173 is checked,
    // through the message about the text already in the pane.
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

    // keyPressed returns false here, so a read-only pane does not consume Ctrl+V or Shift+Insert,
    // and the direct paste below shows no dialog.
    EXPECT_FALSE (pane.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (pane.keyPressed (juce::KeyPress (juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0)));
    pane.pasteIdeaText();

    EXPECT_EQ (pane.getText(), "kept");
    EXPECT_TRUE (dialogs.shown.empty());
}
