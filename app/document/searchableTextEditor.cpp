#include "document/searchableTextEditor.h"
#include "document/sennicComponent.h"
#include "document/ClipboardExport.h"
#include "common/Dialogs.h"
#include "document/LookUpMenu.h"
#include "storage/MyFileReader.h"
#include "document/PaneText.h"
#include "common/WebAddresses.h"
#include "outside/WebLookup.h"

#include <new>

namespace
{
    enum MenuItems
    {
        thesaurusItem = 1,      // dictionary 2 and search 3 follow (LookUpMenu)
        searchAllItem = 4,
        showWebBrowserItem = 5,
        openIdeaItem = 18,
        exportIdeaItem = 19
    };

    /** Replaces the pane's text with a file's text, read as a document is: a pipe or
        device is not read at all, a file or text too large to edit is refused with a
        box and so are one that memory cannot hold and one in an encoding that is not
        recognised; each leaves the pane as it was. A file that
        cannot be read gives the empty text; one whose text a NUL character ends before
        the file's end gives the text up to it, and a box that says so. */
    void loadIdeaText (searchableTextEditor& editor, const juce::File& file)
    {
        switch (checkFileToRead (file))
        {
            case FileCheck::readable:   break;
            case FileCheck::missing:    editor.setText ({}, true); return;
            case FileCheck::tooLarge:   showFileTooLargeBox (file); return;
            case FileCheck::notRegular: return;
        }

        try
        {
            if (! hasMemoryToEdit (file.getSize()))
            {
                showOutOfMemoryBox (file);
                return;
            }

            juce::String text;
            const auto read = readWholeText (file, text);

            // (a text too large or in no known encoding leaves the pane as it was)
            if (read == TextRead::notRecognised || read == TextRead::textTooLarge)
            {
                showTextReadBox (file, read);
                return;
            }

            editor.setText (text, true);
            showTextReadBox (file, read);
        }
        catch (const std::bad_alloc&)
        {
            showOutOfMemoryBox (file);
        }
    }
}

//==============================================================================
searchableTextEditor::searchableTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : PaneTextEditor (componentName, passwordCharacter, "an idea pane")
{
}

searchableTextEditor::~searchableTextEditor() = default;

//==============================================================================
void searchableTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    if (owner != nullptr)
        owner->changed();
}

void searchableTextEditor::setText (const juce::String& newText, bool sendTextChangeMessage)
{
    PaneText::forgetPendingHalf (*this);
    juce::TextEditor::setText (PaneText::proper (newText), sendTextChangeMessage);
}

void searchableTextEditor::addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent* mouseClickEvent)
{
    clickedWord.clear();

    const auto clickPosition = mouseClickEvent != nullptr ? mouseClickEvent->getPosition() : juce::Point<int>();
    const int index = getTextIndexAt (clickPosition.x, clickPosition.y);

    const auto text = getText();
    searchText = text;
    const int length = text.length();

    juce::String selection;
    if (getHighlightedRegion().getLength() > 1)
        selection = getHighlightedText().trim();

    if (index >= 0 && index < length)
    {
        const auto chars = text.toUTF32();
        int end = index;
        while (end < length && isLookUpWordCharacter (chars[end]))
            ++end;

        int start = end;
        while (start > 0 && isLookUpWordCharacter (chars[start - 1]))
            --start;

        if (end - start >= 2)
            clickedWord = text.substring (start, end);
    }

    juce::PopupMenu editMenu;
    juce::TextEditor::addPopupMenuItems (editMenu, mouseClickEvent);

    juce::PopupMenu ideaMenu;
    ideaMenu.addItem (openIdeaItem, TRANS ("Open..."), ! isReadOnly());
    ideaMenu.addItem (exportIdeaItem, TRANS ("Export..."), ! isReadOnly());

    if (clickedWord.isNotEmpty())
    {
        LookUpMenu::addWordItems (menu, clickedWord, thesaurusItem);
        menu.addSeparator();

        LookUpMenu::addSearchItem (menu, searchAllItem, selection);

        if (selection.isNotEmpty())
            searchText = selection;

        menu.addSeparator();
    }

    menu.addSubMenu ("Edit...", editMenu);
    menu.addSubMenu ("Idea Text...", ideaMenu);
    menu.addSeparator();
    menu.addItem (showWebBrowserItem, TRANS ("Show Web Browser"));
}

void searchableTextEditor::performPopupMenuAction (int menuItemID)
{
    switch (menuItemID)
    {
        case searchAllItem:         openSearchAll (searchText); break;
        case showWebBrowserItem:    openInBrowser (WebAddresses::makerSiteUrl); break;
        case openIdeaItem:          loadIdeaFromFile(); break;
        case exportIdeaItem:        exportIdea (this); break;

        default:
            performWordOrEditItem (menuItemID, thesaurusItem, clickedWord, owner);
            break;
    }
}

void searchableTextEditor::loadIdeaFromFile()
{
    if (owner != nullptr)
        owner->changed();

    juce::File chosen;

    if (DialogPresenter::get().browseForFileToOpen ("Please choose a file to load as an idea...",
                                                    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                    "*.txt", chosen))
        loadIdeaText (*this, chosen);
}

//==============================================================================
void exportIdea (juce::TextEditor* editor)
{
    const auto text = editor->getText();
    auto& dialogs = DialogPresenter::get();

    if (text.isEmpty())
    {
        dialogs.showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Nothing to export!", "This idea is currently empty!");
        return;
    }

    exportTextToClipboard (text, "Idea", "Idea text could not be exported!");
}
