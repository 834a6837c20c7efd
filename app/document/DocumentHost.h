#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

class sennicComponent;

//==============================================================================
/**
    What a document asks of the window that shows it: the recent files, the folder
    in which documents are proposed, and a place in the panel for a document that has
    just been read from a file.

    The main window puts one in place while it stands (setMainWindow); while none is,
    get() answers null and a document keeps to itself.
*/
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;

    /** The list of recently opened files. */
    virtual juce::RecentlyOpenedFilesList& getRecentFiles() = 0;

    /** The folder in which documents are proposed. */
    virtual juce::File getDocumentFolder() = 0;

    /** Shows a document that was read from a file beside the others, in front. */
    virtual void showDocument (sennicComponent& document, juce::Colour tabColour) = 0;

    //==============================================================================
    /** The host in force, or null. */
    static DocumentHost* get() noexcept;

    /** Puts a host in place (not owned); nullptr removes it. */
    static void set (DocumentHost* host) noexcept;
};
