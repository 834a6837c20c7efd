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

    /** A pane breaks its lines when no line of its text runs past its width. */
    bool wraps (juce::TextEditor& pane)
    {
        return pane.getTextWidth() <= pane.getWidth();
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

TEST (LongWords, IdeaPaneShowsALongWordUnwrappedAndKeepsTheText)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->TextEditor1;

    const struct { juce::String text; bool wrapped; bool readOnly; } cases[] =
    {
        { "short words " + word (500) + " only", true, false },                           // wider than the pane, still wrapped
        { "up to the bound " + word (LongWords::longestWrappedWord), true, false },
        { "past the bound " + word (LongWords::longestWrappedWord + 1), false, false },
        { "a verse\n" + word (100000) + " and more\n", false, true },                      // too long to edit: read-only
        { "back to " + word (500) + " words", true, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 20));
        pane.setText (c.text);
        EXPECT_EQ (pane.getText(), c.text);
        EXPECT_EQ (wraps (pane), c.wrapped);
        EXPECT_EQ (pane.isReadOnly(), c.readOnly);
        EXPECT_TRUE (pane.isMultiLine());
    }
}

TEST (LongWords, PastesOfLongWords)
{
    ScriptedDialogs dialogs;

    auto check = [] (auto& pane)
    {
        // A paste of a long word unwraps the lines; so does one that joins a word into a long one.
        pane.setText ("verse " + word (400), false);
        pane.moveCaretToEnd();
        pane.insertTextAtCaret (word (400));
        EXPECT_TRUE (wraps (pane));

        pane.insertTextAtCaret (word (300));
        EXPECT_FALSE (wraps (pane));
        EXPECT_EQ (pane.getText(), "verse " + word (1100));

        // A paste that would make a word too long to edit is not taken; typing still works.
        const auto before = pane.getText();
        pane.insertTextAtCaret (word (LongWords::longestEditableWord));
        EXPECT_EQ (pane.getText(), before);
        pane.insertTextAtCaret (" " + word (LongWords::longestEditableWord - 5));
        EXPECT_EQ (pane.getText(), before + " " + word (LongWords::longestEditableWord - 5));
    };

    auto doc = makeNewDocument();
    check (*doc->TextEditor2);
    check (*doc->LyricsTextEditor);
}

TEST (LongWords, CutUpPaneShowsALongGridWordUnwrapped)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->LyricsTextEditor;

    pane.setCutUpText ("a " + word (3000) + " c\nd e");
    EXPECT_EQ (pane.getText(), "a " + word (3000) + " c,\nd e.\n");
    EXPECT_FALSE (wraps (pane));
    EXPECT_EQ (doc->engine.grid.getCell (0, 2)->textPosition, 3003);

    pane.setCutUpText ("a " + word (600) + " c\nd e");
    EXPECT_TRUE (wraps (pane));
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
