/*
 * Builds the word look-up items of a pane's popup menu and turns a chosen item id back into a
 * look-up of a word. addWordItems adds three items numbered from firstId, then a rhyme submenu
 * whose items and German sub-submenu use the fixed ids of RhymeItems. performWordItem maps a
 * chosen id through templateFor to a URL template from WebAddresses and hands it, with the word,
 * to openWordLookup. The caller passes the same firstId to both calls.
 */
#include "document/LookUpMenu.h"
#include "common/WebAddresses.h"
#include "outside/WebLookup.h"

namespace
{
    enum RhymeItems
    {
        rhymeWordsItem = 101,
        rhymePhoneticItem = 102,
        rhymeConsonantsItem = 103,
        germanRhymeWordsItem = 201,
        germanRhymePhoneticItem = 202,
        germanRhymeConsonantsItem = 203
    };

    // The fixed rhyme ids are checked before the firstId offsets, so a caller id of 101 to 103 or
    // 201 to 203 always resolves to a rhyme look-up. With firstId 2, id 3 gives the dictionary
    // template, and id 5 falls through every check to nullptr.
    const char* templateFor (int itemId, int firstId)
    {
        switch (itemId)
        {
            case rhymeWordsItem:            return WebAddresses::rhymeWordsLookupUrl;
            case rhymePhoneticItem:         return WebAddresses::rhymePhoneticLookupUrl;
            case rhymeConsonantsItem:       return WebAddresses::rhymeConsonantsLookupUrl;
            case germanRhymeWordsItem:      return WebAddresses::germanRhymeWordsLookupUrl;
            case germanRhymePhoneticItem:   return WebAddresses::germanRhymePhoneticLookupUrl;
            case germanRhymeConsonantsItem: return WebAddresses::germanRhymeConsonantsLookupUrl;
            default: break;
        }

        if (itemId == firstId)      return WebAddresses::thesaurusLookupUrl;
        if (itemId == firstId + 1)  return WebAddresses::dictionaryLookupUrl;
        if (itemId == firstId + 2)  return WebAddresses::searchLookupUrl;

        // Null tells performWordItem that the id is not a look-up item, so the caller handles it
        // another way.
        return nullptr;
    }
}

//==============================================================================
void LookUpMenu::addWordItems (juce::PopupMenu& menu, const juce::String& word, int firstId)
{
    menu.addItem (firstId,     TRANS ("Thesaurus - ") + word);
    menu.addItem (firstId + 1, TRANS ("Dictionary - ") + word);
    menu.addItem (firstId + 2, TRANS ("Search - ") + word);

    juce::PopupMenu germanMenu;
    germanMenu.addItem (germanRhymeWordsItem, "Normal");
    germanMenu.addItem (germanRhymePhoneticItem, "Phonetic");
    germanMenu.addItem (germanRhymeConsonantsItem, "Consonants");

    juce::PopupMenu rhymeMenu;
    rhymeMenu.addItem (rhymeWordsItem, "Normal");
    rhymeMenu.addItem (rhymePhoneticItem, "Phonetic");
    rhymeMenu.addItem (rhymeConsonantsItem, "Consonants");
    rhymeMenu.addSubMenu ("German...", germanMenu);

    // The submenu header carries no id; only its Normal, Phonetic and Consonants items, and those
    // of German, can come back as a chosen id.
    menu.addSubMenu ("Rhyme - " + word + "...", rhymeMenu);
}

void LookUpMenu::addSearchItem (juce::PopupMenu& menu, int id, const juce::String& selection)
{
    // An empty selection names no text in the item. A 16-character selection shows its first 10
    // characters followed by "...", and a selection of 10 or fewer shows whole.
    if (selection.isEmpty())
        menu.addItem (id, TRANS ("Search for all words! "));
    else
        menu.addItem (id, TRANS ("Search highlight - (") + selection.substring (0, 10)
                             + (selection.length() > 10 ? "..." : "") + ")");
}

bool LookUpMenu::performWordItem (int itemId, int firstId, const juce::String& word)
{
    const char* urlTemplate = templateFor (itemId, firstId);

    // Any id that is not a look-up item opens nothing, and the false result lets the caller run
    // its own handling for it.
    if (urlTemplate == nullptr)
        return false;

    openWordLookup (urlTemplate, word);
    return true;
}
