#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/*
    What a text pane does with very long words.

    The panes always break their lines at the pane's width, a word wider than the
    pane by characters: the program's copy of JUCE's TextEditor measures only what
    fills a line (cmake/SennicJucePatches.cmake), so no line is ever wider than the
    pane, whatever its words.

    JUCE's editor counts a word's characters in 16 bits, though, so a word of
    65,536 characters or more throws its positions off (selecting and cutting such a
    word loses text). A word here is what the editor takes as one: a run of characters
    that are not white space. A pane given a text with a word longer than
    longestEditableWord is shown read-only, so that its text is kept exactly as it was
    read, and a paste that would make such a word is not taken. The text itself is
    never changed.

    Every way a whole text enters a pane comes through setText (a document opened or
    imported, Idea Text > Open, a list item edited) or, for a text the pane builds
    from inserts (the cut-up), ends with updateReadOnly; every paste and key comes
    through prepareInsert.
*/
namespace LongWords
{
    /** The longest word that JUCE's editor counts correctly. */
    inline constexpr int longestEditableWord = 65535;

    /** The length, in characters, of the longest run of non-white-space characters. */
    int longestWord (const juce::String& text);

    /** The length of the longest word that the editor would hold after replacing its
        highlighted region by a text: the text's own words, and the words it joins at
        either end, these counted up to a little more than longestEditableWord. */
    int longestWordAfterInsert (const juce::TextEditor& editor, const juce::String& textToInsert);

    /** Replaces a pane's whole text as TextEditor::setText does, and makes the pane
        read-only while the text holds a word too long to edit (and editable again
        once it no longer does, unless something else made it read-only). */
    void setText (juce::TextEditor& pane, const juce::String& newText, bool sendTextChangeMessage);

    /** Makes a pane read-only, or editable again, as setText would for its present text. */
    void updateReadOnly (juce::TextEditor& pane);

    /** True while a pane is read-only because its text holds a word too long to edit. */
    bool isReadOnlyForLongWord (const juce::TextEditor& pane);

    /** Called before an editor inserts a text at its caret: answers false when the insert
        would make a word too long to edit, which must then not be made. A single
        character (a typed key) is let through unchecked. */
    bool prepareInsert (juce::TextEditor& editor, const juce::String& textToInsert);
}
