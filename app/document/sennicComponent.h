#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include "storage/FileStamp.h"
#include "document/LineRules.h"
#include "document/SimpleTextListBox.h"
#include "document/lyricTextEditor.h"
#include "document/searchableTextEditor.h"

#include "Sennic.h"

//==============================================================================
/**
    One open document: the component shown in the main window's panel and, at the
    same time, the document's FileBasedDocument.

    It owns its cut-up engine and its controls: three idea panes, the line-rule box,
    the Create Cut-Up button, the cut-up pane, the sections list with its buttons,
    three group boxes and three labels.
*/
class sennicComponent  : public juce::Component,
                         public juce::FileBasedDocument,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener
{
public:
    /** Builds a complete, empty document of 825 x 500 pixels. */
    sennicComponent();

    /** Deletes the controls and the icon; asks nothing. */
    ~sennicComponent() override;

    //==============================================================================
    /** Fills the background and draws the document icon. */
    void paint (juce::Graphics& g) override;

    /** Scales every control's design bounds to the component's size. */
    void resized() override;

    //==============================================================================
    /** Runs the action of one of the document's buttons. */
    void buttonClicked (juce::Button* button) override;

    /** Checks and applies the rule that the rule box shows. */
    void comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged) override;

    //==============================================================================
    /** Makes the cut-up pane and the three idea panes report their own text changes. */
    void attachEditorListeners();

    /** Stops the cut-up pane and the three idea panes reporting their own text changes. */
    void detachEditorListeners();

    /** Gives the engine's grid the line rule's word counts and, for two or more numbers, its line count. */
    void applyRule (const juce::String& rule);

    /** Takes the rule text that the rule box shows, as Return in the box would, when it is
        not yet the rule in force: a typed rule whose change JUCE has not yet reported. */
    void takeTypedRule();

    /** Derives the line rule of a text's shape, selects or adds it in the rule box and applies it. */
    void setRuleFromText (const juce::String& text);

    /** Copies the cut-up to the clipboard and, when asked, adds it as a section or replaces the selected one. */
    void storeCutUp (bool add, bool replace);

    /** Takes the selected section back into the cut-up pane, with every word unlocked. */
    void editSelectedSection();

    /** Puts all sections on the clipboard as one text and reports the outcome. */
    void exportSections();

    //==== document files ==========================================================
    /** Writes the document's stored form to a file, replacing it only once everything
        was written; false (the old file untouched) when it cannot be written. */
    bool writeDocument (const juce::File& file);

    /** Fills a freshly built document from a file read whole; false only for a null reader. */
    bool parseDocument (const class MyFileReader* reader);

    /** Opens a .sennic file or imports any other file as text; true when the document was filled and shown. */
    bool loadFromFile (const juce::File& file);

    /** Imports a plain text file as sections and the first idea; when a NUL character
        ended its text before the file's end, a box says that only the text before it is shown. */
    bool importTextFile (const juce::File& file);

    /** Binds the document to a file path and the recent-files list to use. */
    void setDocumentFile (const juce::File& file, juce::RecentlyOpenedFilesList* recentList);

    /** The file proposed in the save-as chooser. */
    juce::File getSuggestedSaveAsFile (const juce::File& defaultFile) override;

    /** The document's name. */
    juce::String getDocumentTitle() override;

    /** Reads nothing; documents are loaded with loadFromFile. */
    juce::Result loadDocument (const juce::File& file) override;

    /** Writes the document to a file. */
    juce::Result saveDocument (const juce::File& file) override;

    /** The file the save-as chooser starts from. */
    juce::File getLastDocumentOpened() override;

    /** Puts a file at the front of the recent-files list. */
    void setLastDocumentOpened (const juce::File& file) override;
    //==== end of document files ===================================================

    //==============================================================================
    /** Set by the main window once the document has a file of its own. */
    bool hasOwnFile = false;

    /** False when the .sennic file the document was opened from held no whole document:
        the document then shows what could be read, and never becomes that file's own. */
    bool readWhole = true;

    /** The bytes this document last read from its file or wrote to it; a save compares
        the file on the disk with it before writing over it. */
    FileStamp diskStamp;

    /** The document's cut-up engine with its word grid. */
    Sennic engine;

    /** The width of the layout design. */
    double designWidth = 825.0;

    /** The height of the layout design. */
    double designHeight = 500.0;

    /** The document's file path. */
    juce::String documentPath;

    /** The document's name, shown as its title. */
    juce::String documentName;

    /** The main window's recent-files list; not owned. */
    juce::RecentlyOpenedFilesList* recentFiles = nullptr;

    //==============================================================================
    // The 21 controls, in the order of creation and of the child list (a later one
    // lies above an earlier one). resized() lays them out from their design bounds.
    std::unique_ptr<juce::GroupComponent> ideasGroup;
    std::unique_ptr<juce::GroupComponent> cutUpsGroup;
    std::unique_ptr<juce::GroupComponent> sectionsGroup;
    std::unique_ptr<juce::TextButton> createCutUpButton;
    std::unique_ptr<juce::Label> lineRuleLabel;
    std::unique_ptr<juce::Label> ideaTextLabel;
    std::unique_ptr<SimpleTextListBox> lyrichistorylistbox;
    std::unique_ptr<juce::TextButton> replaceButton;
    std::unique_ptr<juce::Label> sectionsLabel;
    std::unique_ptr<juce::TextButton> deleteButton;
    std::unique_ptr<juce::TextButton> deleteAllButton;
    std::unique_ptr<lyricTextEditor> LyricsTextEditor;
    std::unique_ptr<searchableTextEditor> TextEditor1;
    std::unique_ptr<searchableTextEditor> TextEditor2;
    std::unique_ptr<searchableTextEditor> TextEditor3;
    std::unique_ptr<juce::TextButton> moveUpButton;
    std::unique_ptr<juce::TextButton> moveDownButton;
    std::unique_ptr<juce::TextButton> deleteRuleButton;
    std::unique_ptr<RuleComboBox> rulecombobox;
    std::unique_ptr<juce::TextButton> addButton;
    std::unique_ptr<juce::TextButton> editButton;

    /** The document icon painted in the Cut-Ups group; null when it could not be decoded. */
    std::unique_ptr<juce::Drawable> documentIcon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (sennicComponent)
};
