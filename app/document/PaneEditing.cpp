#include "document/PaneEditing.h"
#include "document/ClipboardCopy.h"
#include "document/ClipboardRead.h"
#include "outside/EventLog.h"
#include "storage/MyFileReader.h"
#include "document/PaneText.h"
#include "document/PasteChecks.h"

namespace
{
    /** The size in UTF-8 bytes of the pane's text once a paste has replaced its selection. */
    std::int64_t textBytesAfterPaste (const juce::TextEditor& pane, const juce::String& clip)
    {
        const auto clipBytes = (std::int64_t) clip.getNumBytesAsUTF8();

        // a character takes at most 4 bytes: most pastes need no look at the pane's text
        if (clipBytes + 4 * (std::int64_t) pane.getTotalNumChars() <= largestEditableFileSize)
            return clipBytes;

        return clipBytes + (std::int64_t) pane.getText().getNumBytesAsUTF8()
                 - (std::int64_t) pane.getHighlightedText().getNumBytesAsUTF8();
    }
}

//==============================================================================
void insertProperTextAtCaret (juce::TextEditor& pane, const juce::String& textToInsert)
{
    const auto text = PaneText::forInsert (pane, textToInsert);

    // (an empty text deletes the selection, as cut and the delete keys do; a typed half
    // held back leaves nothing to insert yet)
    if (text.isEmpty() && textToInsert.isNotEmpty())
        return;

    pane.juce::TextEditor::insertTextAtCaret (text);
}

bool handlePaneClipboardKey (juce::TextEditor& pane, const juce::KeyPress& key, const std::function<void()>& paste)
{
    if (ClipboardCopy::keyPressed (pane, key))
        return true;

    // (a read-only pane leaves these keys to TextEditor, which passes them on)
    if (! isPasteKey (key) || pane.isReadOnly())
        return false;

    paste();
    return true;
}

void performPaneEditItem (juce::TextEditor& pane, int menuItemID, const std::function<void()>& paste)
{
    if (menuItemID == juce::StandardApplicationCommandIDs::paste)
        paste();
    else if (! ClipboardCopy::performMenuItem (pane, menuItemID))
        pane.juce::TextEditor::performPopupMenuAction (menuItemID);
}

void pasteClipboardText (juce::TextEditor& pane, const juce::String& paneName)
{
    if (pane.isReadOnly())
        return;

    EventLog::add ("paste", pane.getName());
    const auto read = ClipboardRead::read();

    if (read.outcome != ClipboardRead::Outcome::read)
    {
        showPasteRefusedBox (ClipboardRead::whyNothing (read.outcome, paneName + " holds ("
                                                          + juce::File::descriptionOfSizeInBytes (largestEditableFileSize) + ")."));
        return;
    }

    const auto& clip = read.text;

    if (clip.isEmpty())
    {
        EventLog::add ("paste taken", "0");
        return;
    }

    const auto paneBytes = textBytesAfterPaste (pane, clip);

    if (paneBytes > largestEditableFileSize)
    {
        const auto clipBytes = (juce::int64) clip.getNumBytesAsUTF8();
        const auto size = juce::File::descriptionOfSizeInBytes (clipBytes);
        const auto limit = juce::File::descriptionOfSizeInBytes (largestEditableFileSize);

        showPasteRefusedBox (paneBytes == clipBytes
                               ? "The clipboard holds " + size + " of text, more than " + paneName + " holds ("
                                   + limit + ")."
                               : "The clipboard holds " + size + " of text: with the text already in this pane, "
                                   "that is more than " + paneName + " holds (" + limit + ").");
        return;
    }

    pane.insertTextAtCaret (clip);
    EventLog::add ("paste taken", juce::String (clip.length()));
}
