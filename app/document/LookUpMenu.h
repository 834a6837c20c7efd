#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The look-up part of the editors' popup menus, shared by the cut-up pane and the
    idea panes: thesaurus, dictionary and search for the clicked word, the rhyme
    submenus, and the search over all words or the selection.

    The thesaurus, dictionary and search items take three ids from a first id on;
    the rhyme items are 101 to 103 and the German rhyme items 201 to 203.
*/
namespace LookUpMenu
{
    /** Adds the word items and the "Rhyme - word..." submenu. */
    void addWordItems (juce::PopupMenu& menu, const juce::String& word, int firstId);

    /** Adds the search item: over all words when nothing is selected, else over the
        selection (its first ten characters named in the item). */
    void addSearchItem (juce::PopupMenu& menu, int id, const juce::String& selection);

    /** Opens the look-up of a word item added by addWordItems; false for any other id. */
    bool performWordItem (int itemId, int firstId, const juce::String& word);
}
