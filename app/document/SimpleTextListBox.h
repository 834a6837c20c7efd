#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    A list box that is its own model over an ordered array of texts, one row per
    text, each drawn as a single line.

    The rows are the document's sections; clicking a row selects it and hands the
    click to an optional plain callback.
*/
class SimpleTextListBox  : public juce::ListBox,
                           public juce::ListBoxModel
{
public:
    /** The function called when a row is clicked or double-clicked. */
    using ClickCallback = void (*) (void* context, SimpleTextListBox* listBox, int row, const juce::MouseEvent& event);

    /** Builds an empty list with the given component name that is its own model. */
    explicit SimpleTextListBox (const juce::String& componentName);

    /** Releases the rows. */
    ~SimpleTextListBox() override;

    //==============================================================================
    /** The number of rows. */
    int getNumRows() override;

    /** Draws one row: a light blue fill when selected, then its text in black. */
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

    /** Hands the click to clickCallback when one is set. */
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    /** Does the same as a single click. */
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;

    //==============================================================================
    /** Inserts a text before row index (an index out of range appends it) and refreshes. */
    void insertItem (int index, const juce::String& text);

    /** Puts a text in place of row index (appends when there is no such row) and refreshes. */
    void setItem (int index, const juce::String& text);

    /** The text of row index, or an empty text when there is no such row. */
    juce::String getItem (int index) const;

    //==============================================================================
    /** The rows' texts in row order. Refresh with updateContent after changing them. */
    juce::StringArray items;

    /** Called on a click or double-click on a row; may be null. */
    ClickCallback clickCallback = nullptr;

    /** Handed unchanged to clickCallback; not owned. */
    void* clickContext = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleTextListBox)
};
