/*
 * Main window content: it fills the window with the document panel, builds the File, Options and
 * Help menus from the window's command manager, and handles the commands. The document File
 * commands are wrapped in FileCommandMessage and posted to the owning sennic_Window, so they run
 * later on the message loop. Exit, the update toggle, the help pages and About run inside perform.
 * resized also follows the start-up splash: it records the window sizes seen before the splash and
 * treats a later report of one of them as a late echo, not a user resize.
 */
#include "shell/ContentComp.h"

#include "BinaryData.h"
#include "common/BuiltInPictures.h"
#include "shell/DvSplashScreen_Sennic.h"
#include "outside/EventLog.h"
#include "shell/FileCommandMessage.h"
#include "common/WebAddresses.h"
#include "outside/WebLookup.h"
#include "document/sennicComponent.h"
#include "shell/sennic_MultiDocumentPanel.h"
#include "shell/sennic_Window.h"

#include <algorithm>

// Static, so it counts the calls of every instance; resized uses it to keep the first two resizes
// from removing a splash.
int ContentComp::resizeCount = 0;

namespace
{
    // ARGB colour given to the tab of each new document.
    constexpr juce::uint32 documentTabColour = 0xFFFCEFEF;
    // commandModifier is Cmd on macOS and Ctrl elsewhere.
    const auto ctrl = juce::ModifierKeys::commandModifier;
}

//==============================================================================
ContentComp::ContentComp (sennic_Window* ownerWindow)
    : owner (ownerWindow)
{
    // Only a pointer is installed, so the window's lookAndFeel must outlive this component; the
    // destructor clears it.
    if (owner != nullptr)
        juce::LookAndFeel::setDefaultLookAndFeel (&owner->lookAndFeel);
}

ContentComp::~ContentComp()
{
    // The default is cleared before the children go, so nothing keeps using the window's
    // look-and-feel through JUCE's default.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    deleteAllChildren();
    // The panel was deleted as a child; the pointer is cleared so it does not dangle.
    panel = nullptr;
}

//==============================================================================
void ContentComp::resized()
{
    // Counted before any early return, so every call counts.
    ++resizeCount;

    // The panel may not be set yet while the window is being built.
    if (panel != nullptr)
        panel->setBounds (0, 0, getWidth(), getHeight());

    if (owner == nullptr)
        return;

    // The minimum comes from the size the application gives the window at start; the
    // 128 x 128 that JUCE's window has while it is being built does not count.
    if (! owner->minimumSizeSet && owner->isBuilt() && owner->getWidth() > 0 && owner->getHeight() > 0)
    {
        // The flag is set first so the limits are applied only once.
        owner->minimumSizeSet = true;
        // The minimum is half the start width and two thirds of the start height: 1200 x 900 gives
        // 600 x 600. The maximum is effectively unbounded.
        owner->setResizeLimits (owner->getWidth() / 2, (owner->getHeight() * 2) / 3, 0x3fffffff, 0x3fffffff);
    }

    const juce::Point<int> windowSize (owner->getWidth(), owner->getHeight());

    if (auto* splash = owner->splash)
    {
        // Only a size that differs from the splash, and only from the third call on, can move or
        // remove it.
        if ((splash->getWidth() != windowSize.x || splash->getHeight() != windowSize.y)
              && resizeCount > 2)
        {
            // A window manager that answers late tells the window the sizes it had while it
            // was built and placed (JUCE's first 128 x 128, then the start size) after the
            // start-up picture came. That is no resize by the writer: the picture covers the
            // content again instead of going.
            if (startUpSplashUp && std::find (startUpSizes.begin(), startUpSizes.end(), windowSize) != startUpSizes.end())
            {
                // The splash is stretched over the content again.
                splash->setBounds (getLocalBounds());
            }
            else
            {
                // The window's pointer is cleared before the delete, so it never points at a
                // deleted splash.
                owner->splash = nullptr;
                delete splash;
            }
        }
    }
    else if (! sennic_Window::splashShown
               && std::find (startUpSizes.begin(), startUpSizes.end(), windowSize) == startUpSizes.end())
    {
        // Before any splash has shown, each distinct size is kept once: a 128 x 128 build size and
        // then 1200 x 900 give two entries.
        startUpSizes.push_back (windowSize);
    }
}

void ContentComp::newDocument()
{
    // Called before the early return, so the menus refresh even when no document is added.
    menuItemsChanged();

    if (owner == nullptr || panel == nullptr)
        return;

    auto* document = new sennicComponent();
    // For a document folder /home/u/Docs this gives /home/u/Docs/untitled.sennic.
    auto path = owner->getDocumentFolder().getFullPathName()
              + juce::File::getSeparatorString() + "untitled.sennic";

    document->setDocumentFile (juce::File (path), &owner->recentFiles);
    document->setName ("Untitled");
    document->documentName = "Untitled";

    // If the panel refuses the document, it is deleted here and nothing else happens.
    if (! panel->addDocument (document, juce::Colour (documentTabColour), true))
    {
        delete document;
        return;
    }

    document->attachEditorListeners();
    // Cleared last, so the new document starts with no unsaved changes.
    document->setChangedFlag (false);
    EventLog::add ("document new", document->getName());
}

void ContentComp::showSplashScreen (int minimumTimeMs)
{
    if (owner == nullptr)
        return;

    // Only one splash exists at a time: the old one is removed first.
    if (auto* old = owner->splash)
    {
        owner->splash = nullptr;
        delete old;
    }

    auto* splash = new DvSplashScreen_Sennic (this, owner);
    owner->splash = splash;
    // Only a call with exactly startSplashMs counts as the start-up splash; About passes
    // aboutSplashMs.
    startUpSplashUp = minimumTimeMs == startSplashMs;

    // Where memory is too short for the picture, the splash shows without it.
    auto background = getBuiltInPicture (BinaryData::splash_background_png, BinaryData::splash_background_pngSize);
    splash->showWithImage ("Durvane Sennic", background, getWidth(), getHeight(), minimumTimeMs);
}

//==============================================================================
juce::StringArray ContentComp::getMenuBarNames()
{
    return { "File", "Options", "Help" };
}

juce::PopupMenu ContentComp::getMenuForIndex (int, const juce::String& menuName)
{
    juce::PopupMenu menu;

    if (owner == nullptr)
        return menu;

    auto* commands = owner->commandManager.get();

    if (menuName == "File")
    {
        // Names, keys and enabled state come from getCommandInfo through the command manager.
        for (auto id : { fileNew, fileOpen, fileClose, fileSave, fileSaveAs, fileExport })
            menu.addCommandItem (commands, id);

        // Pruned each time the menu is built, so missing files are never listed.
        owner->recentFiles.removeNonExistentFiles();

        if (owner->recentFiles.getNumFiles() > 0)
        {
            juce::PopupMenu recent;
            // Entry i gets id recentFilesBaseId + i; the third entry is 1002, which
            // menuItemSelected maps back to index 2.
            owner->recentFiles.createPopupMenuItems (recent, recentFilesBaseId, true, true);
            menu.addSeparator();
            // The submenu appears only when the list has entries.
            menu.addSubMenu ("Recent Files", recent, true, nullptr, false);
        }

        menu.addSeparator();
        menu.addCommandItem (commands, fileExit);
    }
    else if (menuName == "Options")
    {
        menu.addCommandItem (commands, optionsUpdateCheck);
    }
    else if (menuName == "Help")
    {
        for (auto id : { helpUserGuide, helpForum, helpLicense, helpAbout })
            menu.addCommandItem (commands, id);
    }

    return menu;
}

void ContentComp::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    // Only ids in the Recent Files range are handled: with three entries, 1000 to 1002 pass and
    // 1003 returns, as does a topLevelMenuIndex of -1.
    if (owner == nullptr || topLevelMenuIndex == -1 || menuItemID < recentFilesBaseId
          || menuItemID - recentFilesBaseId >= owner->recentFiles.getNumFiles())
        return;

    auto file = owner->recentFiles.getFile (menuItemID - recentFilesBaseId);

    if (file.getFullPathName().isEmpty())
        return;

    auto* document = new sennicComponent();

    // The component is deleted when loading fails.
    if (! document->loadFromFile (file))
        delete document;
}

//==============================================================================
juce::ApplicationCommandTarget* ContentComp::getNextCommandTarget()
{
    // Commands not handled here go to the first parent component that is a command target.
    return findFirstTargetParentComponent();
}

void ContentComp::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // This list must name every id that perform handles.
    commands.addArray ({ fileNew, fileExit, fileOpen, fileClose, fileSave, fileSaveAs, fileExport,
                         optionsUpdateCheck, helpUserGuide, helpForum, helpLicense, helpAbout });
}

void ContentComp::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // Close, Save, Save As and Export are enabled only while the panel has an active document.
    const bool hasDocument = owner != nullptr && owner->panel != nullptr
                               && owner->panel->getActiveDocument() != nullptr;

    switch (commandID)
    {
        case fileNew:
            result.setInfo ("New", {}, "File", 0);
            result.addDefaultKeypress ('n', ctrl);
            break;

        case fileOpen:
            result.setInfo ("Open...", {}, "File", 0);
            result.addDefaultKeypress ('o', ctrl);
            break;

        case fileClose:
            result.setInfo ("Close", {}, "File", 0);
            result.setActive (hasDocument);
            result.addDefaultKeypress ('w', ctrl);
            break;

        case fileSave:
            result.setInfo ("Save", {}, "File", 0);
            result.setActive (hasDocument);
            result.addDefaultKeypress ('s', ctrl);
            break;

        case fileSaveAs:
            result.setInfo ("Save As...", {}, "File", 0);
            result.setActive (hasDocument);
            result.addDefaultKeypress ('s', ctrl | juce::ModifierKeys::shiftModifier);
            break;

        case fileExport:
            result.setInfo ("Export...", {}, "File", 0);
            result.setActive (hasDocument);
            break;

        case fileExit:
            result.setInfo ("Exit", {}, "File", 0);
            result.addDefaultKeypress ('q', ctrl);
            break;

        case optionsUpdateCheck:
            result.setInfo ("Check for Update when Sennic Starts", {}, "Options", 0);
            // The tick follows the flag that perform toggles and that the preferences file stores.
            result.setTicked (owner != nullptr && owner->checkForUpdateAtStart);
            break;

        case helpUserGuide:
            result.setInfo ("Online User Guide", {}, "Help", 0);
            break;

        case helpForum:
            result.setInfo ("Sennic Forum", {}, "Help", 0);
            break;

        case helpLicense:
            result.setInfo ("Online License", {}, "Help", 0);
            break;

        case helpAbout:
            result.setInfo ("About Sennic", {}, "Help", 0);
            break;

        default:
            break;
    }
}

bool ContentComp::perform (const InvocationInfo& info)
{
    // The active document is taken now, so the posted message names the document that was active
    // when the command ran.
    juce::Component* active = (owner != nullptr && owner->panel != nullptr) ? owner->panel->getActiveDocument()
                                                                           : nullptr;

    // The command is logged before it is dispatched.
    if (owner != nullptr && owner->commandManager != nullptr)
        EventLog::add ("command", owner->commandManager->getNameOfCommand (info.commandID));

    switch (info.commandID)
    {
        case fileNew:       postFileCommand (FileCommandMessage::newDocument, nullptr); break;
        case fileOpen:      postFileCommand (FileCommandMessage::openDocument, nullptr); break;
        case fileClose:     postFileCommand (FileCommandMessage::closeDocument, active); break;
        case fileSave:      postFileCommand (FileCommandMessage::saveDocument, active); break;
        case fileSaveAs:    postFileCommand (FileCommandMessage::saveDocumentAs, active); break;
        case fileExport:    postFileCommand (FileCommandMessage::exportSections, active); break;

        case helpUserGuide: openInBrowser (WebAddresses::userGuideUrl); break;
        case helpForum:     openInBrowser (WebAddresses::forumUrl); break;
        case helpLicense:   openInBrowser (WebAddresses::licenseUrl); break;
        // aboutSplashMs keeps the splash up until it is dismissed, and startUpSplashUp becomes
        // false.
        case helpAbout:     showSplashScreen (aboutSplashMs); break;

        case fileExit:
            // Quits only when the window agrees through canQuit, or when there is no window.
            if (owner == nullptr || owner->canQuit())
                juce::JUCEApplication::quit();
            break;

        case optionsUpdateCheck:
            if (owner != nullptr)
                owner->checkForUpdateAtStart = ! owner->checkForUpdateAtStart;
            break;

        default:
            // Returning false tells the command manager that this target did not handle the id.
            return false;
    }

    return true;
}

void ContentComp::postFileCommand (int code, juce::Component* document)
{
    // The message is handled later by the window; with no owner, no message is created.
    if (owner != nullptr)
        owner->postMessage (new FileCommandMessage (code, document));
}
