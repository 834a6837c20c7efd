#include <gtest/gtest.h>

#include "support/NewDocument.h"

#include "LongWords.h"
#include "lyricTextEditor.h"
#include "searchableTextEditor.h"
#include "sennicComponent.h"
#include "support/ScriptedDialogs.h"

#include "DvStringJuce.h"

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
                EXPECT_EQ (highlightedRows (middleY + lineHeight, image.getHeight()), 0) << "the lines after the selection";
            }

            pane.setCaretPosition (position);
            pane.setHighlightedRegion ({ 0, end });
            paintNow();
            EXPECT_GT (highlightedRows (0, image.getHeight()), lineHeight) << "the whole text is selected";
        }

        pane.setCaretPosition (0);
    }
}

//==============================================================================
TEST (LongWords, LongestWordCountsRunsWithoutWhiteSpace)
{
    const struct { juce::String text; int longest; } cases[] =
    {
        { "", 0 },
        { "a bb\tccc\ndddd\r\neeeee", 5 },
        { "don't,stop!(now)", 16 },                         // punctuation does not break it
        { juce::String::fromUTF8 ("caf\xc3\xa9 \xe6\xad\x8c\xe8\xa9\x9e\xe6\x84\x9b"), 4 },
        { word (1500) + " " + word (20), 1500 },
    };

    for (auto& c : cases)
        EXPECT_EQ (LongWords::longestWord (c.text), c.longest) << c.text.substring (0, 40);
}

TEST (LongWords, IdeaPaneWrapsEveryWordAndKeepsTheText)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor1;

    const struct { juce::String text; bool readOnly; } cases[] =
    {
        { "short words " + word (500) + " only", false },                  // wider than the pane
        { "a longer word " + word (5000), false },
        { "up to the bound " + word (LongWords::longestEditableWord), false },
        { "a verse\n" + word (100000) + " and more\n", true },              // too long to edit: read-only
        { "back to " + word (500) + " words", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 20));
        pane.setText (c.text);
        EXPECT_EQ (pane.getText(), c.text);
        EXPECT_TRUE (wraps (pane));
        EXPECT_EQ (pane.isReadOnly(), c.readOnly);
        EXPECT_TRUE (pane.isMultiLine());
    }
}

TEST (LongWords, PastesOfLongWords)
{
    ScriptedDialogs dialogs;

    auto check = [] (auto& pane)
    {
        // A paste of a long word, or one that joins a word into a long one, wraps.
        pane.setText ("verse " + word (400), false);
        pane.moveCaretToEnd();
        pane.insertTextAtCaret (word (400));
        pane.insertTextAtCaret (word (3000));
        EXPECT_TRUE (wraps (pane));
        EXPECT_EQ (pane.getText(), "verse " + word (3800));

        // A paste that would make a word too long to edit is not taken; typing still works.
        const auto before = pane.getText();
        pane.insertTextAtCaret (word (LongWords::longestEditableWord));
        EXPECT_EQ (pane.getText(), before);
        pane.insertTextAtCaret (" " + word (LongWords::longestEditableWord - 5));
        EXPECT_EQ (pane.getText(), before + " " + word (LongWords::longestEditableWord - 5));
        EXPECT_TRUE (wraps (pane));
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
    EXPECT_FALSE (pane.isReadOnly());
    EXPECT_EQ (doc->engine.grid.getCell (0, 2)->textPosition, 3003);

    // A grid word too long to edit makes the pane read-only until the next cut-up.
    pane.setCutUpText ("a " + word (70000) + " c\nd e");
    EXPECT_TRUE (wraps (pane));
    EXPECT_TRUE (pane.isReadOnly());

    pane.setCutUpText ("a " + word (600) + " c\nd e");
    EXPECT_TRUE (wraps (pane));
    EXPECT_FALSE (pane.isReadOnly());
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

    EXPECT_EQ (loaded->TextEditor1->getText(), doc->TextEditor1->getText());
    EXPECT_EQ (loaded->TextEditor2->getText(), doc->TextEditor2->getText());
    EXPECT_TRUE (loaded->TextEditor1->isReadOnly());
    EXPECT_FALSE (loaded->TextEditor3->isReadOnly());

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

            EXPECT_TRUE (pane.getText() == (inCutUp ? cutUpText : c.text));
            EXPECT_TRUE (pane.getText().removeCharacters (",.\n") == c.text);
            EXPECT_TRUE (wraps (pane));
            EXPECT_TRUE (pane.isReadOnly());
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
        EXPECT_TRUE (wraps (*pane));
        EXPECT_TRUE (pane->isReadOnly());
        paintAllOver (*pane);
    }
}

//==============================================================================
// Idea Text > Open used to put its text in through juce::TextEditor::setText, past the
// pane's own handling: a word too long to edit left the pane editable.
TEST (LongWords, IdeaTextOpenGoesThroughThePanesOwnHandling)
{
    ScriptedDialogs dialogs;
    juce::TemporaryFile longFile (".txt"), shortFile (".txt");
    const auto longText = word (100000, "q");
    ASSERT_TRUE (longFile.getFile().replaceWithText (longText, false, false, nullptr));
    ASSERT_TRUE (shortFile.getFile().replaceWithText ("a short idea", false, false, nullptr));

    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor2;

    // Each way in gives the same pane for the same text.
    auto expectLongWordHandled = [&] (const char* way)
    {
        SCOPED_TRACE (way);
        EXPECT_TRUE (pane.getText() == longText);
        EXPECT_TRUE (pane.isReadOnly());
        EXPECT_TRUE (wraps (pane));
        paint (pane);
    };

    dialogs.fileAnswers.push_back (longFile.getFile());
    pane.loadIdeaFromFile();
    expectLongWordHandled ("Idea Text > Open");

    // The next text without such a word makes the pane editable again.
    dialogs.fileAnswers.push_back (shortFile.getFile());
    pane.loadIdeaFromFile();
    EXPECT_EQ (pane.getText(), "a short idea");
    EXPECT_FALSE (pane.isReadOnly());

    pane.setText (longText);
    expectLongWordHandled ("setText");
}
