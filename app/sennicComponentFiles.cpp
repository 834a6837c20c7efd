// Stubs until the document file code lands.
#include "sennicComponent.h"

// Always reports failure, so ContentComp::menuItemSelected deletes the component it built for a
// recent file.
bool sennicComponent::loadFromFile (const juce::File&)                              { return false; }
bool sennicComponent::importTextFile (const juce::File&)                            { return false; }
void sennicComponent::setDocumentFile (const juce::File&, juce::RecentlyOpenedFilesList*) {}
// Hands back the suggested default file unchanged.
juce::File sennicComponent::getSuggestedSaveAsFile (const juce::File& defaultFile)  { return defaultFile; }
// The title is documentName, which ContentComp::newDocument sets to "Untitled".
juce::String sennicComponent::getDocumentTitle()                                    { return documentName; }
juce::Result sennicComponent::loadDocument (const juce::File&)                      { return juce::Result::ok(); }
// Every save ends in this failure message.
juce::Result sennicComponent::saveDocument (const juce::File&)                      { return juce::Result::fail ("The file could not be written - is it write protected?"); }
// An empty juce::File here means no document was opened last.
juce::File sennicComponent::getLastDocumentOpened()                                 { return {}; }
void sennicComponent::setLastDocumentOpened (const juce::File&)                     {}
