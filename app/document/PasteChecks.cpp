/*
 * Holds the paste-key test and the refusal box shared by every place that takes a paste.
 */
#include "document/PasteChecks.h"
#include "common/Dialogs.h"
#include "outside/EventLog.h"

bool isPasteKey (const juce::KeyPress& key)
{
    // In JUCE, commandModifier is Ctrl on Windows and Cmd on macOS.
    return key == juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)
            || key == juce::KeyPress (juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0);
}

void showPasteRefusedBox (const juce::String& why)
{
    EventLog::add ("paste refused");
    // The box is asynchronous, so this returns before the writer dismisses it.
    DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Paste not taken",
                                                why + " Nothing was pasted.");
}
