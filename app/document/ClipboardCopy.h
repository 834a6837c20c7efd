#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/*
    Copy and Cut in the text panes.

    A copy puts the pane's selection on the desktop clipboard; on Linux the program's
    copy of JUCE's X11 clipboard then hands it to other programs whatever its size (in
    parts when it is large, cmake/patches). What can still fail is taking the clipboard
    at all (on Linux the X server gave it to another program at the same moment; on
    Windows another program held the clipboard open): then a box says so, and a Cut
    removes nothing.
*/
namespace ClipboardCopy
{
    /** False when the clipboard could not be taken for the text just put there
        (juce::SystemClipboard::copyTextToClipboard), so that no other program gets it.
        On Windows, where JUCE's copy reports nothing, the clipboard is read back. */
    bool copyWasTaken (const juce::String& copiedText);

    /** Copies the pane's selection (nothing when it is empty); a box says so when it
        could not be put on the clipboard. */
    void copySelection (juce::TextEditor& pane);

    /** Copies the pane's selection and removes it, as one undoable step. When the
        selection could not be put on the clipboard, a box says so and nothing is removed.
        A read-only pane is left alone. */
    void cutSelection (juce::TextEditor& pane);

    /** Runs the copy and cut keys (Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Delete) on a pane;
        false for any other key, and for the cut keys in a read-only pane. */
    bool keyPressed (juce::TextEditor& pane, const juce::KeyPress& key);

    /** Runs the Cut and Copy items of a pane's popup menu; false for any other item. */
    bool performMenuItem (juce::TextEditor& pane, int menuItemID);

    /** For tests: while it exists, the clipboard can never be taken. */
    struct ScopedRefusalForTesting
    {
        ScopedRefusalForTesting();
        ~ScopedRefusalForTesting();
    };
}
