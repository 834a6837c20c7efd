#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class sennic_Window;
class sennic_MultiDocumentPanel;
class sennicComponent;

//==============================================================================
/**
    The main window's content: it holds the panel of documents, is the window's
    menu bar model and the target of the program's commands. The File commands that
    touch documents are posted to the window as coded messages; Exit, the update
    option, About and the help pages run at once.
*/
class ContentComp  : public juce::Component,
                     public juce::MenuBarModel,
                     public juce::ApplicationCommandTarget
{
public:
    /** The command ids. */
    enum CommandIDs
    {
        fileNew           = 8225,
        fileOpen          = 8226,
        fileClose         = 8227,
        fileSave          = 8228,
        fileSaveAs        = 8229,
        fileExport        = 8230,
        helpUserGuide     = 8233,
        helpAbout         = 8241,
        helpForum         = 8240,
        helpLicense       = 8242,
        fileExit          = 8244,
        optionsUpdateCheck = 8245
    };

    /** The first id of the Recent Files items; the item for entry i has this id plus i. */
    static constexpr int recentFilesBaseId = 1000;

    /** How long About keeps the splash up: until it is dismissed. */
    static constexpr int aboutSplashMs = 0x7FFFFFFF;

    /** How long the splash stays at start-up. */
    static constexpr int startSplashMs = 3000;

    //==============================================================================
    /** Built for the main window; installs the window's look-and-feel as JUCE's default. */
    explicit ContentComp (sennic_Window* owner);

    /** Brings back JUCE's own look-and-feel and deletes all children (the panel and any splash). */
    ~ContentComp() override;

    //==============================================================================
    /** Gives the panel the whole area, sets the window's minimum size once and removes a splash on
        resizes (not on a window manager's late word of the sizes the window had at start). */
    void resized() override;

    /** Adds a new empty "Untitled" document to the panel. */
    void newDocument();

    /** Puts the splash screen over the content for at least the given time. */
    void showSplashScreen (int minimumTimeMs);

    //==============================================================================
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    //==============================================================================
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    //==============================================================================
    /** The main window that built it; not owned. */
    sennic_Window* owner = nullptr;

    /** The panel of documents; a child, deleted with the other children. */
    sennic_MultiDocumentPanel* panel = nullptr;

    /** Shows the tooltips of the documents' controls. */
    juce::TooltipWindow tooltipWindow { nullptr, 700 };

    /** How many times resized() has run in this process. */
    static int resizeCount;

private:
    /** Posts a File command to the main window. */
    void postFileCommand (int code, juce::Component* document);

    /** The window's sizes before the start-up picture came, while it was built and placed. */
    std::vector<juce::Point<int>> startUpSizes;

    /** True while the splash shown is the start-up picture (not About). */
    bool startUpSplashUp = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComp)
};
