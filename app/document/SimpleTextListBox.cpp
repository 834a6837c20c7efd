/*
 * A list box that acts as its own model over the items array, drawing one line of text per row and
 * forwarding clicks to a plain function pointer along with its context. Changes to items show only
 * after updateContent, which insertItem and setItem call themselves.
 */
#include "document/SimpleTextListBox.h"

//==============================================================================
SimpleTextListBox::SimpleTextListBox (const juce::String& componentName)
    : juce::ListBox (componentName, nullptr)
{
    // The model is set only once the ListBox base is fully built, because the base was given null.
    setModel (this);
}

SimpleTextListBox::~SimpleTextListBox()
{
    // The model is cleared before the ListBoxModel part of this object is destroyed, so the
    // ListBox never calls back into it.
    setModel (nullptr);
}

//==============================================================================
int SimpleTextListBox::getNumRows()
{
    return items.size();
}

void SimpleTextListBox::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colours::lightblue);

    g.setColour (juce::Colours::black);
    // The font is 70% of the row height; for example, a 20-pixel row draws 14-point text.
    g.setFont (juce::Font ((float) height * 0.7f, juce::Font::plain));
    g.drawText (getItem (rowNumber), 5, 0, width, height, juce::Justification::centredLeft, true);
}

void SimpleTextListBox::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (clickCallback != nullptr)
        clickCallback (clickContext, this, row, event);
}

void SimpleTextListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent& event)
{
    // A double-click runs the same callback as a single click.
    listBoxItemClicked (row, event);
}

//==============================================================================
void SimpleTextListBox::insertItem (int index, const juce::String& text)
{
    items.insert (index, text);
    updateContent();
}

void SimpleTextListBox::setItem (int index, const juce::String& text)
{
    // The old row is removed and the list refreshed before the new text goes back in at the same
    // index.
    items.remove (index);
    updateContent();
    insertItem (index, text);
}

juce::String SimpleTextListBox::getItem (int index) const
{
    // An out-of-range index, negative or too large, gives an empty text rather than failing.
    return juce::isPositiveAndBelow (index, items.size()) ? items[index] : juce::String();
}
