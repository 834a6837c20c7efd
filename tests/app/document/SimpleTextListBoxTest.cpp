/*
 * Tests a list box that is its own model. Its items live in a public string array, so tests read
 * and write them directly. Inserting or replacing past the end appends, and reading out of range
 * gives an empty string. Clicks go to an optional callback along with a context pointer the caller
 * supplies. Painting works for rows that have no item. Each test builds its own box, so nothing is
 * shared between them.
 */
#include <gtest/gtest.h>

#include "document/SimpleTextListBox.h"

TEST (SimpleTextListBox, InsertSetAndGetItems)
{
    SimpleTextListBox list ("lyrichistorylistbox");
    EXPECT_EQ (list.getName(), "lyrichistorylistbox");
    EXPECT_EQ (list.getModel(), &list);
    EXPECT_EQ (list.getNumRows(), 0);

    list.insertItem (0, "b");
    list.insertItem (0, "a");
    // Any index above the row count appends instead of failing, so "d" sits after "b" here and "c"
    // later lands between them at index 2.
    list.insertItem (99, "d");       // past the end appends
    list.insertItem (-1, "e");       // below 0 appends
    list.insertItem (2, "c");
    EXPECT_EQ (list.items.joinIntoString (","), "a,b,c,d,e");

    list.setItem (1, "B");
    EXPECT_EQ (list.items.joinIntoString (","), "a,B,c,d,e");
    list.setItem (7, "f");           // no such row: appended
    EXPECT_EQ (list.items.joinIntoString (","), "a,B,c,d,e,f");

    EXPECT_EQ (list.getItem (0), "a");
    EXPECT_EQ (list.getItem (-1), "");
    EXPECT_EQ (list.getItem (6), "");
    EXPECT_EQ (list.getNumRows(), 6);
}

TEST (SimpleTextListBox, ClicksGoToTheCallbackOnlyWhenSet)
{
    SimpleTextListBox list ("l");
    list.items.add ("a");
    // updateContent makes the box notice the item added straight to the array; until then its row
    // count is still the old one.
    list.updateContent();

    // A synthetic event with the box as both source and component; the callback below reads only
    // the row and context, so the zero positions and default times do not matter.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &list, &list, juce::Time(), {}, juce::Time(), 1, false);
    list.listBoxItemClicked (0, e);            // no callback: nothing happens

    struct Seen { void* context = nullptr; int row = -1; int calls = 0; } seen;
    list.clickContext = &seen;
    // The lambda captures nothing, so the test's state reaches it only through the context pointer
    // set just above.
    list.clickCallback = [] (void* context, SimpleTextListBox*, int row, const juce::MouseEvent&)
    {
        auto* s = static_cast<Seen*> (context);
        s->context = context;
        s->row = row;
        ++s->calls;
    };

    list.listBoxItemClicked (0, e);
    list.listBoxItemDoubleClicked (0, e);
    // The single and the double click both reach the same callback, so two calls are counted for
    // row 0.
    EXPECT_EQ (seen.calls, 2);
    EXPECT_EQ (seen.row, 0);
    EXPECT_EQ (seen.context, &seen);
}

TEST (SimpleTextListBox, PaintsRowsIncludingMissingOnes)
{
    SimpleTextListBox list ("l");
    list.items.add ("a long row of text that does not fit");
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);

    list.paintListBoxItem (0, g, 100, 20, true);
    // The selected row's fill is checked at the top-right pixel, away from where the row's text
    // starts.
    EXPECT_EQ (image.getPixelAt (99, 0).getARGB(), juce::Colours::lightblue.getARGB());

    list.paintListBoxItem (5, g, 100, 20, false);   // no such row: nothing to draw, no crash
}
