#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/**
    The file that a name on a command line stands for: this start's own, or one that a
    later start handed over.

    A relative name is taken from the folder the program runs in, whose name is read
    from its bytes and checked, as the command line and the environment are, before it
    becomes text. Where that name is not UTF-8 no file can be told: nothing opens and
    the writer is told why. Nothing else of the program looks at that folder.
*/
namespace CommandLineName
{
    /** The folder the program runs in; no file (juce::File()) when its name is no text
        or it cannot be had. */
    juce::File currentFolder();

    /** The file that name stands for: an absolute name as it is, a relative one in
        currentFolder(); no file for a relative one when that folder is not known. */
    juce::File resolve (const juce::String& name);

    /** Shows the box that says a relative name was not opened because the name of the
        folder it was given in is not UTF-8. */
    void showFolderNotTextBox (const juce::String& name);
}
