#pragma once

#include "document/PaneTextEditor.h"

class sennicComponent;

//==============================================================================
/**
    An idea pane: a text editor that tells its document of every change of its
    text and whose popup menu offers web look-ups of the word under the mouse, a
    search for all its words, loading a text file and exporting its text.
*/
class searchableTextEditor  : public PaneTextEditor,
                              public juce::TextEditor::Listener
{
public:
    /** Builds an empty pane with no owner. */
    searchableTextEditor (const juce::String& componentName = {}, juce::juce_wchar passwordCharacter = 0);

    /** Releases the pane's strings. */
    ~searchableTextEditor() override;

    //==============================================================================
    /** Fills the popup menu: look-ups of the word under the mouse, Edit..., Idea Text..., Show Web Browser. */
    void addPopupMenuItems (juce::PopupMenu& menuToAddTo, const juce::MouseEvent* mouseClickEvent) override;

    /** Runs the chosen popup menu item. */
    void performPopupMenuAction (int menuItemID) override;

    /** Marks the owner changed; reported only while the pane listens to itself. */
    void textEditorTextChanged (juce::TextEditor&) override;

    /** Inserts the clipboard's text at the caret as one undo step (see pasteClipboardText). */
    void pasteIdeaText()        { pasteText(); }

    /** Replaces the pane's text as TextEditor::setText does, made proper Unicode first
        (see PaneText.h). Every whole text that enters the pane comes through here. */
    void setText (const juce::String& newText, bool sendTextChangeMessage = true);

    //==============================================================================
    /** Sets the document told of changes (not owned). */
    void setOwner (sennicComponent* newOwner)       { owner = newOwner; }

    /** The document told of changes. */
    sennicComponent* getOwner() const noexcept      { return owner; }

    /** Asks for a text file and puts its contents in the pane (the "Open..." item). */
    void loadIdeaFromFile();

    //==============================================================================
    /** The document told of changes; not owned. */
    sennicComponent* owner = nullptr;

    /** The text that the all-words search of the last popup uses. */
    juce::String searchText;

    /** The word under the mouse at the last popup; empty when there was none. */
    juce::String clickedWord;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (searchableTextEditor)
};

//==============================================================================
/** Copies an editor's text to the clipboard and reports the outcome in a box. */
void exportIdea (juce::TextEditor* editor);
