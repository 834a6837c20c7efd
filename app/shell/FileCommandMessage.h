#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

class sennicComponent;

//==============================================================================
/**
    A File command posted from the content component to the main window and run on
    a later turn of the message loop: a code in the first integer and, for Close,
    Save, Save As and Export, the document that was active when the command ran.
*/
class FileCommandMessage  : public juce::Message
{
public:
    /** The codes of the File commands. */
    enum Code
    {
        newDocument   = 1,
        openDocument  = 2,
        closeDocument = 3,
        saveDocument  = 4,
        saveDocumentAs = 5,
        exportSections = 6
    };

    /** A message with a code and a document (or null). */
    FileCommandMessage (int code, juce::Component* document)
        : intParameter1 (code), pointerParameter (document), documentStillThere (document)
    {
    }

    int intParameter1;              ///< the code
    int intParameter2 = 0;
    int intParameter3 = 0;
    void* pointerParameter;         ///< the document as it was when posted; never dereferenced

    /** The document, or null once it has been deleted. */
    juce::Component* getDocument() const noexcept    { return documentStillThere.getComponent(); }

private:
    juce::Component::SafePointer<juce::Component> documentStillThere;
};
