/*
 * A multi-line editor whose right-click menu adds web look-ups of the clicked word, a search of
 * all words of the text or its selection, and loading or exporting the idea text.
 * addPopupMenuItems works out the word and the search text and keeps them in clickedWord and
 * searchText; performPopupMenuAction reads them for the chosen item. Edits reach the owner through
 * changed(), from the text-change callback once attachTextListener has made the editor its own
 * listener, and before menu actions that may alter the text.
 */
#include "searchableTextEditor.h"
#include "lyricTextEditor.h"
#include "sennicComponent.h"
#include "Dialogs.h"
#include "WebAddresses.h"
#include "WebLookup.h"

#include "ClipboardText.h"
#include "DvString.h"
#include "DvUtf8.h"

namespace
{
    // Any id not listed here goes to the base editor in performPopupMenuAction, so these values
    // must differ from the ids of the base editor's own menu items.
    enum MenuItems
    {
        thesaurusItem = 1,
        dictionaryItem = 2,
        searchItem = 3,
        searchAllItem = 4,
        showWebBrowserItem = 5,
        openIdeaItem = 18,
        exportIdeaItem = 19,
        rhymeWordsItem = 101,
        rhymePhoneticItem = 102,
        rhymeConsonantsItem = 103,
        germanRhymeWordsItem = 201,
        germanRhymePhoneticItem = 202,
        germanRhymeConsonantsItem = 203
    };
}

//==============================================================================
searchableTextEditor::searchableTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : juce::TextEditor (componentName, passwordCharacter)
{
}

searchableTextEditor::~searchableTextEditor() = default;

//==============================================================================
void searchableTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    // With a null owner, edits are reported to no one.
    if (owner != nullptr)
        owner->changed();
}

void searchableTextEditor::addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent* mouseClickEvent)
{
    // Cleared first, so a menu opened away from any word offers no look-up with the word of an
    // earlier click.
    clickedWord.clear();

    // Without a mouse event, the word at position (0, 0) is used.
    const auto clickPosition = mouseClickEvent != nullptr ? mouseClickEvent->getPosition() : juce::Point<int>();
    const int index = getTextIndexAt (clickPosition.x, clickPosition.y);

    const auto text = getText();
    // The whole text is the default search. It is replaced by the selection below only when a word
    // was clicked as well.
    searchText = text;
    const int length = text.length();

    juce::String selection;
    // A one-character selection does not count, and white space around a selection is trimmed.
    if (getHighlightedRegion().getLength() > 1)
        selection = getHighlightedText().trim();

    if (index >= 0 && index < length)
    {
        const auto chars = text.toUTF32();
        // end runs forward over letters and digits from the click, then start runs back from end,
        // so a click just after a word still finds it. In "red car", a click at index 3 (the
        // space) gives end 3, start 0 and the word "red".
        int end = index;
        while (end < length && juce::CharacterFunctions::isLetterOrDigit (chars[end]))
            ++end;

        int start = end;
        while (start > 0 && juce::CharacterFunctions::isLetterOrDigit (chars[start - 1]))
            --start;

        // One-character words are not offered: a click on "a" adds no look-up items.
        if (end - start >= 2)
            clickedWord = text.substring (start, end);
    }

    juce::PopupMenu editMenu;
    juce::TextEditor::addPopupMenuItems (editMenu, mouseClickEvent);

    juce::PopupMenu ideaMenu;
    // Both idea items are always listed, but disabled while the editor is read-only.
    ideaMenu.addItem (openIdeaItem, TRANS ("Open..."), ! isReadOnly());
    ideaMenu.addItem (exportIdeaItem, TRANS ("Export..."), ! isReadOnly());

    if (clickedWord.isNotEmpty())
    {
        menu.addItem (thesaurusItem, TRANS ("Thesaurus - ") + clickedWord);
        menu.addItem (dictionaryItem, TRANS ("Dictionary - ") + clickedWord);
        menu.addItem (searchItem, TRANS ("Search - ") + clickedWord);

        juce::PopupMenu germanMenu;
        germanMenu.addItem (germanRhymeWordsItem, "Normal");
        germanMenu.addItem (germanRhymePhoneticItem, "Phonetic");
        germanMenu.addItem (germanRhymeConsonantsItem, "Consonants");

        juce::PopupMenu rhymeMenu;
        rhymeMenu.addItem (rhymeWordsItem, "Normal");
        rhymeMenu.addItem (rhymePhoneticItem, "Phonetic");
        rhymeMenu.addItem (rhymeConsonantsItem, "Consonants");
        rhymeMenu.addSubMenu ("German...", germanMenu);

        menu.addSubMenu ("Rhyme - " + clickedWord + "...", rhymeMenu);
        menu.addSeparator();

        if (selection.isEmpty())
        {
            menu.addItem (searchAllItem, TRANS ("Search for all words! "));
        }
        else
        {
            // At most ten characters of the selection appear in the label, so "midnight train"
            // shows as "midnight t...".
            menu.addItem (searchAllItem, TRANS ("Search highlight - (") + selection.substring (0, 10)
                                            + (selection.length() > 10 ? "..." : "") + ")");
            searchText = selection;
        }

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
        case thesaurusItem:             openWordLookup (WebAddresses::thesaurusLookupUrl, clickedWord); break;
        case dictionaryItem:            openWordLookup (WebAddresses::dictionaryLookupUrl, clickedWord); break;
        case searchItem:                openWordLookup (WebAddresses::searchLookupUrl, clickedWord); break;
        case searchAllItem:             openSearchAll (searchText); break;
        case showWebBrowserItem:        openInBrowser (WebAddresses::makerSiteUrl); break;
        case rhymeWordsItem:            openWordLookup (WebAddresses::rhymeWordsLookupUrl, clickedWord); break;
        case rhymePhoneticItem:         openWordLookup (WebAddresses::rhymePhoneticLookupUrl, clickedWord); break;
        case rhymeConsonantsItem:       openWordLookup (WebAddresses::rhymeConsonantsLookupUrl, clickedWord); break;
        case germanRhymeWordsItem:      openWordLookup (WebAddresses::germanRhymeWordsLookupUrl, clickedWord); break;
        case germanRhymePhoneticItem:   openWordLookup (WebAddresses::germanRhymePhoneticLookupUrl, clickedWord); break;
        case germanRhymeConsonantsItem: openWordLookup (WebAddresses::germanRhymeConsonantsLookupUrl, clickedWord); break;
        case openIdeaItem:              loadIdeaFromFile(); break;
        case exportIdeaItem:            exportIdea (this); break;

        // Every base-editor item, copy included, marks the owner changed before the base editor
        // runs it.
        default:
            if (owner != nullptr)
                owner->changed();
            juce::TextEditor::performPopupMenuAction (menuItemID);
            break;
    }
}

void searchableTextEditor::loadIdeaFromFile()
{
    // The owner is marked changed before the dialog opens, so a cancelled choice also leaves the
    // document marked.
    if (owner != nullptr)
        owner->changed();

    juce::File chosen;

    // setText with true sends a change message. When the listeners are attached, the owner
    // therefore hears of the loaded text once more through textEditorTextChanged.
    if (DialogPresenter::get().browseForFileToOpen ("Please choose a file to load as an idea...",
                                                    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                    "*.txt", chosen))
        setText (chosen.loadFileAsString(), true);
}

//==============================================================================
void attachTextListener (searchableTextEditor* editor)   { editor->addListener (editor); }
// Each editor is made its own listener, as with the searchable editor above; detach undoes it.
void attachTextListener (lyricTextEditor* editor)        { editor->addListener (editor); }
void detachTextListener (searchableTextEditor* editor)   { editor->removeListener (editor); }
void detachTextListener (lyricTextEditor* editor)        { editor->removeListener (editor); }

void exportIdea (juce::TextEditor* editor)
{
    const auto text = editor->getText();
    auto& dialogs = DialogPresenter::get();

    // An empty idea copies nothing and only shows a warning.
    if (text.isEmpty())
    {
        dialogs.showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Nothing to export!", "This idea is currently empty!");
        return;
    }

    // utf8 points into text, which lives until the function returns, so the pointer stays valid
    // for both uses below.
    const char* utf8 = text.toRawUTF8();

    // Any non-zero result counts as failure. The box then says so, and no count is shown.
    if (dvSetClipboardText (utf8) != 0)
    {
        dialogs.showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Failed!", "Idea text could not be exported!");
        return;
    }

    DvString message;
    // The count is what dvUtf8Length gives for the UTF-8 text, not its byte length.
    message.printf ("Idea exported to clipboard (%d characters)", dvUtf8Length (utf8));
    dialogs.showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Exported Idea!", juce::String::fromUTF8 (message.getCString()));
}
