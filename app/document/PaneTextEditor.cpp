/*
 * Routes a pane's inserts, keys and popup items through the shared PaneEditing and LookUpMenu
 * functions, with pasteText as the paste that those functions call back.
 */
#include "document/PaneTextEditor.h"
#include "document/LookUpMenu.h"
#include "document/PaneEditing.h"

PaneTextEditor::PaneTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter,
                                const juce::String& name)
    : juce::TextEditor (componentName, passwordCharacter),
      paneName (name)
{
}

void PaneTextEditor::insertTextAtCaret (const juce::String& textToInsert)
{
    insertProperTextAtCaret (*this, textToInsert);
}

bool PaneTextEditor::keyPressed (const juce::KeyPress& key)
{
    // The shared clipboard handler goes first, and TextEditor sees the key only when that handler
    // declines it.
    return handlePaneClipboardKey (*this, key, [this] { pasteText(); }) || juce::TextEditor::keyPressed (key);
}

void PaneTextEditor::pasteText()
{
    // The transaction is opened before the paste, so the inserted text forms its own undo step
    // apart from earlier typing.
    newTransaction();
    pasteClipboardText (*this, paneName);
}

void PaneTextEditor::performWordOrEditItem (int menuItemID, int firstLookUpItem, const juce::String& clickedWord,
                                            juce::FileBasedDocument* owner)
{
    if (LookUpMenu::performWordItem (menuItemID, firstLookUpItem, clickedWord))
        return;

    // The owner is marked changed before any Edit item runs, whether or not the item alters the
    // text.
    if (owner != nullptr)
        owner->changed();

    performPaneEditItem (*this, menuItemID, [this] { pasteText(); });
}
