/*
 * Drives the main window through the shared WindowFixture: its start state, the registered
 * commands and their keys, the menus built from them, file commands that reach the window as
 * posted messages, save questions on close and quit, the About and start-up picture, and the
 * document folder. A table of the twelve commands gives each one's id, name, category, key and
 * whether it needs an open document, and several tests walk that table row by row. Menu contents
 * are read through small helpers that flatten a JUCE popup menu. Scripted dialog objects supply
 * answers and record which questions were asked. Key tests first give focus and then send the key
 * through the window's native peer, so it takes the same route as a key from the system.
 */
#include "support/WindowFixture.h"

#include "document/DocumentHost.h"
#include "shell/FileCommandMessage.h"
#include "common/WebAddresses.h"

namespace
{
    // The command modifier, so each shortcut in the table is written once for whichever key the
    // platform uses as its command key.
    const auto ctrl = juce::ModifierKeys::commandModifier;

    // One expected command as the window registers it; needsDocument is true for the commands that
    // must be disabled while the panel holds no document.
    struct CommandRow
    {
        int id;
        const char* name;
        const char* category;
        juce::KeyPress key;           // isValid() false: none
        bool needsDocument;
    };

    // The rows follow the exact order in which the content component lists its commands, because
    // the command test compares ids[i] with row i; a row inserted anywhere else breaks that test.
    const CommandRow commandTable[] =
    {
        { 8225, "New",                                 "File",    juce::KeyPress ('n', ctrl, 0), false },
        { 8244, "Exit",                                "File",    juce::KeyPress ('q', ctrl, 0), false },
        { 8226, "Open...",                             "File",    juce::KeyPress ('o', ctrl, 0), false },
        { 8227, "Close",                               "File",    juce::KeyPress ('w', ctrl, 0), true },
        { 8228, "Save",                                "File",    juce::KeyPress ('s', ctrl, 0), true },
        { 8229, "Save As...",                          "File",    juce::KeyPress ('s', ctrl | juce::ModifierKeys::shiftModifier, 0), true },
        { 8230, "Export...",                           "File",    {}, true },
        { 8245, "Check for Update when Sennic Starts", "Options", {}, false },
        { 8233, "Online User Guide",                   "Help",    {}, false },
        { 8240, "Sennic Forum",                        "Help",    {}, false },
        { 8242, "Online License",                      "Help",    {}, false },
        { 8241, "About Sennic",                        "Help",    {}, false },
    };

    /** The items of a menu: name, id, enabled, ticked, and submenu name marks. */
    struct Item
    {
        juce::String text;
        int id;
        // separator marks a divider line, which namesOf turns into "---".
        bool enabled, ticked, separator;
        // Borrowed from the JUCE item, so it is valid only while the menu it came from still
        // exists; callers keep that menu in a variable before following this pointer.
        juce::PopupMenu* subMenu;
    };

    // Walks only the top-level items, which is what MenuItemIterator does by default, and copies
    // the fields the tests check; to reach a submenu's items, call this again on its pointer.
    std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& i = it.getItem();
            items.push_back ({ i.text, i.itemID, i.isEnabled, i.isTicked, i.isSeparator, i.subMenu.get() });
        }

        return items;
    }

    // Gives one string per top-level item, with separators as "---", so a whole menu can be
    // compared with one StringArray.
    juce::StringArray namesOf (const juce::PopupMenu& menu)
    {
        juce::StringArray names;
        for (auto& i : itemsOf (menu))
            names.add (i.separator ? juce::String ("---") : i.text);
        return names;
    }

    /** Gives a component of the window the keyboard focus, waiting for the X server to map the window. */
    bool giveFocus (juce::Component& c)
    {
        // Grabs focus again up to 100 times with 20 ms of message dispatch after each try, about
        // two seconds at most, because focus arrives only once the window is mapped; the loop ends
        // as soon as focus is held.
        for (int i = 0; i < 100 && ! c.hasKeyboardFocus (false); ++i)
        {
            c.grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        // Returns the final state so callers can ASSERT on it rather than press keys into an
        // unfocused window.
        return c.hasKeyboardFocus (false);
    }

    /** A key as the system hands it to the window: to whatever the window gives it. */
    bool pressKey (juce::Component& window, const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        // Without a peer there is no native window to take the key, so the press counts as not
        // handled.
        return peer != nullptr && peer->handleKeyPress (key);
    }

    /** Scripted answers that also note which document was in front at each save question. */
    class QuestionsInFront  : public ScriptedDialogs
    {
    public:
        // Holds a reference to the panel, so the panel must outlive this object.
        explicit QuestionsInFront (juce::MultiDocumentPanel& p) : panel (p) {}

        int showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
        {
            // Records the active document before handing the question on, so a test can check
            // which document was in front for each question.
            inFront.push_back (panel.getActiveDocument());
            return ScriptedDialogs::showYesNoCancelBox (icon, title, message);
        }

        juce::MultiDocumentPanel& panel;
        // One entry per yes/no/cancel question, in the order they were asked.
        std::vector<juce::Component*> inFront;
    };
}

//==============================================================================
TEST_F (WindowFixture, StartsAsSennicWithOneUntitledDocument)
{
    EXPECT_EQ (window->getName(), "Sennic");
    // The start size 835 x 585 is also the size the start-up picture tests treat as granted by the
    // window manager.
    EXPECT_EQ (window->getWidth(), 835);
    EXPECT_EQ (window->getHeight(), 585);
    EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xFFF4999A));
    EXPECT_EQ (panel().getBackgroundColour(), juce::Colour (0xFFF2F2F2));
    EXPECT_TRUE (window->isResizable());
    // mainWindow is the process-wide pointer to the window; a later test checks that it is cleared
    // when the window is destroyed.
    EXPECT_EQ (mainWindow, window.get());
    EXPECT_EQ (window->getMenuBarComponent() != nullptr, true);
    EXPECT_EQ (window->getContentComponent(), &content());

    ASSERT_EQ (panel().getNumDocuments(), 1);
    auto* document = activeDocument();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getName(), "Untitled");
    EXPECT_EQ (document->documentName, "Untitled");
    EXPECT_FALSE (document->hasChangedSinceSaved());
    EXPECT_FALSE (document->hasOwnFile);
    // An unsaved document still has a path, untitled.sennic in the program's document folder,
    // while hasOwnFile stays false until it is saved somewhere.
    EXPECT_EQ (document->getFile(), home.programDocumentFolder().getChildFile ("untitled.sennic"));
    // Each document points at the window's recent-file list rather than holding a list of its own.
    EXPECT_EQ (document->recentFiles, &window->recentFiles);

    // The document folder was made at start; JUCE's look-and-feel is the program's.
    EXPECT_TRUE (home.programDocumentFolder().isDirectory());
    // Installed as JUCE's default look-and-feel, so alert windows take the program's colours;
    // another test checks that it is removed with the window.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &window->lookAndFeel);
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId),
               juce::Colour (0xFFFCEFEF));
}

TEST_F (WindowFixture, TheGlobalWindowIsForgottenWithTheWindow)
{
    ASSERT_EQ (mainWindow, window.get());

    // Documents reach the window through their host while it stands...
    auto* host = DocumentHost::get();
    ASSERT_NE (host, nullptr);
    // While the window exists, the host hands documents the window's own recent-file list and
    // document folder.
    EXPECT_EQ (&host->getRecentFiles(), &window->recentFiles);
    EXPECT_EQ (host->getDocumentFolder(), window->getDocumentFolder());

    // ...and not at all once it is gone.
    destroyWindow();
    // Destroying the window clears both the global pointer and the host lookup, so a document can
    // no longer reach the deleted window.
    EXPECT_EQ (mainWindow, nullptr);
    EXPECT_EQ (DocumentHost::get(), nullptr);
}

TEST_F (WindowFixture, TheMinimumSizeIsSetOnceFromTheStartSize)
{
    auto* constrainer = window->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_TRUE (window->minimumSizeSet);
    EXPECT_EQ (constrainer->getMinimumWidth(), 417);
    EXPECT_EQ (constrainer->getMinimumHeight(), 390);

    // Growing the window must not recompute the minimum; it stays 417 x 390.
    window->setSize (1200, 900);
    pumpMessages (20);
    EXPECT_EQ (constrainer->getMinimumWidth(), 417);
    EXPECT_EQ (constrainer->getMinimumHeight(), 390);

    // Smaller than the minimum is refused.
    window->setBoundsConstrained ({ 0, 0, 100, 100 });
    // setBoundsConstrained goes through the constrainer, so a 100 x 100 request is raised to the
    // minimum.
    EXPECT_EQ (window->getWidth(), 417);
    EXPECT_EQ (window->getHeight(), 390);
}

TEST_F (WindowFixture, RestoresJuceLookAndFeelWhenItGoes)
{
    destroyWindow();
    // dynamic_cast gives null unless the default is still the program's class, so this check
    // passes only once JUCE's look-and-feel is back.
    EXPECT_EQ (dynamic_cast<sennicLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

//==============================================================================
TEST_F (WindowFixture, TheTwelveCommandsHaveTheirNamesKeysAndStates)
{
    juce::Array<juce::CommandID> ids;
    content().getAllCommands (ids);
    // The count must match the table, so any new command also needs a row there.
    ASSERT_EQ (ids.size(), (int) std::size (commandTable));

    for (int i = 0; i < ids.size(); ++i)
    {
        auto& row = commandTable[i];
        EXPECT_EQ (ids[i], row.id);

        // The manager's copy of the command carries its name and category, and its description
        // must be empty.
        auto* info = window->commandManager->getCommandForID (row.id);
        ASSERT_NE (info, nullptr) << row.name;
        EXPECT_EQ (info->shortName, row.name);
        EXPECT_EQ (info->categoryName, row.category);
        EXPECT_TRUE (info->description.isEmpty());

        auto keys = window->commandManager->getKeyMappings()->getKeyPressesAssignedToCommand (row.id);

        // A default KeyPress is invalid and marks a row with no shortcut; such a command must then
        // have no key at all.
        if (row.key.isValid())
        {
            ASSERT_EQ (keys.size(), 1) << row.name;
            EXPECT_EQ (keys[0], row.key) << row.name;
        }
        else
        {
            EXPECT_EQ (keys.size(), 0) << row.name;
        }

        juce::ApplicationCommandInfo state (row.id);
        content().getCommandInfo (row.id, state);
        // With the start document open, every command is enabled.
        EXPECT_TRUE ((state.flags & juce::ApplicationCommandInfo::isDisabled) == 0) << row.name;
    }

    // Unknown ids are left alone and not performed.
    juce::ApplicationCommandInfo unknown (1234);
    // getCommandInfo must leave an unknown id untouched, so its shortName stays empty.
    content().getCommandInfo (1234, unknown);
    EXPECT_TRUE (unknown.shortName.isEmpty());
    // perform returns false for an id it does not handle, which lets the command manager try other
    // targets.
    EXPECT_FALSE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (1234)));

    // Exit was registered before the application's own quit command, so Ctrl+Q means Exit.
    EXPECT_EQ (window->commandManager->getKeyMappings()->findCommandForKeyPress (juce::KeyPress ('q', ctrl, 0)), 8244);
}

TEST_F (WindowFixture, DocumentCommandsAreInactiveWithoutADocument)
{
    // Closing the only document, which is unchanged, leaves the panel empty without asking
    // anything.
    invoke (ContentComp::fileClose);
    ASSERT_EQ (panel().getNumDocuments(), 0);

    for (auto& row : commandTable)
    {
        juce::ApplicationCommandInfo state (row.id);
        content().getCommandInfo (row.id, state);
        const bool active = (state.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        // A command is enabled exactly when its row does not need a document: Close, Save, Save As
        // and Export go grey and the rest stay usable.
        EXPECT_EQ (active, ! row.needsDocument) << row.name;
    }

    // The menus show the same.
    for (auto& item : itemsOf (content().getMenuForIndex (0, "File")))
        if (item.id == ContentComp::fileSave || item.id == ContentComp::fileClose)
            EXPECT_FALSE (item.enabled) << item.text;
        else if (item.id == ContentComp::fileNew || item.id == ContentComp::fileExit)
            EXPECT_TRUE (item.enabled) << item.text;
}

//==============================================================================
TEST_F (WindowFixture, MenusHoldTheirItemsInOrder)
{
    // There are three menus; the index passed with the name does not pick the menu, as the last
    // two checks show.
    EXPECT_EQ (content().getMenuBarNames(), juce::StringArray ({ "File", "Options", "Help" }));

    EXPECT_EQ (namesOf (content().getMenuForIndex (0, "File")),
               juce::StringArray ({ "New", "Open...", "Close", "Save", "Save As...", "Export...", "---", "Exit" }));
    EXPECT_EQ (namesOf (content().getMenuForIndex (1, "Options")),
               juce::StringArray ({ "Check for Update when Sennic Starts" }));
    EXPECT_EQ (namesOf (content().getMenuForIndex (2, "Help")),
               juce::StringArray ({ "Online User Guide", "Sennic Forum", "Online License", "About Sennic" }));

    // The menu is chosen by its name alone.
    EXPECT_EQ (content().getMenuForIndex (0, "Edit").getNumItems(), 0);
    // Names are matched case-sensitively: "file" gives an empty menu, even at index 2.
    EXPECT_EQ (content().getMenuForIndex (2, "file").getNumItems(), 0);
}

TEST_F (WindowFixture, RecentFilesAppearOnlyWhileOneExists)
{
    auto a = home.makeFile ("songs/a.txt", "one two");
    auto b = home.makeFile ("songs/b.txt", "three four");
    auto gone = home.getFolder().getChildFile ("songs/gone.txt");

    // A listed file that does not exist produces no Recent Files entry at all.
    window->recentFiles.addFile (gone);
    EXPECT_EQ (namesOf (content().getMenuForIndex (0, "File")).indexOf ("Recent Files"), -1);

    window->recentFiles.addFile (a);
    window->recentFiles.addFile (gone);
    // Added in the order a, gone, b, so b is the most recent.
    window->recentFiles.addFile (b);

    // Kept in a variable so the submenu pointer taken from it below stays valid.
    const auto fileMenu = content().getMenuForIndex (0, "File");
    auto file = itemsOf (fileMenu);
    auto names = namesOf (fileMenu);
    EXPECT_EQ (names, juce::StringArray ({ "New", "Open...", "Close", "Save", "Save As...", "Export...",
                                           "---", "Recent Files", "---", "Exit" }));

    // Index 7 is the submenu: six file commands, a separator, and then Recent Files.
    auto& recent = file[7];
    EXPECT_TRUE (recent.enabled);
    EXPECT_FALSE (recent.ticked);
    ASSERT_NE (recent.subMenu, nullptr);

    // Most recent first, full paths, ids from 1000; the missing file was dropped from the list.
    auto entries = itemsOf (*recent.subMenu);
    // gone was dropped while the menu was built, which leaves two entries.
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].text, b.getFullPathName());
    EXPECT_EQ (entries[0].id, 1000);
    EXPECT_EQ (entries[1].text, a.getFullPathName());
    EXPECT_EQ (entries[1].id, 1001);
    // The list itself shrank to two, not only the menu.
    EXPECT_EQ (window->recentFiles.getNumFiles(), 2);
}

TEST_F (WindowFixture, ChoosingARecentFileOpensItAsANewDocument)
{
    auto a = home.makeFile ("songs/a.txt", "one two three\n\nfour five\n");
    window->recentFiles.addFile (a);

    // Ids out of range, below 1000, or from no menu do nothing.
    for (auto [id, menu] : { std::pair<int, int> { 1001, 0 }, { 999, 0 }, { 5, 0 }, { 1000, -1 } })
    {
        // With one recent file only id 1000 is in range: 1001 is past the end, 999 and 5 are below
        // the base, and menu -1 is no menu.
        content().menuItemSelected (id, menu);
        EXPECT_EQ (panel().getNumDocuments(), 1) << id << " " << menu;
    }

    content().menuItemSelected (1000, 0);
    // Id 1000 in menu 0 picks the first recent file and opens it as a second document.
    ASSERT_EQ (panel().getNumDocuments(), 2);

    auto* opened = activeDocument();
    // The name is the file name without its extension, and the text file is imported rather than
    // taken as the document's own file.
    EXPECT_EQ (opened->documentName, "a");
    EXPECT_FALSE (opened->hasOwnFile);
    EXPECT_FALSE (opened->hasChangedSinceSaved());

    // A recent file that can no longer be read is dropped silently.
    window->recentFiles.addFile (a);
    // Added again and then deleted, so id 1000 now names a file that cannot be read.
    a.deleteFile();
    content().menuItemSelected (1000, 0);
    // No new document and no dialog: the failed open is silent.
    EXPECT_EQ (panel().getNumDocuments(), 2);
    EXPECT_TRUE (dialogs.shown.empty());
}

//==============================================================================
TEST_F (WindowFixture, FileCommandsRunOnALaterTurnOfTheLoop)
{
    // The command only posts a message to the window, so the new document appears only after the
    // message loop runs.
    window->commandManager->invokeDirectly (ContentComp::fileNew, false);
    EXPECT_EQ (panel().getNumDocuments(), 1);     // posted, not yet run
    pumpMessages();
    EXPECT_EQ (panel().getNumDocuments(), 2);

    auto* second = activeDocument();
    EXPECT_EQ (second->getName(), "Untitled");

    // Close is posted the same way and acts on the document in front, which is the second one.
    window->commandManager->invokeDirectly (ContentComp::fileClose, false);
    EXPECT_EQ (panel().getNumDocuments(), 2);
    pumpMessages();
    EXPECT_EQ (panel().getNumDocuments(), 1);
    EXPECT_TRUE (dialogs.shown.empty());          // an unchanged document closes without a question
}

TEST_F (WindowFixture, MessagesCarryTheirCodeAndTheActiveDocument)
{
    // The window answers the six codes and ignores others; a message whose document has
    // gone since it was posted does nothing.
    juce::Component::SafePointer<juce::Component> first (activeDocument());

    // Code 99 is not handled, and code 0 comes with no document; neither message changes the
    // panel.
    window->postMessage (new FileCommandMessage (99, first.getComponent()));
    window->postMessage (new FileCommandMessage (0, nullptr));
    pumpMessages();
    EXPECT_EQ (panel().getNumDocuments(), 1);

    // Codes 3 to 6 with a null document do nothing and ask nothing.
    for (int code = 3; code <= 6; ++code)
        window->postMessage (new FileCommandMessage (code, nullptr));
    pumpMessages();
    EXPECT_EQ (panel().getNumDocuments(), 1);
    EXPECT_TRUE (dialogs.shown.empty());

    // All three are queued before the loop runs: the close runs first and deletes the document, so
    // the save-as and export after it find the document gone and show no dialog.
    window->postMessage (new FileCommandMessage (FileCommandMessage::closeDocument, first.getComponent()));
    window->postMessage (new FileCommandMessage (FileCommandMessage::saveDocumentAs, first.getComponent()));
    window->postMessage (new FileCommandMessage (FileCommandMessage::exportSections, first.getComponent()));
    pumpMessages();
    // The SafePointer went null, which shows the document was deleted.
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (panel().getNumDocuments(), 0);
    EXPECT_TRUE (dialogs.shown.empty());

    // A document that is not in the panel is never touched.
    sennicComponent stranger;
    stranger.changed();
    // A changed document that is not in the panel gets no save question.
    window->postMessage (new FileCommandMessage (FileCommandMessage::closeDocument, &stranger));
    pumpMessages();
    EXPECT_TRUE (dialogs.shown.empty());

    // newDocument needs no document, so a null pointer is enough.
    window->postMessage (new FileCommandMessage (FileCommandMessage::newDocument, nullptr));
    pumpMessages();
    EXPECT_EQ (panel().getNumDocuments(), 1);
}

TEST_F (WindowFixture, ClosingAChangedDocumentAsksFirst)
{
    auto* document = activeDocument();
    document->changed();

    // Scripted answers use 1 for yes, 2 for no and 0 for cancel.
    dialogs.yesNoCancelAnswers = { 0 };          // cancel: stays open
    invoke (ContentComp::fileClose);
    EXPECT_EQ (panel().getNumDocuments(), 1);
    ASSERT_EQ (dialogs.count ("yesnocancel"), 1);
    // The question names the document in quotes.
    EXPECT_EQ (dialogs.shown[0].message, "Do you want to save the changes to \"Untitled\"?");

    dialogs.yesNoCancelAnswers = { 2 };          // discard: closes
    invoke (ContentComp::fileClose);
    EXPECT_EQ (panel().getNumDocuments(), 0);
}

TEST_F (WindowFixture, SavingANewDocumentAsksForAFileFirst)
{
    auto* document = activeDocument();
    document->TextEditor1->setText ("rain falls on the town", true);
    document->changed();

    auto target = home.getFolder().getChildFile ("out/song.sennic");
    target.getParentDirectory().createDirectory();

    dialogs.fileAnswers = { target };
    // Save on a document without a file of its own opens the save chooser first.
    invoke (ContentComp::fileSave);

    ASSERT_EQ (dialogs.count ("save"), 1);
    EXPECT_EQ (dialogs.shown[0].title, "Choose a sennic file to save as...");
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_TRUE (document->hasOwnFile);
    EXPECT_FALSE (document->hasChangedSinceSaved());
    EXPECT_EQ (document->getFile(), target);
    // A successful save puts the file at the head of the recent list.
    EXPECT_EQ (window->recentFiles.getFile (0), target);

    // From now on Save writes to that file without asking.
    document->changed();
    // The file is deleted first, so its return proves that the second save really writes.
    target.deleteFile();
    invoke (ContentComp::fileSave);
    // Still only one chooser, because the document now has its own file.
    EXPECT_EQ (dialogs.count ("save"), 1);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_FALSE (document->hasChangedSinceSaved());
}

TEST_F (WindowFixture, ACancelledOrFailedSaveKeepsTheDocumentAsItWas)
{
    auto* document = activeDocument();
    document->changed();
    const auto before = document->getFile();

    invoke (ContentComp::fileSaveAs);               // chooser cancelled
    EXPECT_EQ (dialogs.count ("save"), 1);
    EXPECT_FALSE (document->hasOwnFile);
    EXPECT_TRUE (document->hasChangedSinceSaved());
    EXPECT_EQ (document->getFile(), before);

    // A folder that does not exist cannot be written: the failure is shown, nothing changes.
    dialogs.fileAnswers = { home.getFolder().getChildFile ("no/such/folder/x.sennic") };
    invoke (ContentComp::fileSaveAs);
    // The write error is shown through an alert counted as "async".
    EXPECT_EQ (dialogs.count ("async"), 1);
    EXPECT_EQ (dialogs.shown.back().title, "Error writing to file...");
    EXPECT_FALSE (document->hasOwnFile);
    EXPECT_TRUE (document->hasChangedSinceSaved());
    EXPECT_EQ (document->getFile(), before);
}

TEST_F (WindowFixture, SaveAsWithoutExtensionAddsItAndAsksBeforeOverwriting)
{
    auto* document = activeDocument();
    auto existing = home.makeFile ("out/song.sennic", "old");

    // "song" has no extension; the window adds .sennic, which makes it the existing file, so an
    // overwrite question comes.
    dialogs.fileAnswers = { home.getFolder().getChildFile ("out/song") };
    // false declines the overwrite, so the old content stays.
    dialogs.okCancelAnswers = { false };
    invoke (ContentComp::fileSaveAs);
    EXPECT_EQ (dialogs.count ("okcancel"), 1);
    EXPECT_EQ (existing.loadFileAsString(), "old");
    EXPECT_FALSE (document->hasOwnFile);

    dialogs.fileAnswers = { home.getFolder().getChildFile ("out/song") };
    dialogs.okCancelAnswers = { true };
    invoke (ContentComp::fileSaveAs);
    EXPECT_NE (existing.loadFileAsString(), "old");
    EXPECT_TRUE (document->hasOwnFile);
    // The document now owns the name with the extension added, song.sennic.
    EXPECT_EQ (document->getFile(), existing);
}

TEST_F (WindowFixture, OpenShowsTheChooserAndOpensTheFile)
{
    invoke (ContentComp::fileOpen);                 // cancelled
    ASSERT_EQ (dialogs.count ("open"), 1);
    EXPECT_EQ (dialogs.shown[0].title, "Please choose a file to open...");
    EXPECT_EQ (panel().getNumDocuments(), 1);

    auto text = home.makeFile ("notes.txt", "a verse of words\n");
    dialogs.fileAnswers = { text };
    // A text file opens as a new document that imports its text.
    invoke (ContentComp::fileOpen);
    ASSERT_EQ (panel().getNumDocuments(), 2);
    EXPECT_FALSE (activeDocument()->hasOwnFile) << "an imported text has no file of its own";
    EXPECT_EQ (window->recentFiles.getFile (0), text);

    // The document folder follows the most recent file.
    EXPECT_EQ (window->getDocumentFolder(), text.getParentDirectory());
}

//==============================================================================
TEST_F (WindowFixture, QuittingIsRefusedWhileADocumentHasUnsavedChanges)
{
    // With no changes, canQuit is true and shows nothing.
    EXPECT_TRUE (window->canQuit());
    EXPECT_TRUE (dialogs.shown.empty());

    activeDocument()->changed();
    // A single changed document refuses the quit and explains why in a message box.
    EXPECT_FALSE (window->canQuit());
    ASSERT_EQ (dialogs.count ("message"), 1);
    EXPECT_EQ (dialogs.shown[0].title, "You have unsaved changes.");
    EXPECT_EQ (dialogs.shown[0].message, "Before quitting Sennic, you must first save or close your unsaved documents.");

    // Exit (Ctrl+Q) asks the same and stays.
    invoke (ContentComp::fileExit);
    EXPECT_EQ (dialogs.count ("message"), 2);
    // The window is still showing after Exit was refused.
    EXPECT_TRUE (window->isShowing());
}

TEST_F (WindowFixture, TheCloseButtonOffersToSaveEachChangedDocument)
{
    // Two "Untitled" documents told apart by their ideas; the second is in front.
    auto* first = activeDocument();
    first->TextEditor1->setText ("first words", true);
    invoke (ContentComp::fileNew);
    ASSERT_EQ (panel().getNumDocuments(), 2);
    auto* second = activeDocument();
    second->TextEditor1->setText ("second words", true);
    ASSERT_NE (first, second);

    struct Case
    {
        const char* name;
        std::vector<int> answers;           // 1 yes, 2 no, 0 cancel
        int questions;
        bool firstChanged, secondChanged;   // afterwards
        int saves;
    };

    // The answers are applied only once every question is answered: with no then cancel, both
    // documents stay changed; with no then no, both become unchanged; with yes then no, first is
    // saved to target and second is dropped, one save in all.
    const Case cases[] =
    {
        { "cancel on the first stops at once",          { 0 },    1, true,  true,  0 },
        { "no, then cancel: nothing is thrown away",    { 2, 0 }, 2, true,  true,  0 },
        { "no on both: nothing is left to quit over",   { 2, 2 }, 2, false, false, 0 },
        { "yes on the first, no on the second",         { 1, 2 }, 2, false, false, 1 },
    };

    for (auto& c : cases)
    {
        // Both documents are marked changed again and the second is put in front, so every case
        // starts from the same state.
        first->changed();
        second->changed();
        panel().setActiveDocument (second);

        // A new recorder for each case, so its counts and inFront start empty.
        QuestionsInFront questions (panel());
        questions.yesNoCancelAnswers.assign (c.answers.begin(), c.answers.end());
        // Named after the case's save count, "first 1.sennic" for the saving case, so that case
        // writes to a path no earlier case used.
        const auto target = home.getFolder().getChildFile (juce::String ("first ") + juce::String (c.saves) + ".sennic");
        questions.fileAnswers = { target };

        // The close button asks about each changed document in the panel's order and brings each
        // one to the front before its question.
        window->closeButtonPressed();

        EXPECT_EQ (questions.count ("yesnocancel"), c.questions) << c.name;
        EXPECT_EQ (questions.count ("save"), c.saves) << c.name;
        EXPECT_EQ (questions.count ("message"), 0) << c.name;     // never "You have unsaved changes."
        EXPECT_EQ (first->hasChangedSinceSaved(), c.firstChanged) << c.name;
        EXPECT_EQ (second->hasChangedSinceSaved(), c.secondChanged) << c.name;

        // Each question comes with its own document in front, in the panel's order.
        const std::vector<juce::Component*> expectedInFront { first, second };
        // inFront must be the first c.questions entries of {first, second}; for example, a cancel
        // on the first question leaves only first.
        EXPECT_EQ (questions.inFront, std::vector<juce::Component*> (expectedInFront.begin(),
                                                                     expectedInFront.begin() + c.questions)) << c.name;

        // The saved file is the first document's, not the other "Untitled" one's.
        if (c.saves > 0)
        {
            ASSERT_TRUE (target.existsAsFile()) << c.name;
            // Reopening the saved file and reading its text proves whose contents were written.
            auto* reopened = window->openDocumentFile (target.getFullPathName());
            ASSERT_NE (reopened, nullptr) << c.name;
            EXPECT_EQ (reopened->TextEditor1->getText(), "first words") << c.name;
            // Closed without a question, so the next case again starts with two documents.
            panel().closeDocument (reopened, false);
        }

        // canQuit agrees with the case: true only when neither document is still changed.
        EXPECT_EQ (window->canQuit(), ! c.firstChanged && ! c.secondChanged) << c.name;
    }

    // Points the presenter back at the fixture's dialogs, because the recorders used in the loop
    // no longer exist.
    DialogPresenter::set (&dialogs);
    EXPECT_EQ (panel().getNumDocuments(), 2);
}

TEST_F (WindowFixture, TheCloseButtonAsksNothingWithoutChanges)
{
    // Two unchanged documents: the close button asks nothing and removes none from the panel.
    invoke (ContentComp::fileNew);
    window->closeButtonPressed();
    EXPECT_TRUE (dialogs.shown.empty());
    EXPECT_EQ (panel().getNumDocuments(), 2);
}

TEST_F (WindowFixture, ASecondCloseWhileTheQuestionIsUpAsksNothingMore)
{
    // The window manager's close can arrive while the save question's own loop runs.
    struct ClosingAgain  : public ScriptedDialogs
    {
        // On the first question only, presses close again from inside it, as a window manager
        // could while the box runs its loop.
        int showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
        {
            if (! closedAgain)
            {
                closedAgain = true;
                window->closeButtonPressed();
            }

            return ScriptedDialogs::showYesNoCancelBox (icon, title, message);
        }

        // Set by the test before closing; this object does not own the window.
        sennic_Window* window = nullptr;
        bool closedAgain = false;
    };

    activeDocument()->changed();
    ClosingAgain questions;
    questions.window = window.get();
    questions.yesNoCancelAnswers = { 0 };
    // With a cancel scripted, the outer close stops after its single question, so the nested close
    // must have asked none.
    window->closeButtonPressed();
    DialogPresenter::set (&dialogs);

    EXPECT_EQ (questions.count ("yesnocancel"), 1);
    EXPECT_TRUE (activeDocument()->hasChangedSinceSaved());

    // Once answered, the close button asks again.
    dialogs.yesNoCancelAnswers = { 0 };
    // A new close after the answer asks once more, so the guard was reset.
    window->closeButtonPressed();
    EXPECT_EQ (dialogs.count ("yesnocancel"), 1);
}

//==============================================================================
TEST_F (WindowFixture, TheOptionsItemTogglesTheUpdateCheck)
{
    auto tickedInMenu = [this]
    {
        // The Options menu's only item is the update check, and its tick mirrors
        // checkForUpdateAtStart.
        return itemsOf (content().getMenuForIndex (1, "Options"))[0].ticked;
    };

    EXPECT_TRUE (window->checkForUpdateAtStart);
    EXPECT_TRUE (tickedInMenu());

    // Each invoke flips both the setting and the tick, starting from on.
    invoke (ContentComp::optionsUpdateCheck, 0);
    EXPECT_FALSE (window->checkForUpdateAtStart);
    EXPECT_FALSE (tickedInMenu());

    invoke (ContentComp::optionsUpdateCheck, 0);
    EXPECT_TRUE (window->checkForUpdateAtStart);
}

TEST_F (WindowFixture, HelpPagesOpenInTheBrowser)
{
    invoke (ContentComp::helpUserGuide, 0);
    invoke (ContentComp::helpForum, 0);
    invoke (ContentComp::helpLicense, 0);

    // Opened in the order they were invoked, each on the host given by SENNIC_MAKER_HOST.
    EXPECT_EQ (browser.opened, juce::StringArray ({ "http://" SENNIC_MAKER_HOST "/tools/sennic/doc/index.html",
                                                    "http://" SENNIC_MAKER_HOST "/forum/redirs/sennic.html",
                                                    "http://" SENNIC_MAKER_HOST "/company/eula.html" }));
}

TEST_F (WindowFixture, AboutShowsTheSplashUntilItIsDismissed)
{
    invoke (ContentComp::helpAbout, 0);
    auto* first = window->splash;
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), "Durvane Sennic");
    EXPECT_EQ (first->getBounds(), content().getLocalBounds());
    // The deletion time is set more than a day ahead (1000 * 60 * 60 * 24 = 86,400,000 ms), so the
    // picture does not leave on a timer.
    EXPECT_GT (first->getEarliestDeletionTime().toMilliseconds() - juce::Time::currentTimeMillis(), 1000LL * 60 * 60 * 24);

    // A second About replaces the first.
    juce::Component::SafePointer<juce::Component> old (first);
    // The second About deletes the first picture, which shows as the SafePointer going null.
    invoke (ContentComp::helpAbout, 300);
    EXPECT_EQ (old.getComponent(), nullptr);
    ASSERT_NE (window->splash, nullptr);

    // A resize of the window removes it.
    window->setSize (900, 600);
    // 900 x 600 is a size the window never had, so it counts as a resize and the picture is
    // removed.
    EXPECT_EQ (window->splash, nullptr);
}

TEST_F (WindowFixture, TheAboutBoxHoldsTheKeysOfTheWindow)
{
    auto* document = activeDocument();
    auto& idea = *document->TextEditor1;
    idea.setText ("rain on the window", true);
    document->changed();

    // Where the keyboard focus is when the key comes: in the idea with all of it selected
    // (the window gives it back after the menu), or on the window itself.
    struct Case { const char* name; bool onIdea; juce::KeyPress key; };
    // Two keys go to the selected idea, where they would otherwise delete or replace its text, and
    // two go to the window, where they would otherwise Exit or add a document.
    const Case cases[] =
    {
        { "Backspace in the selected idea", true,  juce::KeyPress (juce::KeyPress::backspaceKey) },
        { "a letter in the selected idea",  true,  juce::KeyPress ('z', 0, 'z') },
        { "Ctrl+Q on the window",           false, juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0) },
        { "Ctrl+N on the window",           false, juce::KeyPress ('n', juce::ModifierKeys::commandModifier, 0) },
    };

    for (auto& c : cases)
    {
        // Focus is in the idea and all its text is selected, so any key that got through would
        // change the text.
        ASSERT_TRUE (giveFocus (idea)) << c.name;
        idea.selectAll();

        invoke (ContentComp::helpAbout, 0);
        ASSERT_NE (window->splash, nullptr) << c.name;

        // While it shows, the menu bar and the title bar's buttons still work; the document does not.
        EXPECT_FALSE (window->getMenuBarComponent()->isCurrentlyBlockedByAnotherModalComponent()) << c.name;
        EXPECT_FALSE (window->getCloseButton()->isCurrentlyBlockedByAnotherModalComponent()) << c.name;
        // The idea is blocked by the modal picture, so input aimed at the document is held back.
        EXPECT_TRUE (idea.isCurrentlyBlockedByAnotherModalComponent()) << c.name;

        // Focus is put where the case says after About, because showing the picture can move it.
        ASSERT_TRUE (giveFocus (c.onIdea ? static_cast<juce::Component&> (idea) : *window)) << c.name;
        // The window must report the key as handled, since the picture takes it.
        EXPECT_TRUE (pressKey (*window, c.key)) << c.name;
        pumpMessages (50);

        EXPECT_EQ (window->splash, nullptr) << c.name;
        // The text is unchanged, so neither Backspace nor 'z' reached the selected idea.
        EXPECT_EQ (idea.getText(), "rain on the window") << c.name;
        EXPECT_EQ (dialogs.count ("message"), 0) << c.name;        // Exit never asked
        EXPECT_EQ (panel().getNumDocuments(), 1) << c.name;        // New never ran
    }

    // Once it has gone, the keys work as before.
    ASSERT_TRUE (giveFocus (*window));
    // With the picture gone, Ctrl+Q reaches Exit, which refuses because the document is changed
    // and shows its message.
    pressKey (*window, juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (dialogs.count ("message"), 1);
}

TEST_F (WindowFixture, TheDocumentFolderFollowsTheRecentFiles)
{
    // With no recent files, the folder is the program's document folder.
    EXPECT_EQ (window->getDocumentFolder(), home.programDocumentFolder());

    auto a = home.makeFile ("x/a.sennic");
    auto b = home.makeFile ("y/b.sennic");
    window->recentFiles.addFile (a);
    window->recentFiles.addFile (b);
    // The folder of the most recent file wins.
    EXPECT_EQ (window->getDocumentFolder(), b.getParentDirectory());

    b.deleteFile();
    // A deleted file is skipped, and the folder of the next recent file is used.
    EXPECT_EQ (window->getDocumentFolder(), a.getParentDirectory());

    a.deleteFile();
    home.programDocumentFolder().deleteRecursively();
    // With no usable recent file and the program folder removed, the fallback is Documents under
    // the fixture's home folder.
    EXPECT_EQ (window->getDocumentFolder(), home.getFolder().getChildFile ("Documents"));
}

TEST_F (WindowFixture, OpeningAPathThatCannotBeReadLeavesNoTrace)
{
    // An empty path, a missing file and a folder each return null and add no document, recent
    // entry or dialog.
    EXPECT_EQ (window->openDocumentFile (""), nullptr);
    EXPECT_EQ (window->openDocumentFile (home.getFolder().getChildFile ("missing.sennic").getFullPathName()), nullptr);
    EXPECT_EQ (window->openDocumentFile (home.getFolder().getFullPathName()), nullptr);
    EXPECT_EQ (panel().getNumDocuments(), 1);
    EXPECT_EQ (window->recentFiles.getNumFiles(), 0);
    EXPECT_TRUE (dialogs.shown.empty());

    // A folder and file name with non-ASCII letters must open like any other path.
    auto text = home.makeFile (juce::String::fromUTF8 ("Ünïcode folder/lied.txt"), juce::String::fromUTF8 ("Wörter im Regen\n"));
    auto* opened = window->openDocumentFile (text.getFullPathName());
    ASSERT_NE (opened, nullptr);
    EXPECT_FALSE (opened->hasOwnFile);
    EXPECT_EQ (panel().getNumDocuments(), 2);
    EXPECT_EQ (window->recentFiles.getFile (0), text);
}

//==============================================================================
class StartUpSplash  : public WindowFixture
{
protected:
    void SetUp() override
    {
        // splashShown is static and set once per process; clearing it lets this fixture's window
        // show the start picture again.
        sennic_Window::splashShown = false;
        // Recorded before the window is built, as the earliest point the picture's three seconds
        // can count from.
        built = juce::Time::currentTimeMillis();
        WindowFixture::SetUp();

        // The picture comes on a 10 ms timer, later on a loaded machine.
        pumpUntil ([this] { return window->splash != nullptr; }, 10000);
    }

    juce::int64 built = 0;
};

TEST_F (StartUpSplash, ShowsOnceAfterStartForThreeSeconds)
{
    ASSERT_NE (window->splash, nullptr);
    EXPECT_TRUE (sennic_Window::splashShown);
    // The timer that brought the picture has stopped.
    EXPECT_FALSE (window->isTimerRunning());
    EXPECT_EQ (window->splash->getBounds(), content().getLocalBounds());

    // Three seconds from when it came: after the window was made, before now.
    const auto goesAt = window->splash->getEarliestDeletionTime().toMilliseconds();
    // If the window was built at time t, the picture came at t + 10 ms or later, so goesAt is at
    // least t + 3000 and at most the time of this check plus 3000.
    EXPECT_GE (goesAt, built + 3000);
    EXPECT_LE (goesAt, juce::Time::currentTimeMillis() + 3000);

    // It stays until then, and goes at the next tick after.
    ASSERT_TRUE (pumpUntil ([this] { return window->splash == nullptr; }, 20000));
    EXPECT_GE (juce::Time::currentTimeMillis(), goesAt);

    // A later window in the same process shows none.
    window.reset();
    // splashShown is still true from the first window, so the new one shows no picture.
    makeWindow();
    pumpMessages (50);
    EXPECT_EQ (window->splash, nullptr);
}

TEST_F (StartUpSplash, AWindowManagerThatAnswersLateLeavesThePictureUp)
{
    ASSERT_NE (window->splash, nullptr);
    // Kept to prove that the same picture survives, not a new one.
    const auto* picture = window->splash;

    // The manager tells the window the size it had when it was first shown, then grants
    // the start size: the picture stays, over the whole content each time.
    for (auto size : { juce::Point<int> (128, 128), juce::Point<int> (835, 585) })
    {
        window->setSize (size.x, size.y);
        ASSERT_EQ (window->splash, picture) << size.toString();
        // The picture is resized to the whole content each time.
        EXPECT_EQ (window->splash->getBounds(), content().getLocalBounds()) << size.toString();
    }

    // A size the window never had is the writer's resize: the picture goes.
    window->setSize (900, 600);
    EXPECT_EQ (window->splash, nullptr);
}

TEST_F (StartUpSplash, TheFirstKeyOnlyDismissesThePicture)
{
    ASSERT_NE (window->splash, nullptr);
    // A changed document, so a Ctrl+Q that reached Exit would show the unsaved-changes message.
    activeDocument()->changed();

    // The window takes the keyboard when it gets it from the system; Ctrl+Q then must
    // neither quit nor ask, only take the picture away.
    ASSERT_TRUE (giveFocus (*window));
    // The picture takes the key, so the window reports it as handled.
    EXPECT_TRUE (pressKey (*window, juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0)));
    pumpMessages (50);

    EXPECT_EQ (window->splash, nullptr);
    EXPECT_TRUE (dialogs.shown.empty());
    // No modal component remains, so the picture left nothing behind that blocks input.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}
