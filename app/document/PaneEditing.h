#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

//==============================================================================
/*
    The editing that both kinds of text pane share, the idea panes
    (searchableTextEditor) and the cut-up pane (lyricTextEditor): what a pane inserts
    at its caret, how it takes a paste and which clipboard keys it runs itself.
*/

/** Inserts the clipboard's text at a pane's caret as the idea panes take a paste. A text
    that would make the pane's text larger than a file Sennic opens is refused with a box
    that says why, naming the pane ("an idea pane", "the cut-up pane"), and so is a text
    too large to be read from the clipboard at all or one that the program holding the
    clipboard did not hand over in time. A read-only pane takes nothing. The pane starts the paste's
    undo step itself (TextEditor::newTransaction) before calling this. */
void pasteClipboardText (juce::TextEditor& pane, const juce::String& paneName);

/** What both kinds of pane do with a key before TextEditor sees it: copies and cuts go
    through ClipboardCopy, and Ctrl+V and Shift+Insert call paste (the pane's own paste, as
    one undo step) unless the pane is read-only. True when the key was taken. */
bool handlePaneClipboardKey (juce::TextEditor& pane, const juce::KeyPress& key, const std::function<void()>& paste);

/** Inserts at a pane's caret as TextEditor does, the text made proper Unicode first
    (PaneText::forInsert); a typed high half held back inserts nothing yet. */
void insertProperTextAtCaret (juce::TextEditor& pane, const juce::String& textToInsert);

/** Runs an item of the Edit submenu that TextEditor fills in a pane's popup menu: Paste
    calls paste (the pane's own paste, as one undo step), Cut and Copy go through
    ClipboardCopy, and the others are done as TextEditor does them. */
void performPaneEditItem (juce::TextEditor& pane, int menuItemID, const std::function<void()>& paste);

//==============================================================================
/** Makes a pane (a TextEditor that is its own listener) report its own text changes to
    its document. */
template <typename Pane>
void attachTextListener (Pane* pane)    { pane->addListener (pane); }

/** Stops a pane reporting its own text changes. */
template <typename Pane>
void detachTextListener (Pane* pane)    { pane->removeListener (pane); }
