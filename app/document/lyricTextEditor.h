#pragma once

#include "document/PaneTextEditor.h"

class sennicComponent;
class Sennic;
struct WordCell;

//==============================================================================
/**
    The cut-up pane: a text editor that is a view of the engine's word grid.

    It writes the grid out as lines (locked words in bold), remembers where each
    cell's word starts in its text, reads edited text back into the grid and offers
    locking, unlocking and web look-ups from its popup menu.
*/
class lyricTextEditor  : public PaneTextEditor,
                         public juce::TextEditor::Listener
{
public:
    /** Builds an empty pane; the engine and the owner are set afterwards. */
    lyricTextEditor (const juce::String& componentName = {}, juce::juce_wchar passwordCharacter = 0);

    /** Releases the pane's strings. */
    ~lyricTextEditor() override;

    //==============================================================================
    /** Remembers the text the pane had when it gained the focus. */
    void focusGained (FocusChangeType cause) override;

    /** Re-reads a changed text, finds the word under the mouse and fills the menu. */
    void addPopupMenuItems (juce::PopupMenu& menuToAddTo, const juce::MouseEvent* mouseClickEvent) override;

    /** Runs the chosen popup menu item. */
    void performPopupMenuAction (int menuItemID) override;

    /** Marks the owner changed; reported only while the pane listens to itself. */
    void textEditorTextChanged (juce::TextEditor&) override;

    /** Reads the pane's text back into the grid as the focus leaves, before the component
        that takes the focus starts its work: a click into the rule box opens its editing
        on the rule read from the pane, not before it (the rule shown then would close it). */
    void focusLost (FocusChangeType cause) override;

    //==============================================================================
    /** Sets the engine whose grid the pane shows (not owned). */
    void setEngine (Sennic* newEngine)          { engine = newEngine; }

    /** Sets the document told of changes (not owned). */
    void setOwner (sennicComponent* newOwner)   { owner = newOwner; }

    /** Rewrites the pane from the engine's grid and records every shown word's text
        position. */
    void showCutUp();

    /** Reads a text into the engine (deriving a new line rule first when its shape differs) and shows it. */
    void setCutUpText (const juce::String& text);

    /** Locks the cell of the last popup when it was unlocked, or unlocks it, and retypes its word. */
    void toggleClickedLock();

    //==============================================================================
    /** The pane's text when it last gained the focus. */
    juce::String textAtFocus;

    /** The engine whose grid the pane shows; not owned. */
    Sennic* engine = nullptr;

    /** The document told of changes; not owned. */
    sennicComponent* owner = nullptr;

    /** The cell that the last popup menu found under the mouse. */
    WordCell* clickedCell = nullptr;

    /** The word of that cell; empty when the last popup was on no word. */
    juce::String clickedWord;

    /** The text that the all-words search of the last popup uses. */
    juce::String searchText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (lyricTextEditor)
};
