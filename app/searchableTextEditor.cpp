#include "searchableTextEditor.h"
#include "lyricTextEditor.h"
#include "sennicComponent.h"

//==============================================================================
searchableTextEditor::searchableTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : juce::TextEditor (componentName, passwordCharacter)
{
}

searchableTextEditor::~searchableTextEditor() = default;

void searchableTextEditor::addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent* e)
{
    juce::TextEditor::addPopupMenuItems (menu, e);
}

void searchableTextEditor::performPopupMenuAction (int menuItemID)
{
    juce::TextEditor::performPopupMenuAction (menuItemID);
}

void searchableTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    if (owner != nullptr)
        owner->changed();
}

void searchableTextEditor::loadIdeaFromFile()
{
}

//==============================================================================
void attachTextListener (searchableTextEditor* editor)   { editor->addListener (editor); }
void attachTextListener (lyricTextEditor* editor)        { editor->addListener (editor); }
void detachTextListener (searchableTextEditor* editor)   { editor->removeListener (editor); }
void detachTextListener (lyricTextEditor* editor)        { editor->removeListener (editor); }

void exportIdea (juce::TextEditor*)
{
}
