/*
 * A JUCE TextEditor that records its text when it gains focus, reports each text change to its
 * owner through changed(), and passes its text to setCutUpText when it loses focus; the popup menu
 * hooks go straight to the base class.
 */
#include "lyricTextEditor.h"
#include "sennicComponent.h"

//==============================================================================
lyricTextEditor::lyricTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : juce::TextEditor (componentName, passwordCharacter)
{
}

lyricTextEditor::~lyricTextEditor() = default;

void lyricTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    // Taken after the base call, so textAtFocus holds the text as it stood when focus arrived.
    textAtFocus = getText();
}

void lyricTextEditor::addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent* e)
{
    juce::TextEditor::addPopupMenuItems (menu, e);
}

void lyricTextEditor::performPopupMenuAction (int menuItemID)
{
    juce::TextEditor::performPopupMenuAction (menuItemID);
}

void lyricTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    // With no owner set, text changes are not reported to anything.
    if (owner != nullptr)
        owner->changed();
}

void lyricTextEditor::textEditorFocusLost (juce::TextEditor&)
{
    setCutUpText (getText());
}

void lyricTextEditor::showCutUp()
{
}

void lyricTextEditor::setCutUpText (const juce::String&)
{
}
