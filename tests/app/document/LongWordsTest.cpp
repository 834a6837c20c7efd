#include <gtest/gtest.h>

#include "support/NewDocument.h"

#include "storage/DocumentFormat.h"
#include "document/lyricTextEditor.h"
#include "document/searchableTextEditor.h"
#include "document/sennicComponent.h"
#include "support/ScriptedDialogs.h"

#include "DvStringJuce.h"

// Words of 65,536 characters or more: JUCE's text editor used to count a word's
// characters in 16 bits, so that typing, deleting, copying or cutting in such a word
// lost text. Every pane now keeps words of any length exact in every edit.
namespace
{
    juce::String word (int length, const char* letter = "w")
    {
        return juce::String::repeatedString (letter, length);
    }

    /** Words of one length, each of its own letter, joined by spaces. */
    juce::String words (int count, int length)
    {
        juce::StringArray all;

        for (int i = 0; i < count; ++i)
            all.add (word (length, juce::String::charToString ((juce::juce_wchar) ('a' + i % 26)).toRawUTF8()));

        return all.joinIntoString (" ");
    }

    /** A pane breaks its lines when no line of its text runs past its width. */
    bool wraps (juce::TextEditor& pane)
    {
        return pane.getTextWidth() <= pane.getWidth();
    }

    /** Paints a pane as the window would, into an image. */
    void paint (juce::TextEditor& pane)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, pane.getWidth()), juce::jmax (1, pane.getHeight()), true);
        juce::Graphics g (image);
        pane.paintEntireComponent (g, true);
    }

    /** Paints a pane scrolled to its top, its middle and its end: with nothing selected no
        pixel has the selection's colour; with the lines from the top of the view to its
        middle selected, lines above the middle have it and lines below have not; with the
        whole text selected, the visible lines have it. */
    void paintAllOver (juce::TextEditor& pane)
    {
        const int end = pane.getTotalNumChars();
        const auto background = pane.findColour (juce::TextEditor::backgroundColourId);
        // The editor paints the selection at half strength while it lacks the keyboard focus.
        const auto highlight = background.overlaidWith (pane.findColour (juce::TextEditor::highlightColourId)
                                                            .withMultipliedAlpha (pane.hasKeyboardFocus (true) ? 1.0f : 0.5f));
        const int textWidth = pane.getWidth() - pane.getLookAndFeel().getDefaultScrollbarWidth();
        const int lineHeight = juce::roundToInt (pane.getFont().getHeight());

        juce::Image image;

        const auto paintNow = [&]
        {
            image = juce::Image (juce::Image::ARGB, juce::jmax (1, pane.getWidth()), juce::jmax (1, pane.getHeight()), true);
            juce::Graphics g (image);
            g.fillAll (background);
            pane.paintEntireComponent (g, true);
        };

        // Glyphs are drawn over the selection, so a row counts once any pixel of it left of
        // the scroll bar is near the selection's colour (which is filled, not blended).
        const auto highlightedRows = [&] (int top, int bottom)
        {
            int rows = 0;

            for (int y = juce::jmax (0, top); y < juce::jmin (image.getHeight(), bottom); ++y)
            {
                for (int x = 0; x < juce::jmin (textWidth, image.getWidth()); ++x)
                {
                    const auto c = image.getPixelAt (x, y);

                    if (std::abs (c.getRed() - highlight.getRed()) <= 4 && std::abs (c.getGreen() - highlight.getGreen()) <= 4
                         && std::abs (c.getBlue() - highlight.getBlue()) <= 4)
                    {
                        ++rows;
                        break;
                    }
                }
            }

            return rows;
        };

        ASSERT_NE (highlight.getARGB(), background.getARGB());

        for (const int position : { 0, end / 2, end })
        {
            SCOPED_TRACE ("at " + juce::String (position) + " of " + juce::String (end));

            pane.setCaretPosition (position);
            paintNow();
            EXPECT_EQ (highlightedRows (0, image.getHeight()), 0) << "nothing is selected";

            // From the first line in view to the middle one: the lines above the middle
            // are selected, those below it are not. (Both ends are in view: nothing scrolls.)
            const int middleY = pane.getHeight() / 2;
            const int first = pane.getTextIndexAt (textWidth / 2, lineHeight / 2);
            const int middle = pane.getTextIndexAt (textWidth / 2, middleY);

            EXPECT_GT (middle, first) << "the pane shows lines down to its middle";

            if (middle > first)
            {
                pane.setHighlightedRegion ({ first, middle });
                paintNow();

                EXPECT_GT (highlightedRows (0, middleY - lineHeight), 0) << "the selected lines above the middle";
                // (the middle line itself may reach a line's spacing below middleY, which is more
                // than the font's height: the check starts one whole line further down)
                const int below = middleY + 2 * lineHeight;
                ASSERT_LT (below + lineHeight, image.getHeight()) << "the pane shows lines after the selection";
                EXPECT_EQ (highlightedRows (below, image.getHeight()), 0) << "the lines after the selection";
            }

            pane.setCaretPosition (position);
            pane.setHighlightedRegion ({ 0, end });
            paintNow();
            EXPECT_GT (highlightedRows (0, image.getHeight()), lineHeight) << "the whole text is selected";
        }

        pane.setCaretPosition (0);
    }

    //==============================================================================
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    const juce::KeyPress backspaceKey (juce::KeyPress::backspaceKey);
    const juce::KeyPress deleteKey (juce::KeyPress::deleteKey);
    const juce::KeyPress selectAllKey ('a', ctrl, 0);
    const juce::KeyPress copyKey ('c', ctrl, 0);
    const juce::KeyPress cutKey ('x', ctrl, 0);
    const juce::KeyPress pasteKey ('v', ctrl, 0);
    const juce::KeyPress undoKey ('z', ctrl, 0);
    const juce::KeyPress redoKey ('y', ctrl, 0);
    const juce::KeyPress startKey (juce::KeyPress::homeKey, ctrl, 0);
    const juce::KeyPress endKey (juce::KeyPress::endKey, ctrl, 0);
    const juce::KeyPress selectLeftKey (juce::KeyPress::leftKey, shift, 0);

    juce::KeyPress typed (char c)   { return juce::KeyPress (c, 0, (juce::juce_wchar) c); }

    /** A key delivered to a pane as the window delivers it; false when the pane did not take it. */
    bool press (juce::TextEditor& pane, const juce::KeyPress& key, int times = 1)
    {
        bool taken = true;

        for (int i = 0; i < times; ++i)
            taken = pane.keyPressed (key) && taken;

        return taken;
    }

    /** The pane holds exactly this text, and counts it so. Texts this long are compared
        without printing them. */
    ::testing::AssertionResult holds (juce::TextEditor& pane, const juce::String& expected)
    {
        const auto text = pane.getText();

        if (text == expected && pane.getTotalNumChars() == expected.length())
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the pane holds " << text.length() << " characters (counts "
                                             << pane.getTotalNumChars() << "), starting '" << text.substring (0, 12)
                                             << "', where " << expected.length() << " were expected, starting '"
                                             << expected.substring (0, 12) << "'";
    }

    ::testing::AssertionResult same (const juce::String& actual, const juce::String& expected)
    {
        if (actual == expected)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << actual.length() << " characters where " << expected.length()
                                             << " were expected";
    }

    /** A document saved with one idea text, opened as File > Open opens it. */
    std::unique_ptr<sennicComponent> openDocumentWithIdea (const juce::File& file, const juce::String& idea)
    {
        DocumentContents contents;
        contents.ideas[0] = idea;
        const auto stored = buildStoredDocument (contents);

        if (! file.replaceWithData (stored.data(), stored.size()))
            return {};

        auto doc = std::make_unique<sennicComponent>();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);

        if (! doc->loadFromFile (file))
            return {};

        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return doc;
    }

    /** The stored text of one pane in a saved file: an idea (0 to 2) or, for -1, the cut-up. */
    juce::String storedText (const juce::File& file, int idea)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        const auto parsed = parseStoredDocument (static_cast<const char*> (data.getData()), data.getSize());
        return idea < 0 ? parsed.cutUp : parsed.ideas[idea];
    }
}

//==============================================================================
// A word made longer than 65,535 characters by a key (a join by BackSpace or Delete,
// or a typed letter), then copied, typed into, undone and redone, cut and pasted,
// shortened by a selection at its end, and saved: every step keeps the text exact.
TEST (LongWords, KeysThatMakeALongWordKeepEveryCharacter)
{
    ScriptedDialogs dialogs;

    const juce::String a40 = word (40000, "a"), b40 = word (40000, "b"), w = word (65535, "w");

    struct Case
    {
        const char* name;
        juce::String text;          // the idea as opened
        int caret;
        juce::KeyPress key;         // the key that makes the long word
        juce::String made;
    };

    const Case cases[] =
    {
        { "two words of 40,000 joined by BackSpace", a40 + " " + b40, 40001, backspaceKey, a40 + b40 },
        { "two words of 40,000 joined by Delete",    a40 + " " + b40, 40000, deleteKey,    a40 + b40 },
        { "65,535 letters and 'z' by BackSpace",     w + " z",        65536, backspaceKey, w + "z" },
        { "65,535 letters and 'z' by Delete",        w + " z",        65535, deleteKey,    w + "z" },
        { "'x' typed after 65,535 letters",          w,               65535, typed ('x'),  w + "x" },
    };

    for (const bool inCutUp : { false, true })
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (inCutUp ? " in the cut-up pane" : " in an idea pane"));
            juce::TemporaryFile file (".sennic");
            auto doc = openDocumentWithIdea (file.getFile(), inCutUp ? juce::String() : c.text);
            ASSERT_NE (doc, nullptr);

            juce::TextEditor& pane = inCutUp ? static_cast<juce::TextEditor&> (*doc->LyricsTextEditor)
                                             : static_cast<juce::TextEditor&> (*doc->TextEditor1);

            // (the cut-up pane writes its own layout of a text it is given: the text goes
            // in as typed text would)
            if (inCutUp)
                pane.setText (c.text, false);

            ASSERT_TRUE (holds (pane, c.text));
            EXPECT_FALSE (pane.isReadOnly());

            pane.setCaretPosition (c.caret);
            EXPECT_TRUE (press (pane, c.key));
            EXPECT_TRUE (holds (pane, c.made));
            EXPECT_EQ (pane.getCaretPosition(), c.key == backspaceKey ? c.caret - 1 : c.key == deleteKey ? c.caret : c.caret + 1);

            // undo and redo of the key
            EXPECT_TRUE (press (pane, undoKey));
            EXPECT_TRUE (holds (pane, c.text));
            EXPECT_TRUE (press (pane, redoKey));
            EXPECT_TRUE (holds (pane, c.made));

            // Ctrl+A, Ctrl+C copies the whole word
            juce::SystemClipboard::copyTextToClipboard ("earlier");
            EXPECT_TRUE (press (pane, selectAllKey));
            EXPECT_TRUE (press (pane, copyKey));
            EXPECT_TRUE (same (juce::SystemClipboard::getTextFromClipboard(), c.made));

            // a letter typed at its start goes in once, there
            EXPECT_TRUE (press (pane, startKey));
            EXPECT_TRUE (press (pane, typed ('Q')));
            auto expected = "Q" + c.made;
            EXPECT_TRUE (holds (pane, expected));
            EXPECT_EQ (pane.getCaretPosition(), 1);

            // a cut from the middle of the word, pasted at its end, and both undone
            pane.setHighlightedRegion ({ 20000, 60000 });
            EXPECT_TRUE (press (pane, cutKey));
            const auto cutOut = expected.substring (20000, 60000);
            EXPECT_TRUE (same (juce::SystemClipboard::getTextFromClipboard(), cutOut));
            EXPECT_TRUE (holds (pane, expected.substring (0, 20000) + expected.substring (60000)));
            EXPECT_TRUE (press (pane, endKey));
            EXPECT_TRUE (press (pane, pasteKey));
            EXPECT_TRUE (holds (pane, expected.substring (0, 20000) + expected.substring (60000) + cutOut));
            EXPECT_TRUE (press (pane, undoKey));
            EXPECT_TRUE (press (pane, undoKey));
            EXPECT_TRUE (holds (pane, expected));
            EXPECT_TRUE (press (pane, redoKey));
            EXPECT_TRUE (holds (pane, expected.substring (0, 20000) + expected.substring (60000)));
            EXPECT_TRUE (press (pane, undoKey));
            EXPECT_TRUE (holds (pane, expected));

            // Shift+Left three times at the end and Delete take the last three letters
            EXPECT_TRUE (press (pane, endKey));
            EXPECT_TRUE (press (pane, selectLeftKey, 3));
            EXPECT_EQ (pane.getHighlightedText(), expected.getLastCharacters (3));
            EXPECT_TRUE (press (pane, deleteKey));
            expected = expected.dropLastCharacters (3);
            EXPECT_TRUE (holds (pane, expected));

            paintAllOver (pane);
            EXPECT_TRUE (wraps (pane));

            // the saved file holds the pane's text
            ASSERT_TRUE (doc->saveDocument (file.getFile()).wasOk());
            EXPECT_TRUE (same (storedText (file.getFile(), inCutUp ? -1 : 0), expected));
        }
    }
}

// A long word split and joined again by keys, with a selection across it.
TEST (LongWords, SplittingAndJoiningALongWordByKeys)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor2;
    const auto long1 = word (70000, "a") + word (70000, "b");

    pane.setText (long1, false);
    ASSERT_TRUE (holds (pane, long1));

    // a space typed in the middle splits it, BackSpace joins it again
    pane.setCaretPosition (70000);
    EXPECT_TRUE (press (pane, typed (' ')));
    EXPECT_TRUE (holds (pane, word (70000, "a") + " " + word (70000, "b")));
    EXPECT_TRUE (press (pane, backspaceKey));
    EXPECT_TRUE (holds (pane, long1));

    // a selection across the join, replaced by a typed letter
    pane.setHighlightedRegion ({ 69990, 70010 });
    EXPECT_EQ (pane.getHighlightedText(), word (10, "a") + word (10, "b"));
    EXPECT_TRUE (press (pane, typed ('-')));
    EXPECT_TRUE (holds (pane, word (69990, "a") + "-" + word (69990, "b")));
    EXPECT_EQ (pane.getCaretPosition(), 69991);

    EXPECT_TRUE (press (pane, undoKey));
    EXPECT_TRUE (holds (pane, long1));
    EXPECT_TRUE (wraps (pane));
}

//==============================================================================
TEST (LongWords, IdeaPaneWrapsEveryWordAndKeepsTheText)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor1;

    const juce::String cases[] =
    {
        "short words " + word (500) + " only",                 // wider than the pane
        "a longer word " + word (5000),
        "up to 16 bits " + word (65535),
        "a verse\n" + word (100000) + " and more\n",
        "back to " + word (500) + " words",
    };

    for (auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 20));
        pane.setText (text);
        EXPECT_TRUE (holds (pane, text));
        EXPECT_TRUE (wraps (pane));
        EXPECT_FALSE (pane.isReadOnly());
        EXPECT_TRUE (pane.isMultiLine());
    }
}

TEST (LongWords, PastesOfLongWords)
{
    ScriptedDialogs dialogs;

    auto check = [] (juce::TextEditor& pane)
    {
        // A paste of a long word, or one that joins a word into a long one, wraps.
        pane.setText ("verse " + word (400), false);
        pane.moveCaretToEnd();
        pane.insertTextAtCaret (word (400));
        pane.insertTextAtCaret (word (3000));
        EXPECT_TRUE (wraps (pane));
        EXPECT_TRUE (holds (pane, "verse " + word (3800)));

        // A paste that makes a word of more than 65,535 characters is taken whole.
        pane.insertTextAtCaret (word (70000));
        EXPECT_TRUE (holds (pane, "verse " + word (73800)));
        pane.insertTextAtCaret (" " + word (65530, "q"));
        EXPECT_TRUE (holds (pane, "verse " + word (73800) + " " + word (65530, "q")));
        EXPECT_TRUE (wraps (pane));
        EXPECT_FALSE (pane.isReadOnly());
    };

    auto doc = makeNewDocument();
    check (*doc->TextEditor2);
    check (*doc->LyricsTextEditor);
}

TEST (LongWords, CutUpPaneWrapsALongGridWord)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->LyricsTextEditor;

    pane.setCutUpText ("a " + word (3000) + " c\nd e");
    EXPECT_EQ (pane.getText(), "a " + word (3000) + " c,\nd e.\n");
    EXPECT_TRUE (wraps (pane));
    EXPECT_EQ (doc->engine.grid.getCell (0, 2)->textPosition, 3003);

    for (const int length : { 70000, 600 })
    {
        pane.setCutUpText ("a " + word (length) + " c\nd e");
        EXPECT_TRUE (wraps (pane));
        EXPECT_FALSE (pane.isReadOnly());
        EXPECT_TRUE (holds (pane, pane.getText()));
    }
}

TEST (LongWords, ADocumentWithAHugeWordSavesBackByteForByte)
{
    ScriptedDialogs dialogs;
    juce::TemporaryFile first (".sennic"), second (".sennic");

    auto doc = makeNewDocument();
    doc->TextEditor1->setText ("first verse\n" + word (100000, "a") + "\nlast line", false);
    doc->TextEditor2->setText (word (5000, "b"), false);
    doc->TextEditor3->setText ("plain idea", false);
    ASSERT_TRUE (doc->saveDocument (first.getFile()).wasOk());

    auto loaded = makeNewDocument();
    ASSERT_TRUE (loaded->loadFromFile (first.getFile()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);

    EXPECT_TRUE (holds (*loaded->TextEditor1, doc->TextEditor1->getText()));
    EXPECT_TRUE (holds (*loaded->TextEditor2, doc->TextEditor2->getText()));
    EXPECT_FALSE (loaded->TextEditor1->isReadOnly());

    ASSERT_TRUE (loaded->saveDocument (second.getFile()).wasOk());
    juce::MemoryBlock a, b;
    ASSERT_TRUE (first.getFile().loadFileAsData (a));
    ASSERT_TRUE (second.getFile().loadFileAsData (b));
    EXPECT_EQ (a, b);
}

//==============================================================================
// Lines of huge words used to be shown unwrapped, millions of pixels wide, and the
// glyphs far to the right overflowed JUCE's rasteriser (a crash in EdgeTable).
// Every such text now opens wrapped, keeps its bytes, and paints anywhere.
TEST (LongWords, DocumentsOfHugeWordsOpenWrappedAndPaint)
{
    ScriptedDialogs dialogs;

    const struct { const char* name; juce::String text; } cases[] =
    {
        { "one word of 6 M letters", word (6000000, "a") },
        { "15 words of 100 K", words (15, 100000) },
        { "five words of 1 MB", words (5, 1000000) },
    };

    for (auto& c : cases)
    {
        for (const bool inCutUp : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (inCutUp ? " in the cut-up" : " in an idea"));
            juce::TemporaryFile file (".sennic");
            juce::String cutUpText;

            {
                auto doc = makeNewDocument();

                if (inCutUp)
                    doc->LyricsTextEditor->setCutUpText (c.text);
                else
                    doc->TextEditor1->setText (c.text, false);

                cutUpText = doc->LyricsTextEditor->getText();
                ASSERT_TRUE (doc->saveDocument (file.getFile()).wasOk());
            }

            auto loaded = makeNewDocument();
            ASSERT_TRUE (loaded->loadFromFile (file.getFile()));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

            juce::TextEditor& pane = inCutUp ? static_cast<juce::TextEditor&> (*loaded->LyricsTextEditor)
                                             : static_cast<juce::TextEditor&> (*loaded->TextEditor1);

            EXPECT_TRUE (holds (pane, inCutUp ? cutUpText : c.text));
            EXPECT_TRUE (pane.getText().removeCharacters (",.\n") == c.text);
            EXPECT_TRUE (wraps (pane));
            EXPECT_FALSE (pane.isReadOnly());
            paintAllOver (pane);
        }
    }
}

TEST (LongWords, AnImportOfHugeWordsOpensWrappedAndPaints)
{
    ScriptedDialogs dialogs;
    juce::TemporaryFile file (".txt");
    const auto text = words (50, 100000);
    ASSERT_TRUE (file.getFile().replaceWithText (text, false, false, nullptr));

    auto doc = makeNewDocument();
    ASSERT_TRUE (doc->importTextFile (file.getFile()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // (the import ends the text with a new line; the cut-up is made of its words)
    EXPECT_TRUE (doc->TextEditor1->getText().trimEnd() == text);

    auto cutUpWords = juce::StringArray::fromTokens (doc->LyricsTextEditor->getText().removeCharacters (",."), false);
    cutUpWords.removeEmptyStrings();
    EXPECT_FALSE (cutUpWords.isEmpty());
    for (auto& w : cutUpWords)
        EXPECT_EQ (w.length(), 100000);

    for (auto* pane : { static_cast<juce::TextEditor*> (doc->TextEditor1.get()),
                        static_cast<juce::TextEditor*> (doc->LyricsTextEditor.get()) })
    {
        EXPECT_TRUE (holds (*pane, pane->getText()));
        EXPECT_TRUE (wraps (*pane));
        EXPECT_FALSE (pane->isReadOnly());
        paintAllOver (*pane);
    }
}

TEST (LongWords, IdeaTextOpenOfALongWordGivesAnEditablePane)
{
    ScriptedDialogs dialogs;
    juce::TemporaryFile longFile (".txt");
    const auto longText = word (100000, "q");
    ASSERT_TRUE (longFile.getFile().replaceWithText (longText, false, false, nullptr));

    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor2;

    dialogs.fileAnswers.push_back (longFile.getFile());
    pane.loadIdeaFromFile();
    EXPECT_TRUE (holds (pane, longText));
    EXPECT_FALSE (pane.isReadOnly());
    EXPECT_TRUE (wraps (pane));

    pane.moveCaretToEnd();
    EXPECT_TRUE (press (pane, typed ('z')));
    EXPECT_TRUE (holds (pane, longText + "z"));
    paint (pane);
}
