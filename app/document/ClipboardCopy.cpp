#include "document/ClipboardCopy.h"
#include "common/Dialogs.h"

#if JUCE_LINUX
namespace juce
{
    // Set by the program's copy of JUCE's X11 clipboard (cmake/patches) when the X server
    // did not make the program the clipboard's owner.
    extern bool juce_clipboardCopyFailed;
}
#elif JUCE_WINDOWS
 #include "platform/Clipboard.h"
#endif

namespace
{
    bool refusedForTesting = false;

    void showNotCopiedBox (bool cut)
    {
        DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                    cut ? "Not cut" : "Not copied",
                                                    juce::String ("The clipboard could not be taken (another program took it at the "
                                                                  "same moment), so other programs would not get the text.")
                                                      + (cut ? " Nothing was cut." : " Please copy again."));
    }
}

//==============================================================================
bool ClipboardCopy::copyWasTaken (const juce::String& copiedText)
{
    if (refusedForTesting)
        return false;

   #if JUCE_LINUX
    juce::ignoreUnused (copiedText);
    return ! juce::juce_clipboardCopyFailed;
   #elif JUCE_WINDOWS
    // JUCE's copy says nothing when it could not open the clipboard (another program
    // held it open): the text is looked for there.
    return dvplatform::clipboardHoldsText (copiedText.toRawUTF8(), copiedText.getNumBytesAsUTF8());
   #else
    juce::ignoreUnused (copiedText);
    return true;
   #endif
}

namespace
{
    /** Puts the pane's selection on the clipboard (a new undo step, and the selection on
        the clipboard); false, after a box that says so, when the clipboard could not be
        taken for it. */
    bool putSelectionOnClipboard (juce::TextEditor& pane, bool forCut)
    {
        const auto selection = pane.getHighlightedText();
        pane.copyToClipboard();

        if (ClipboardCopy::copyWasTaken (selection))
            return true;

        showNotCopiedBox (forCut);
        return false;
    }
}

void ClipboardCopy::copySelection (juce::TextEditor& pane)
{
    if (! pane.getHighlightedRegion().isEmpty())
        putSelectionOnClipboard (pane, false);
}

void ClipboardCopy::cutSelection (juce::TextEditor& pane)
{
    if (pane.isReadOnly() || pane.getHighlightedRegion().isEmpty())
        return;

    if (putSelectionOnClipboard (pane, true))
        pane.cut();
}

bool ClipboardCopy::keyPressed (juce::TextEditor& pane, const juce::KeyPress& key)
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    if (key == KeyPress ('c', ModifierKeys::commandModifier, 0)
         || key == KeyPress (KeyPress::insertKey, ModifierKeys::ctrlModifier, 0))
    {
        copySelection (pane);
        return true;
    }

    if ((key == KeyPress ('x', ModifierKeys::commandModifier, 0)
          || key == KeyPress (KeyPress::deleteKey, ModifierKeys::shiftModifier, 0))
         && ! pane.isReadOnly())
    {
        cutSelection (pane);
        return true;
    }

    return false;
}

bool ClipboardCopy::performMenuItem (juce::TextEditor& pane, int menuItemID)
{
    switch (menuItemID)
    {
        case juce::StandardApplicationCommandIDs::copy:  copySelection (pane); return true;
        case juce::StandardApplicationCommandIDs::cut:   cutSelection (pane);  return true;
        default: return false;
    }
}

ClipboardCopy::ScopedRefusalForTesting::ScopedRefusalForTesting()   { refusedForTesting = true; }
ClipboardCopy::ScopedRefusalForTesting::~ScopedRefusalForTesting()  { refusedForTesting = false; }
