/*
 * Puts an export's text on the clipboard as UTF-8 and reports the result in a box that returns at
 * once; the character count comes from the same UTF-8 bytes.
 */
#include "document/ClipboardExport.h"
#include "common/Dialogs.h"

#include "ClipboardText.h"
#include "DvUtf8.h"

void exportTextToClipboard (const juce::String& text, const juce::String& what, const juce::String& failedMessage)
{
    auto& dialogs = DialogPresenter::get();
    const char* utf8 = text.toRawUTF8();

    // Any nonzero answer counts as a failure.
    if (dvSetClipboardText (utf8) != 0)
    {
        dialogs.showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Failed!", failedMessage);
        return;
    }

    dialogs.showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Exported " + what + "!",
                                 what + " exported to clipboard (" + juce::String (dvUtf8Length (utf8)) + " characters)");
}
