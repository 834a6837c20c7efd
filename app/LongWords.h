#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/*
    What a text pane does with very long words.

    JUCE's TextEditor lays a word that is wider than the pane out one line at a
    time, measuring the whole rest of the word for every line, and it does so on
    every layout: a word of 100,000 characters freezes the window for minutes. It
    also counts a word's characters in 16 bits, so a word of 65,536 characters or
    more throws its positions off (selecting and cutting such a word loses text).

    A word here is what the editor takes as one: a run of characters that are not
    white space. A pane whose text holds a word longer than longestWrappedWord shows
    its lines unwrapped (with a horizontal scroll bar); an idea pane given a text with
    a word longer than longestEditableWord is shown read-only, so that its text is
    kept exactly as it was read, and a paste that would make such a word is not
    taken. The text itself is never changed.
*/
namespace LongWords
{
    /** The longest word that a pane still breaks into lines. */
    inline constexpr int longestWrappedWord = 1000;

    /** The longest word that JUCE's editor counts correctly. */
    inline constexpr int longestEditableWord = 65535;

    /** The length, in characters, of the longest run of non-white-space characters. */
    int longestWord (const juce::String& text);

    /** The length of the longest word that the editor would hold after replacing its
        highlighted region by a text: the text's own words, and the words it joins at
        either end, these counted up to a little more than longestEditableWord. */
    int longestWordAfterInsert (const juce::TextEditor& editor, const juce::String& textToInsert);

    /** Called before a multi-line editor inserts a text at its caret: unwraps its lines
        when the insert brings a long word, and answers false when the insert would
        make a word too long to edit, which must then not be made. A single character
        (a typed key) is let through unchecked. */
    bool prepareInsert (juce::TextEditor& editor, const juce::String& textToInsert);
}
