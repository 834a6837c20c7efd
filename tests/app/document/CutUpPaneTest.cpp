#include <gtest/gtest.h>

#include "support/NewDocument.h"

#include "document/lyricTextEditor.h"
#include "document/sennicComponent.h"
#include "support/ScriptedDialogs.h"

#include "DvStringJuce.h"
#include "WordMap.h"

namespace
{
    const juce::Font plainFont()   { return juce::Font (14.0f, juce::Font::plain); }
    const juce::Font boldFont()    { return juce::Font (14.0f, juce::Font::bold); }

    /** Writes the grid out into a plain TextEditor one word and one separator at a time, each
        in its cell's font, and answers every cell's text position: the pane's output must match. */
    std::vector<int> writeWordByWord (WordMap& grid, juce::TextEditor& editor)
    {
        std::vector<int> positions;
        editor.clear();

        for (int i = 0; i < grid.getLineCount(); ++i)
        {
            const int n = grid.getWordCount (i);
            juce::String lineSoFar;

            for (int j = 0; j < n; ++j)
            {
                auto* cell = grid.getCell (i, j);
                editor.setFont (cell->locked == 1 ? boldFont() : plainFont());
                positions.push_back (editor.getTotalNumChars());

                const auto word = dvStringToJuceString (cell->word);
                lineSoFar += word;
                editor.insertTextAtCaret (word);

                if (lineSoFar.trim().isNotEmpty())
                    editor.insertTextAtCaret (j < n - 1 ? juce::String (" ")
                                                        : juce::String (i == grid.getLineCount() - 1 ? "." : ",") + "\n");
            }
        }

        editor.setFont (plainFont());
        return positions;
    }

    std::vector<int> positionsOf (WordMap& grid)
    {
        std::vector<int> positions;

        for (int i = 0; i < grid.getLineCount(); ++i)
            for (int j = 0; j < grid.getWordCount (i); ++j)
                positions.push_back (grid.getCell (i, j)->textPosition);

        return positions;
    }
}

//==============================================================================
TEST (CutUpPane, WrittenOutAsWordByWordWithTheSameFontsAndPositions)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->LyricsTextEditor;
    auto& grid = doc->engine.grid;

    juce::TextEditor reference;
    reference.setMultiLine (true, true);
    reference.setBounds (pane.getBounds());

    // Lock patterns: none, one, every other word, every third, all. Line 1 has two empty
    // cells (its own count is above its words) and line 3 holds only empty cells.
    const struct { const char* name; int every; int offset; } patterns[] =
    {
        { "none", 0, 0 }, { "first", 1000, 0 }, { "alternate", 2, 1 }, { "every third", 3, 0 }, { "all", 1, 0 },
    };

    for (auto& p : patterns)
    {
        SCOPED_TRACE (p.name);
        doc->engine.setText (DvString ("the rain falls down\non me\nw\xc3\xb6rds of caf\xc3\xa9 \xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82\n"
                                       "\nand a supercalifragilisticexpialidociouslylongerthanthepane word"));
        grid.setWordCount (1, 4);
        grid.setLineCount (5);

        int k = 0;
        for (int i = 0; i < grid.getLineCount(); ++i)
            for (int j = 0; j < grid.getWordCount (i); ++j, ++k)
                grid.getCell (i, j)->locked = (p.every > 0 && (k + p.offset) % p.every == 0) ? 1 : 0;

        pane.showCutUp();
        const auto expectedPositions = writeWordByWord (grid, reference);

        EXPECT_EQ (pane.getText(), reference.getText());
        EXPECT_EQ (positionsOf (grid), expectedPositions);

        // The same fonts in the same places: every word and every separator is laid out
        // exactly as in the editor that was written word by word.
        for (int c = 0; c < reference.getTotalNumChars(); ++c)
            EXPECT_EQ (pane.getTextBounds ({ c, c + 1 }).getBounds(), reference.getTextBounds ({ c, c + 1 }).getBounds()) << "at " << c;
    }

    EXPECT_TRUE (pane.getText().startsWith ("the rain falls down,\non me  ,\nw"));
}

TEST (CutUpPane, KeepsItsSettingsAfterWritingOut)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->LyricsTextEditor;

    // A word far wider than the pane is still wrapped onto several lines, the caret stays at
    // the end and visible, and text typed afterwards goes in plain at the caret.
    doc->engine.setText (DvString (juce::String::repeatedString ("w", 400).toRawUTF8()));
    doc->engine.grid.getCell (0, 0)->locked = 1;
    pane.showCutUp();

    EXPECT_TRUE (pane.isMultiLine());
    EXPECT_TRUE (pane.isCaretVisible());
    EXPECT_EQ (pane.getCaretPosition(), pane.getTotalNumChars());
    EXPECT_LE (pane.getTextWidth(), pane.getWidth());
    EXPECT_GT (pane.getTextHeight(), 4 * (int) plainFont().getHeight());
    EXPECT_EQ (pane.getFont(), plainFont());
}
