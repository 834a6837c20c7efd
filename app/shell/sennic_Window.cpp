#include "shell/sennic_Window.h"

#include "shell/CommandLineName.h"
#include "shell/ContentComp.h"
#include "common/Dialogs.h"
#include "shell/DvSplashScreen_Sennic.h"
#include "shell/FileCommandMessage.h"
#include "document/DocumentHost.h"
#include "document/sennicComponent.h"
#include "shell/sennic_MultiDocumentPanel.h"

sennic_Window* mainWindow = nullptr;
bool sennic_Window::splashShown = false;

namespace
{
    /** The documents' way to the main window. */
    struct MainWindowHost final : public DocumentHost
    {
        juce::RecentlyOpenedFilesList& getRecentFiles() override
        {
            return mainWindow->recentFiles;
        }

        juce::File getDocumentFolder() override
        {
            return mainWindow->getDocumentFolder();
        }

        void showDocument (sennicComponent& document, juce::Colour tabColour) override
        {
            // (a box shown while the document was read may have outlived the window)
            if (mainWindow != nullptr && mainWindow->panel != nullptr)
                mainWindow->panel->addDocument (&document, tabColour, true);
        }
    };

    MainWindowHost mainWindowHost;
}

void setMainWindow (sennic_Window* window)
{
    mainWindow = window;
    DocumentHost::set (window != nullptr ? &mainWindowHost : nullptr);
}

namespace
{
    // What the save-as chooser shows; the document's own FileBasedDocument settings.
    const char* const saveAsTitle = "Choose a sennic file to save as...";
    const char* const documentPatterns = "*.sennic;*.txt";
    const char* const documentExtension = ".sennic";

    /** True when the document was read whole from the very file that was opened. An
        imported text only proposes a stored name beside it, which may be another
        document's file, and a damaged or foreign .sennic file gave only part of what it
        holds: such a document has no file of its own, and saving it asks where to write. */
    bool isOwnDocumentFile (sennicComponent& document, const juce::File& opened)
    {
        return document.getFile() == opened && document.readWhole;
    }
}

//==============================================================================
sennic_Window::sennic_Window (DvContext* contextToUse)
    : juce::DocumentWindow ("Sennic", juce::Colour (backgroundColour), juce::DocumentWindow::allButtons, true),
      context (contextToUse)
{
    getDocumentFolder().createDirectory();

    setMainWindow (this);
    minimumSizeSet = false;

    loadPreferences();

    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    setResizable (true, false);

    panel = new sennic_MultiDocumentPanel();
    panel->setBackgroundColour (juce::Colour (panelBackgroundColour));

    content = new ContentComp (this);
    content->panel = panel;
    content->addAndMakeVisible (panel);
    content->resized();

    commandManager->registerAllCommandsForTarget (content);
    commandManager->registerAllCommandsForTarget (juce::JUCEApplication::getInstance());

    addKeyListener (commandManager->getKeyMappings());

    setContentNonOwned (content, false);

    setMenuBar (content);
    content->setApplicationCommandManagerToWatch (commandManager.get());

    setVisible (true);

    content->newDocument();

    startTimer (splashTimerMs);
    setVisible (true);

    built = true;
}

sennic_Window::~sennic_Window()
{
    savePreferences();

    setMenuBar (nullptr);

    // The content is not owned by the window's content holder, so that the order
    // of teardown stays ours: clearing it first, then deleting it.
    auto* oldContent = content;
    clearContentComponent();
    content = nullptr;
    delete oldContent;
    panel = nullptr;

    removeKeyListener (commandManager->getKeyMappings());
    commandManager.reset();

    // Documents that outlive the window must not reach it through the global.
    if (mainWindow == this)
        setMainWindow (nullptr);
}

//==============================================================================
juce::Array<sennicComponent*> sennic_Window::getDocuments() const
{
    juce::Array<sennicComponent*> documents;

    if (panel != nullptr)
        for (int i = 0; i < panel->getNumDocuments(); ++i)
            if (auto* document = dynamic_cast<sennicComponent*> (panel->getDocument (i)))
                documents.add (document);

    return documents;
}

bool sennic_Window::canQuit()
{
    for (auto* document : getDocuments())
    {
        if (document->hasChangedSinceSaved())
        {
            DialogPresenter::get().showMessageBox (juce::MessageBoxIconType::WarningIcon,
                                                   "You have unsaved changes.",
                                                   "Before quitting Sennic, you must first save or close your unsaved documents.");
            return false;
        }
    }

    return true;
}

void sennic_Window::closeButtonPressed()
{
    // A second close request (the window manager's) while a question is up is the same request.
    if (askingBeforeClosing)
        return;

    const juce::ScopedValueSetter<bool> asking (askingBeforeClosing, true);

    // Each changed document is asked about in turn, brought to the front so that the
    // writer sees which one the question means: several can be called "Untitled".
    // Cancel, or a save that fails, stops everything and keeps every change. "No"
    // throws the document's changes away, but only once every document has been
    // answered, so that nothing is lost when a later one is cancelled.
    juce::Array<sennicComponent*> discarded;

    for (auto* document : getDocuments())
    {
        if (! getDocuments().contains (document) || ! document->hasChangedSinceSaved())
            continue;

        panel->setActiveDocument (document);

        if (! saveIfNeededAndUserAgrees (*document))
            return;

        if (document->hasChangedSinceSaved())
            discarded.add (document);
    }

    for (auto* document : discarded)
        if (getDocuments().contains (document))
            document->setChangedFlag (false);

    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

//==============================================================================
void sennic_Window::handleMessage (const juce::Message& message)
{
    auto* command = dynamic_cast<const FileCommandMessage*> (&message);

    if (command == nullptr || content == nullptr)
        return;

    // The document travels with the message; it may have been closed since.
    sennicComponent* document = nullptr;

    if (auto* component = command->getDocument())
        if (getDocuments().contains (dynamic_cast<sennicComponent*> (component)))
            document = dynamic_cast<sennicComponent*> (component);

    switch (command->intParameter1)
    {
        case FileCommandMessage::newDocument:
            content->newDocument();
            break;

        case FileCommandMessage::openDocument:
        {
            juce::File chosen;

            if (DialogPresenter::get().browseForFileToOpen ("Please choose a file to open...", getDocumentFolder(),
                                                            documentPatterns, chosen))
                if (auto* opened = openDocumentFile (chosen.getFullPathName()))
                    if (isOwnDocumentFile (*opened, chosen))
                        opened->hasOwnFile = true;

            break;
        }

        case FileCommandMessage::closeDocument:
            if (document != nullptr && (! document->hasChangedSinceSaved() || saveIfNeededAndUserAgrees (*document)))
                panel->closeDocumentAsync (document, true, nullptr);

            content->menuItemsChanged();
            break;

        case FileCommandMessage::saveDocument:
            if (document != nullptr
                  && (document->hasOwnFile ? saveDocument (*document) : saveDocumentAs (*document)))
                document->hasOwnFile = true;

            break;

        case FileCommandMessage::saveDocumentAs:
            if (document != nullptr && saveDocumentAs (*document))
                document->hasOwnFile = true;

            break;

        case FileCommandMessage::exportSections:
            if (document != nullptr)
                document->exportSections();

            break;

        default:
            break;
    }
}

//==============================================================================
bool sennic_Window::saveToFile (sennicComponent& document, const juce::File& file)
{
    // What FileBasedDocument::saveAs does once it has a file, with its failure message
    // going through the dialog presenter.
    const auto oldFile = document.getFile();
    const bool wasChanged = document.hasChangedSinceSaved();

    document.setFile (file);
    const auto result = document.saveDocument (file);

    if (result.wasOk())
    {
        document.setChangedFlag (false);
        document.sendChangeMessage();
        return true;
    }

    document.setFile (oldFile);
    document.setChangedFlag (wasChanged);
    document.sendChangeMessage();

    DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "Error writing to file...",
                                                "An error occurred while trying to save \"" + document.getDocumentTitle()
                                                  + "\" to the file: \n" + file.getFullPathName()
                                                  + "\n\n" + result.getErrorMessage());
    return false;
}

bool sennic_Window::saveDocument (sennicComponent& document)
{
    const auto file = document.getFile();

    if (file == juce::File())
        return saveDocumentAs (document);

    // Another document of the same file, or another program, may have written it since
    // this document read or wrote it: that is not replaced without asking. A file that
    // was deleted meanwhile holds nothing to lose and is just written again. Overwrite
    // agrees to replace what the file held while the question was up: when it changed
    // again before the answer, the question comes again.
    for (auto onDisk = document.diskStamp.compareWith (file); onDisk == FileStamp::Comparison::changed;)
    {
        const auto asked = FileStamp::ofFile (file);

        switch (askAboutChangedFile (document, file))
        {
            case 1:  break;
            case 2:  return saveDocumentAs (document);
            default: return false;
        }

        onDisk = asked.compareWith (file);
    }

    return saveToFile (document, file);
}

int sennic_Window::askAboutChangedFile (sennicComponent& document, const juce::File& file)
{
    return DialogPresenter::get().showThreeButtonBox (juce::MessageBoxIconType::WarningIcon,
                                                      changedFileTitle,
                                                      "\"" + file.getFileName() + "\" has been changed on the disk since \""
                                                        + document.getDocumentTitle() + "\" was opened or last saved, "
                                                        "by another document or another program.\n\n"
                                                        "Saving now replaces what the file holds with this document.",
                                                      "Overwrite", "Save As...", "Cancel");
}

bool sennic_Window::saveDocumentAs (sennicComponent& document)
{
    auto start = document.getFile().existsAsFile() ? document.getFile() : document.getLastDocumentOpened();
    auto legalName = juce::File::createLegalFileName (document.getDocumentTitle());

    if (legalName.isEmpty())
        legalName = "unnamed";

    start = (start.existsAsFile() || start.getParentDirectory().isDirectory())
              ? start.getSiblingFile (legalName)
              : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (legalName);

    start = document.getSuggestedSaveAsFile (start);

    juce::File chosen;

    if (! DialogPresenter::get().browseForFileToSave (saveAsTitle, start, documentPatterns, true, chosen)
          || chosen == juce::File())
        return false;

    if (chosen.getFileExtension().isEmpty())
    {
        chosen = chosen.withFileExtension (documentExtension);

        if (chosen.exists()
              && ! DialogPresenter::get().showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                                          "File already exists",
                                                          "There's already a file called: " + chosen.getFullPathName()
                                                            + "\n\nAre you sure you want to overwrite it?",
                                                          "Overwrite", "Cancel"))
            return false;
    }

    document.setLastDocumentOpened (chosen);
    return saveToFile (document, chosen);
}

bool sennic_Window::saveIfNeededAndUserAgrees (sennicComponent& document)
{
    if (! document.hasChangedSinceSaved())
        return true;

    const int answer = DialogPresenter::get().showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                                                  "Closing document...",
                                                                  "Do you want to save the changes to \""
                                                                    + document.getDocumentTitle() + "\"?");
    if (answer == 0)
        return false;

    if (answer == 2)
        return true;

    // A document that has no file of its own yet is saved under a name the user
    // chooses: writing it silently to the proposed "untitled.sennic" would overwrite
    // whatever another untitled document saved there.
    const bool saved = document.hasOwnFile ? saveDocument (document) : saveDocumentAs (document);

    if (saved)
        document.hasOwnFile = true;

    return saved;
}

//==============================================================================
void sennic_Window::timerCallback()
{
    if (! splashShown && content != nullptr)
    {
        splashShown = true;
        content->showSplashScreen (ContentComp::startSplashMs);
        setVisible (true);
    }

    stopTimer();
}

void sennic_Window::splashScreenClosed()
{
    splash = nullptr;
}

//==============================================================================
juce::File sennic_Window::getProgramDocumentFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
             .getChildFile ("durvane")
             .getChildFile ("sennic");
}

juce::File sennic_Window::getDocumentFolder()
{
    auto candidate = getProgramDocumentFolder();

    if (! candidate.exists())
        candidate = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    recentFiles.removeNonExistentFiles();

    if (recentFiles.getNumFiles() == 0)
        return candidate;

    return recentFiles.getFile (0).getParentDirectory();
}

sennicComponent* sennic_Window::openDocumentFile (const juce::String& path)
{
    if (path.isEmpty())
        return nullptr;

    // A relative path (from the command line) is taken from the current folder, when
    // its name is text.
    const auto file = CommandLineName::resolve (path);

    if (file == juce::File())
    {
        CommandLineName::showFolderNotTextBox (path);
        return nullptr;
    }

    auto document = std::make_unique<sennicComponent>();

    if (! document->loadFromFile (file))
        return nullptr;

    recentFiles.addFile (file);
    return document.release();
}
