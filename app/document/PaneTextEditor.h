#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

//==============================================================================
/**
    The text editor that both kinds of pane are made of, the idea panes
    (searchableTextEditor) and the cut-up pane (lyricTextEditor): what it inserts at its
    caret, and the clipboard keys it runs itself (see PaneEditing.h).
*/
class PaneTextEditor  : public juce::TextEditor
{
public:
    /** Builds an empty editor; paneName names the pane in the boxes that refuse a paste
        ("an idea pane", "the cut-up pane"). */
    PaneTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter,
                    const juce::String& paneName);

    /** Inserts as TextEditor does, the text made proper Unicode first (see PaneText.h). */
    void insertTextAtCaret (const juce::String& textToInsert) override;

    /** Pastes for Ctrl+V and Shift+Insert (pasteText); copies and cuts through
        ClipboardCopy; other keys go to TextEditor. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Inserts the clipboard's text at the caret as one undo step (see pasteClipboardText):
        a text the pane cannot take is refused with a box that says why. */
    void pasteText();

    /** Runs a popup item that both kinds of pane share: a look-up of the clicked word
        (LookUpMenu, its items numbered from firstLookUpItem), or else an item of the Edit
        submenu (performPaneEditItem, Paste as pasteText), before which the owner, when
        there is one, is marked changed. */
    void performWordOrEditItem (int menuItemID, int firstLookUpItem, const juce::String& clickedWord,
                                juce::FileBasedDocument* owner);

private:
    const juce::String paneName;

    JUCE_DECLARE_NON_COPYABLE (PaneTextEditor)
};
