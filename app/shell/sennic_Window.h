#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include "shell/IDvSplashScreenListener.h"
#include "shell/sennicLookAndFeel.h"
#include "storage/sennicPreferenceData.h"

class ContentComp;
class DvContext;
class DvSplashScreen_Sennic;
class sennic_MultiDocumentPanel;
class sennicComponent;

//==============================================================================
/**
    The program's one top-level window, "Sennic": a document window with a menu bar
    whose content holds the panel of open documents.

    It owns what lives as long as the program (look-and-feel, preference data,
    command manager, recent files, the preferences file's location), runs the File
    commands that the content component posts to it, decides whether the program
    may quit, shows the splash once after start, answers the document folder and
    opens documents from paths.
*/
class sennic_Window  : public juce::DocumentWindow,
                       public juce::Timer,
                       public juce::MessageListener,
                       public IDvSplashScreenListener
{
public:
    /** Builds the window on the application context, reads the preferences and opens one "Untitled" document. */
    explicit sennic_Window (DvContext* context);

    /** Writes the preferences, then deletes the content, the panel and every document without asking. */
    ~sennic_Window() override;

    //==============================================================================
    /** True when no open document has unsaved changes; otherwise false after a warning box. */
    bool canQuit();

    /** Asks about each changed document, in front: Cancel stops; once each one is saved
        or its changes discarded, asks the application to quit. */
    void closeButtonPressed() override;

    /** Runs a File command posted by the content component. */
    void handleMessage (const juce::Message& message) override;

    /** Shows the splash once, then stops. */
    void timerCallback() override;

    /** Forgets the splash that is being deleted. */
    void splashScreenClosed() override;

    //==============================================================================
    /** The folder of the most recent existing file, else the program's document folder
        (or the user's documents folder when that does not exist). */
    juce::File getDocumentFolder();

    /** Opens a file as a new document beside the others; null when it cannot be opened.
        A relative path is taken from the folder the program runs in; where that folder's
        name is not UTF-8 a box says the file was not opened. */
    sennicComponent* openDocumentFile (const juce::String& path);

    //==============================================================================
    /** Reads the preferences file (or the fallback one) into the settings; silent on every failure. */
    void loadPreferences();

    /** Takes the update option from the "checkforupdateatstart" children of the root; the last one decides. */
    void readUpdateCheckSetting (const juce::XmlElement& root);

    /** Writes the settings to the preferences file; silent on every failure. */
    void savePreferences();

    /** Appends the "checkforupdateatstart" element to the root. */
    void writeUpdateCheckSetting (juce::XmlElement& root);

    /** The preferences text as it is written to the file. */
    juce::String createPreferencesText();

    /** The file sennic.dat in a folder of the user's application-data folder ("Sennic", or "data" for the fallback). */
    static juce::File getPreferencesFileIn (const juce::String& folderName);

    /** The program's document folder: "durvane", then "sennic", in the user's documents folder. */
    static juce::File getProgramDocumentFolder();

    //==============================================================================
    /** The documents of the panel, in its order. */
    juce::Array<sennicComponent*> getDocuments() const;

    /** Saves a document to its own file, asking for one when it has none; true on success.
        When the file was changed on the disk since the document read or wrote it, a
        question offers to overwrite it, to save under another name or to cancel; when
        it changes again while the question is up, Overwrite brings the question back. */
    bool saveDocument (sennicComponent& document);

    /** The title of the question asked before a save replaces a file that was changed on
        the disk since the document read or wrote it. */
    static constexpr const char* changedFileTitle = "File changed on disk";

    /** Asks what to do with a file that changed on the disk since the document read or
        wrote it: 1 overwrite it, 2 save under another name, 0 cancel. */
    int askAboutChangedFile (sennicComponent& document, const juce::File& file);

    /** Asks for a file and saves the document to it; true on success. */
    bool saveDocumentAs (sennicComponent& document);

    /** Offers to save a changed document: true when it was saved or its changes discarded. */
    bool saveIfNeededAndUserAgrees (sennicComponent& document);

    /** True once the constructor has finished. */
    bool isBuilt() const noexcept       { return built; }

    //==============================================================================
    DvContext* context = nullptr;
    ContentComp* content = nullptr;
    DvSplashScreen_Sennic* splash = nullptr;
    sennicLookAndFeel lookAndFeel;
    sennicPreferenceData preferenceData;
    bool checkForUpdateAtStart = true;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    bool minimumSizeSet = false;
    sennic_MultiDocumentPanel* panel = nullptr;
    juce::File preferencesFile;
    juce::RecentlyOpenedFilesList recentFiles;

    /** Set once the start-up splash has been shown in this process. */
    static bool splashShown;

    static constexpr juce::uint32 backgroundColour = 0xFFF4999A;
    static constexpr juce::uint32 panelBackgroundColour = 0xFFF2F2F2;
    static constexpr int splashTimerMs = 10;

private:
    bool built = false;
    bool askingBeforeClosing = false;

    bool saveToFile (sennicComponent& document, const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (sennic_Window)
};

//==============================================================================
/** The one main window; set while it is built and never cleared. */
extern sennic_Window* mainWindow;

/** Stores the window in mainWindow. */
void setMainWindow (sennic_Window* window);
