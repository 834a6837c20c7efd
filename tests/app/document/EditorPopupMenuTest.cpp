/*
 * Tests the right-click menus of the document's idea panes and cut-up pane: which items they
 * build, which word they pick under the mouse, which addresses their look-ups send, and whether
 * each action marks the document changed. Each test builds a fresh document with makeNewDocument
 * while a ScriptedDialogs is in scope to record dialogs, and usually a RecordingLauncher to
 * collect browser addresses. A menu is built by passing a synthetic right-click on a chosen
 * character to addPopupMenuItems, flattened to text by describe and topLevel, and then acted on
 * through performPopupMenuAction with the item ids that menu showed. Building the menu also sets
 * the editor's clickedWord and searchText, which the tests read and which the look-ups that follow
 * send.
 */
#include <gtest/gtest.h>

#include "support/NewDocument.h"

#include "document/sennicComponent.h"
#include "support/ScriptedDialogs.h"
#include "common/WebAddresses.h"
#include "outside/WebLookup.h"

#include "DvStringJuce.h"

#include <iterator>
#include <vector>

namespace
{
    // Runs the message loop for ms milliseconds so queued asynchronous work settles before the
    // test reads state; showGrid and every changed-flag check that follows a text change rely on
    // this.
    void pump (int ms = 60)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Records the addresses that would go to the browser. */
    struct RecordingLauncher
    {
        // The lambda captures this, so captured addresses land in this object only while it lives;
        // the destructor installs an empty launcher so later launches don't write into a destroyed
        // object.
        RecordingLauncher()   { setBrowserLauncher ([this] (const juce::String& a) { addresses.push_back (a); }); }
        ~RecordingLauncher()  { setBrowserLauncher ({}); }

        // Kept in launch order; tests clear it before a sequence of actions and compare entries by
        // index.
        std::vector<juce::String> addresses;
    };

    /** One line per item: "id text", "---" for a separator, "[text]" for a submenu followed by its items indented. */
    juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
    {
        // Recurses into submenus with two more spaces of indent per level, e.g. "[Rhyme -
        // rain...]" then "  101 Normal", "  [German...]", "    201 Normal"; topLevel relies on
        // that leading space to drop nested lines.
        juce::StringArray lines;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();

            if (item.isSeparator)
                lines.add (indent + "---");
            else if (item.subMenu != nullptr)
            {
                // A submenu's own line carries no id, only its bracketed text, so the expected
                // strings name submenus by text alone.
                lines.add (indent + "[" + item.text + "]");
                lines.addArray (describe (*item.subMenu, indent + "  "));
            }
            else
                lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)"));
        }

        return lines;
    }

    /** The top level of a menu only. */
    juce::String topLevel (const juce::PopupMenu& menu)
    {
        // Every nested line starts with the indent, and top-level lines start with an id, "---" or
        // "[", so a leading space alone marks a line to drop.
        juce::StringArray lines;
        for (auto& line : describe (menu))
            if (! line.startsWith (" "))
                lines.add (line);
        // Joined with "|" so a whole menu compares as one string, as ideaWordMenu and
        // noWordIdeaMenu are written.
        return lines.joinIntoString ("|");
    }

    juce::MouseEvent eventAt (juce::Component& c, juce::Point<int> position)
    {
        // A right-button event at position in c's coordinates, with c as both event and
        // originating component, zero pressure, orientation and tilt, one click, and the same
        // point as mouse-down position.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                                 juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, juce::Time(), position.toFloat(), juce::Time(), 1, false);
    }

    /** A mouse event over the character at an index. */
    juce::MouseEvent eventOnChar (juce::TextEditor& editor, int index)
    {
        // The point sits a quarter of the way across the character's box and at its vertical
        // centre, e.g. a box at x 40 and width 8 gives x 42, so it stays clear of the neighbouring
        // character.
        const auto bounds = editor.getTextBounds ({ index, index + 1 }).getBounds();
        const juce::Point<int> p (bounds.getX() + bounds.getWidth() / 4, bounds.getCentreY());
        // Checks the point maps back to index, so a layout that moves text shows up here instead
        // of as a wrong clickedWord later.
        EXPECT_EQ (editor.getTextIndexAt (p.x, p.y), index);
        return eventAt (editor, p);
    }

    // Templated so it serves both the idea panes and the cut-up pane; callers that only need
    // clickedWord or searchText ignore the returned menu.
    template <typename Editor>
    juce::PopupMenu popupOnChar (Editor& editor, int index)
    {
        juce::PopupMenu menu;
        auto e = eventOnChar (editor, index);
        editor.addPopupMenuItems (menu, &e);
        return menu;
    }


    // Sets textAtFocus to the shown text so the next popup sees no typed edit and does not read
    // the text back into the grid, as PopupReadsTypedTextBack shows it does otherwise; the pump
    // and cleared flag let each test start unchanged.
    void showGrid (sennicComponent& doc, const char* text)
    {
        doc.engine.setText (DvString (text));
        doc.LyricsTextEditor->showCutUp();
        doc.LyricsTextEditor->textAtFocus = doc.LyricsTextEditor->getText();
        pump();
        doc.setChangedFlag (false);
    }

    // The whole expected top level of an idea pane's menu over a word; JUCE's edit items sit
    // inside the Edit submenu, so the top level matches this exactly. item4 is "Search for all
    // words! " with a trailing space, or a "Search highlight - (...)" label.
    const juce::String ideaWordMenu (const juce::String& word, const juce::String& item4)
    {
        return "1 Thesaurus - " + word + "|2 Dictionary - " + word + "|3 Search - " + word + "|[Rhyme - " + word + "...]|---|4 "
                 + item4 + "|---|[Edit...]|[Idea Text...]|---|5 Show Web Browser";
    }

    // With no word under the mouse, items 1 to 4 and the rhyme submenu are left out; only the Edit
    // and Idea Text submenus and item 5 remain.
    const juce::String noWordIdeaMenu = "[Edit...]|[Idea Text...]|---|5 Show Web Browser";

    /** The idea pane's items 1, 2, 3, 4, 5, 101, 102, 103, 201, 202, 203 for the word "world" in "hello world". */
    const char* const lookUpsOfWorld[] =
    {
        "http://" SENNIC_MAKER_HOST "/tools/sennic/thesaurus.html#http://" SENNIC_THESAURUS_HOST "/browse/world",
        "http://" SENNIC_MAKER_HOST "/tools/sennic/dictionary.html#http://" SENNIC_DICTIONARY_HOST "/browse/world",
        "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=world&btnG=Search",
        "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=hello+world&btnG=Search",
        "http://" SENNIC_MAKER_HOST,
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=words&s=world",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=phonetic&s=world",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=con&s=world",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=words&s=world",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=phonetic&s=world",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=con&s=world",
    };
}

//==============================================================================
TEST (IdeaPopupMenu, WordUnderTheMouse)
{
    // Declared before the document, so it is destroyed after it and still records any dialog the
    // document raises while closing.
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& editor = *doc->TextEditor1;

    // Each case gives the text, the clicked index, the expected top level and the expected
    // clickedWord; an empty clickedWord goes with the no-word menu.
    const struct { const char* text; int index; juce::String menu; juce::String clickedWord; } cases[] =
    {
        { "hello world", 6, ideaWordMenu ("world", "Search for all words! "), "world" },
        { "hello world", 5, ideaWordMenu ("hello", "Search for all words! "), "hello" },   // the run that ends at the click
        { "I am", 0, noWordIdeaMenu, "" },                                                  // one letter is no word
        { "I am", 2, ideaWordMenu ("am", "Search for all words! "), "am" },
    };

    for (auto& c : cases)
    {
        // Names the failing case in gtest output, since the loop shares one test.
        SCOPED_TRACE (juce::String (c.text) + " @" + juce::String (c.index));
        editor.setText (c.text, false);
        auto menu = popupOnChar (editor, c.index);
        EXPECT_EQ (topLevel (menu), c.menu);
        EXPECT_EQ (editor.clickedWord, c.clickedWord);
        // searchText is the whole text of the pane, whatever word is clicked.
        EXPECT_EQ (editor.searchText, c.text);
    }

    // Right of the last character: no word, no item 4.
    editor.setText ("hello world", false);
    juce::PopupMenu menu;
    // 20 pixels inside the right edge at the first line's height, which lies past the last
    // character of "hello world".
    auto e = eventAt (editor, { editor.getWidth() - 20, editor.getTextBounds ({ 0, 1 }).getBounds().getCentreY() });
    editor.addPopupMenuItems (menu, &e);
    EXPECT_EQ (topLevel (menu), noWordIdeaMenu);

    // The submenus.
    auto full = describe (popupOnChar (editor, 0)).joinIntoString ("|");
    // English rhyme items are 101 to 103, and the German ones 201 to 203 in a nested submenu.
    EXPECT_TRUE (full.contains ("[Rhyme - hello...]|  101 Normal|  102 Phonetic|  103 Consonants|  [German...]|    201 Normal|    202 Phonetic|    203 Consonants"));
    EXPECT_TRUE (full.contains ("[Idea Text...]|  18 Open...|  19 Export...|"));

    // A read-only pane still builds the menu, but Open and Export, which would change or read the
    // idea, come out disabled.
    editor.setReadOnly (true);
    full = describe (popupOnChar (editor, 0)).joinIntoString ("|");
    EXPECT_TRUE (full.contains ("18 Open... (disabled)|  19 Export... (disabled)"));
}

TEST (IdeaPopupMenu, WordsOfAnyScriptStayWhole)
{
    // A word is a run of letters and digits of any script, accents written as combining
    // marks included; every punctuation mark and symbol ends it, ASCII or not.
    ScriptedDialogs dialogs;
    // Needed for the look-ups at the end of the test; the loop itself launches nothing.
    RecordingLauncher browser;
    auto doc = makeNewDocument();
    auto& editor = *doc->TextEditor1;

    // Text, clicked index and expected word, all as UTF-8 bytes converted by fromUTF8; an empty
    // word means no word was found.
    const struct { const char* text; int index; const char* word; } cases[] =
    {
        { "un caf\xc3\xa9 cr\xc3\xa8me", 6, "caf\xc3\xa9" },                              // French, clicked on the accent
        { "na\xc3\xafve", 0, "na\xc3\xafve" },
        { "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln", 2, "Gr\xc3\xbc\xc3\x9f" "e" },   // German
        { "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln", 11, "K\xc3\xb6ln" },
        { "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82 \xce\xba\xce\xb1\xce\xb9", 1, "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82" },   // Greek
        { "\xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe, \xd0\xb4\xd0\xb5\xd0\xbb\xd0\xbe", 8, "\xd0\xb4\xd0\xb5\xd0\xbb\xd0\xbe" }, // Cyrillic
        { "\xe6\xad\x8c\xe8\xa9\x9e \xe6\x84\x9b", 0, "\xe6\xad\x8c\xe8\xa9\x9e" },           // CJK
        { "\xe6\xad\x8c\xe8\xa9\x9e \xe6\x84\x9b", 3, "" },                                  // a single character is no word
        { "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac", 4,
          "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac" },                   // Ελληνικά
        { "\xd0\xba\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0", 0,
          "\xd0\xba\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0" },         // кириллица
        { "\xe6\xbc\xa2\xe5\xad\x97", 1, "\xe6\xbc\xa2\xe5\xad\x97" },                                  // 漢字
        { "cafe\xcc\x81 noir", 4, "cafe\xcc\x81" },                                       // an accent written as a combining mark
        { "don't stop!", 1, "don" },                                                    // an apostrophe separates
        { "don't stop!", 7, "stop" },
        { "mother-in-law", 10, "law" },
        { "mother-in-law", 9, "in" },                                                   // on the hyphen: the run that ends there
        { "\xe2\x80\x9cquoted\xe2\x80\x9d", 1, "quoted" },                                // curly quotes separate too
        { "\xe2\x80\x9cquoted\xe2\x80\x9d", 0, "" },
        { "\xc2\xbfQu\xc3\xa9? \xc2\xa1S\xc3\xad!", 1, "Qu\xc3\xa9" },
        { "rain \xe2\x80\x93 snow", 5, "" },                                            // a lone en dash is no word
        { "(rain),snow", 2, "rain" },                                                   // punctuation ends a word
        { "a,b", 0, "" },
    };

    for (auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text);
        SCOPED_TRACE (text + " @" + juce::String (c.index));
        editor.setText (text, false);
        // The menu itself is discarded; only the word chosen while building it is checked.
        popupOnChar (editor, c.index);
        EXPECT_EQ (editor.clickedWord, juce::String::fromUTF8 (c.word));
    }

    // The all-words search sends the same words, whole; the look-ups send the word whole.
    editor.setText (juce::String::fromUTF8 ("caf\xc3\xa9 na\xc3\xafve Gr\xc3\xbc\xc3\x9f" "e don't stop"), false);
    // Index 1 lies inside the first word, so item 1 looks up that word.
    popupOnChar (editor, 1);
    browser.addresses.clear();
    // Item 4 is the all-words search and item 1 the thesaurus; the expected queries show words
    // joined by "+", non-ASCII letters as percent-encoded UTF-8 bytes, and the apostrophe split
    // into "don+t".
    editor.performPopupMenuAction (4);
    editor.performPopupMenuAction (1);
    ASSERT_EQ (browser.addresses.size(), 2u);
    EXPECT_EQ (browser.addresses[0], "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST
                                     "/search?hl=en&lr=&as_qdr=all&q=caf%C3%A9+na%C3%AFve+Gr%C3%BC%C3%9Fe+don+t+stop&btnG=Search");
    EXPECT_EQ (browser.addresses[1], "http://" SENNIC_MAKER_HOST "/tools/sennic/thesaurus.html#http://" SENNIC_THESAURUS_HOST
                                     "/browse/caf%C3%A9");
}

TEST (IdeaPopupMenu, TheCutUpPaneKeepsItsOwnWordsAndBothSearchTheSame)
{
    // The same text in an idea pane and in the cut-up pane. The idea pane's word is a run of
    // letters and digits; the cut-up pane's is its grid's word, punctuation and all. The
    // all-words search is the same from both.
    ScriptedDialogs dialogs;
    // Both panes' all-words searches are captured here and compared at the end.
    RecordingLauncher browser;
    auto doc = makeNewDocument();
    auto& idea = *doc->TextEditor1;
    auto& cutUp = *doc->LyricsTextEditor;

    // Three lines mixing scripts with punctuated cells such as "don't", "stop!", "mother-in-law",
    // "<3" and "x&y", each split into a grid cell by the engine.
    showGrid (*doc, "caf\xc3\xa9 na\xc3\xafve Gr\xc3\xbc\xc3\x9f" "e don't\n"
                    "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82 \xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe \xe6\xad\x8c\xe8\xa9\x9e stop!\n"
                    "mother-in-law <3 x&y");
    // The idea pane gets the text exactly as the cut-up pane shows it, so a cell's textPosition
    // points at the same character in both.
    idea.setText (cutUp.getText(), false);

    auto& grid = doc->engine.grid;
    int cellsChecked = 0;

    for (int i = 0; i < grid.getLineCount(); ++i)
    {
        for (int j = 0; j < grid.getWordCount (i); ++j)
        {
            auto* cell = grid.getCell (i, j);
            const auto cellWord = dvStringToJuceString (cell->word);

            // Cells shorter than two characters are skipped, since neither pane treats one
            // character as a word.
            if (cell->length < 2)
                continue;

            // the idea pane, clicked on the cell word's first character: its first run of letters and digits
            juce::String run;
            // The expected idea-pane word is the cell word's leading run of isLookUpWordCharacter
            // characters, e.g. "don" from "don't" and "mother" from "mother-in-law".
            for (auto p = cellWord.getCharPointer(); ! p.isEmpty() && isLookUpWordCharacter (*p); ++p)
                run += *p;

            popupOnChar (idea, cell->textPosition);
            // A run shorter than two characters, as "<3" gives, is no word, so an empty
            // clickedWord is expected.
            EXPECT_EQ (idea.clickedWord, run.length() >= 2 ? run : juce::String()) << cellWord;

            popupOnChar (cutUp, cell->textPosition);
            // The cut-up pane takes the grid's cell word as it stands, punctuation included.
            EXPECT_EQ (cutUp.clickedWord, cellWord);
            ++cellsChecked;
        }
    }

    // Pins how many cells have at least two characters, four on each of the first two lines and
    // three on the last, so a change in how the grid splits the text fails here.
    EXPECT_EQ (cellsChecked, 11);

    popupOnChar (idea, idea.getText().indexOf ("don't"));
    EXPECT_EQ (idea.clickedWord, "don");
    popupOnChar (cutUp, cutUp.getText().indexOf ("don't"));
    EXPECT_EQ (cutUp.clickedWord, "don't");

    browser.addresses.clear();
    popupOnChar (idea, 0);
    // The all-words search is item 4 in the idea pane but item 5 in the cut-up pane, whose item 1
    // is Lock Word.
    idea.performPopupMenuAction (4);
    popupOnChar (cutUp, 0);
    cutUp.performPopupMenuAction (5);
    ASSERT_EQ (browser.addresses.size(), 2u);
    EXPECT_EQ (browser.addresses[0], browser.addresses[1]);
    // Both queries split on punctuation the same way: "<3" contributes "3" and "x&y" becomes
    // "x+y".
    EXPECT_TRUE (browser.addresses[0].contains ("q=caf%C3%A9+na%C3%AFve+Gr%C3%BC%C3%9Fe+don+t+%CE%BB")) << browser.addresses[0];
    EXPECT_TRUE (browser.addresses[0].endsWith ("+stop+mother+in+law+3+x+y&btnG=Search")) << browser.addresses[0];
}

TEST (IdeaPopupMenu, SelectionsAndSearches)
{
    ScriptedDialogs dialogs;
    RecordingLauncher browser;
    auto doc = makeNewDocument();
    auto& editor = *doc->TextEditor1;
    editor.setText ("I love lyrics, rhymes and more", false);

    // Selection, expected item 4 label and expected query tail; a label shows the first 10
    // selected characters and "..." past that, e.g. "lyrics, rh...", while the query keeps only
    // the words.
    const struct { juce::Range<int> selection; juce::String item4; juce::String query; } cases[] =
    {
        { { 7, 21 }, "Search highlight - (lyrics, rh...)", "q=lyrics+rhymes&btnG=Search" },
        { { 2, 6 }, "Search highlight - (love)", "q=love&btnG=Search" },
        { { 6, 7 }, "Search for all words! ", "q=I+love+lyrics+rhymes+and+more&btnG=Search" },   // one character
        { { 0, 0 }, "Search for all words! ", "q=I+love+lyrics+rhymes+and+more&btnG=Search" },
    };

    for (auto& c : cases)
    {
        editor.setHighlightedRegion (c.selection);

        // Index 3 lies inside "love", so there is a word under the mouse and item 4 appears; the
        // selection decides its label.
        auto menu = popupOnChar (editor, 3);
        EXPECT_TRUE (topLevel (menu).contains ("|4 " + c.item4 + "|")) << topLevel (menu);

        // Each case adds one address, so the newest entry belongs to this case without clearing.
        editor.performPopupMenuAction (4);
        ASSERT_FALSE (browser.addresses.empty());
        EXPECT_TRUE (browser.addresses.back().endsWith (c.query)) << browser.addresses.back();
    }

    // White space only counts as no selection.
    editor.setText ("word    word", false);
    // The selection covers only spaces between the two words, which counts as no selection.
    editor.setHighlightedRegion ({ 5, 8 });
    EXPECT_TRUE (topLevel (popupOnChar (editor, 0)).contains ("|4 Search for all words! |"));

    // Without a word under the mouse, a selection gives no item 4.
    editor.setText ("I  love", false);
    // The click at index 0 is on "I", a single letter and so no word, so item 4 is absent even
    // with "love" selected.
    editor.setHighlightedRegion ({ 3, 7 });
    EXPECT_EQ (topLevel (popupOnChar (editor, 0)), noWordIdeaMenu);

    // Look-ups never mark the document changed.
    editor.setText ("hello world", false);
    // Lets setText's notifications settle before the flag is cleared, so only the look-ups could
    // set it again.
    pump();
    doc->setChangedFlag (false);
    popupOnChar (editor, 6);
    browser.addresses.clear();
    // The ids run in the same order as lookUpsOfWorld, so address i must equal entry i.
    for (int id : { 1, 2, 3, 4, 5, 101, 102, 103, 201, 202, 203 })
        editor.performPopupMenuAction (id);

    ASSERT_EQ (browser.addresses.size(), 11u);
    // Ties the id list to the array's length, so adding a look-up to one without the other fails.
    EXPECT_EQ (browser.addresses.size(), std::size (lookUpsOfWorld));
    for (size_t i = 0; i < browser.addresses.size() && i < std::size (lookUpsOfWorld); ++i)
        EXPECT_EQ (browser.addresses[i], lookUpsOfWorld[i]) << "item " << i;
    pump();
    EXPECT_FALSE (doc->hasChangedSinceSaved());

    // JUCE's own items always mark it, even copy.
    editor.performPopupMenuAction (juce::StandardApplicationCommandIDs::copy);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
}

TEST (IdeaPopupMenu, ExportIdea)
{
    // Empty text gives a "Nothing to export!" message and leaves the clipboard alone; white space
    // counts as content, and the count is in characters, four for the five UTF-8 bytes of the last
    // case.
    const struct { juce::String text; juce::String title; juce::String message; } cases[] =
    {
        { "", "Nothing to export!", "This idea is currently empty!" },
        { "   ", "Exported Idea!", "Idea exported to clipboard (3 characters)" },
        { juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), "Exported Idea!", "Idea exported to clipboard (4 characters)" },
    };

    for (auto& c : cases)
    {
        // A fresh document and dialog recorder per case, so shown[0] is this case's dialog.
        ScriptedDialogs dialogs;
        auto doc = makeNewDocument();
        doc->TextEditor3->setText (c.text, false);
        // A known clipboard value, so the empty case can show the clipboard was not touched.
        juce::SystemClipboard::copyTextToClipboard ("before");

        doc->TextEditor3->performPopupMenuAction (19);
        // Export reports through one asynchronous message box.
        ASSERT_EQ (dialogs.count ("async"), 1);
        EXPECT_EQ (dialogs.shown[0].title, c.title);
        EXPECT_EQ (dialogs.shown[0].message, c.message);
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), c.text.isEmpty() ? juce::String ("before") : c.text);
    }
}

TEST (IdeaPopupMenu, OpenLoadsATextFile)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& editor = *doc->TextEditor2;
    editor.setText ("old", false);
    pump();
    doc->setChangedFlag (false);

    // Cancelled: the text stays, but the document is flagged.
    editor.performPopupMenuAction (18);
    // With no file answer queued, the open dialog is cancelled.
    ASSERT_EQ (dialogs.count ("open"), 1);
    EXPECT_EQ (dialogs.shown[0].title, "Please choose a file to load as an idea...");
    EXPECT_EQ (editor.getText(), "old");
    // Even a cancelled open leaves the document flagged as changed.
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    juce::TemporaryFile file (".txt");
    ASSERT_TRUE (file.getFile().replaceWithText (juce::CharPointer_UTF8 ("line one\nl\xc3\xadnea dos\n")));
    // Queued so the next open dialog returns this file.
    dialogs.fileAnswers.push_back (file.getFile());
    editor.performPopupMenuAction (18);
    // The file's text replaces the idea unchanged, trailing newline and non-ASCII letters
    // included.
    EXPECT_EQ (editor.getText(), juce::String (juce::CharPointer_UTF8 ("line one\nl\xc3\xadnea dos\n")));
}

//==============================================================================
TEST (CutUpPopupMenu, WordsLocksAndSearches)
{
    ScriptedDialogs dialogs;
    RecordingLauncher browser;
    auto doc = makeNewDocument();
    auto& editor = *doc->LyricsTextEditor;
    // Two grid lines; index 4 is the "r" of "rain" and index 3 the space before it.
    showGrid (*doc, "the rain falls\non me");

    // The cut-up pane's numbering: Lock Word is 1, the look-ups 2 to 4, the all-words search 5,
    // unlock all 6 and lock all 7, with no Idea Text submenu and no item for the web browser.
    const juce::String wordMenu = "1 Lock Word|2 Thesaurus - rain|3 Dictionary - rain|4 Search - rain|[Rhyme - rain...]|---|"
                                  "5 Search for all words! |6 Unlock all words|7 Lock all words|---|[Edit...]";
    auto menu = popupOnChar (editor, 4);
    EXPECT_EQ (topLevel (menu), wordMenu);
    EXPECT_EQ (editor.clickedWord, "rain");
    // searchText joins the grid's lines with a space.
    EXPECT_EQ (editor.searchText, "the rain falls on me");
    EXPECT_TRUE (describe (menu).joinIntoString ("|").contains ("[Rhyme - rain...]|  101 Normal|  102 Phonetic|  103 Consonants|  [German...]|    201 Normal|    202 Phonetic|    203 Consonants"));

    // The space after a word is on no word: the menu starts with item 5.
    EXPECT_EQ (topLevel (popupOnChar (editor, 3)), "5 Search for all words! |6 Unlock all words|7 Lock all words|---|[Edit...]");

    // Locking the word marks the document and is offered back as "Unlock Word".
    popupOnChar (editor, 9);
    // Index 9 is the "f" of "falls", the third cell of the first line.
    editor.performPopupMenuAction (1);
    EXPECT_EQ (doc->engine.grid.getCell (0, 2)->locked, 1);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
    // Locking re-lays out the pane: each line but the last ends with a comma, the last with a full
    // stop, and a newline follows each.
    EXPECT_EQ (editor.getText(), "the rain falls,\non me.\n");
    // Index 10 is still within "falls" after that layout, and its item 1 now unlocks.
    EXPECT_TRUE (topLevel (popupOnChar (editor, 10)).startsWith ("1 Unlock Word|2 Thesaurus - falls|"));

    // Lock all, then unlock all: every word plain, the document marked each time.
    doc->setChangedFlag (false);
    // Item 7 locks every word; cell (1, 1) is "me".
    editor.performPopupMenuAction (7);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
    EXPECT_EQ (doc->engine.grid.getCell (1, 1)->locked, 1);
    doc->setChangedFlag (false);
    // Item 6 unlocks every word, which the loop below checks across both lines.
    editor.performPopupMenuAction (6);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < doc->engine.grid.getWordCount (i); ++j)
            EXPECT_EQ (doc->engine.grid.getCell (i, j)->locked, 0);

    // Look-ups leave the document alone.
    pump();
    doc->setChangedFlag (false);
    // In the new text "the rain falls,\non me.\n", index 16 is the "o" that starts "on".
    popupOnChar (editor, 16);
    browser.addresses.clear();
    // Item 1 is left out because locking would change the document.
    for (int id : { 2, 3, 4, 5, 101, 102, 103, 201, 202, 203 })
        editor.performPopupMenuAction (id);
    ASSERT_EQ (browser.addresses.size(), 10u);
    const char* const lookUpsOfOn[] =
    {
        "http://" SENNIC_MAKER_HOST "/tools/sennic/thesaurus.html#http://" SENNIC_THESAURUS_HOST "/browse/on",
        "http://" SENNIC_MAKER_HOST "/tools/sennic/dictionary.html#http://" SENNIC_DICTIONARY_HOST "/browse/on",
        "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=on&btnG=Search",
        "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=the+rain+falls+on+me&btnG=Search",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=words&s=on",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=phonetic&s=on",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=con&s=on",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=words&s=on",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=phonetic&s=on",
        "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=con&s=on",
    };
    // Compares in launch order; the size was asserted above, so the index stays inside
    // lookUpsOfOn.
    for (size_t i = 0; i < browser.addresses.size(); ++i)
        EXPECT_EQ (browser.addresses[i], lookUpsOfOn[i]) << "item " << i;
    pump();
    EXPECT_FALSE (doc->hasChangedSinceSaved());

    editor.performPopupMenuAction (juce::StandardApplicationCommandIDs::copy);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
}

TEST (CutUpPopupMenu, Selections)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& editor = *doc->LyricsTextEditor;
    showGrid (*doc, "hello wonderful world");

    // The cut-up label follows the idea pane's rule: 15 characters show the first 10 and "...",
    // exactly 10 show no "...".
    const struct { juce::Range<int> selection; juce::String item5; } cases[] =
    {
        { { 0, 15 }, "5 Search highlight - (hello wond...)" },
        { { 0, 10 }, "5 Search highlight - (hello wond)" },      // exactly 10 characters: no "..."
        { { 2, 3 }, "5 Search for all words! " },               // one character is no selection
    };

    for (auto& c : cases)
    {
        editor.setHighlightedRegion (c.selection);
        // Index 17 lies inside "world", so a word is under the mouse and item 5 takes the
        // selection's label.
        auto menu = popupOnChar (editor, 17);
        EXPECT_TRUE (topLevel (menu).contains ("|" + c.item5 + "|")) << topLevel (menu);
    }
}

TEST (CutUpPopupMenu, EmptyGridOffersJuceItemsOnly)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& editor = *doc->LyricsTextEditor;
    showGrid (*doc, "");     // no lines

    juce::PopupMenu menu;
    // A null event is accepted; with no grid lines only JUCE's standard items are added.
    editor.addPopupMenuItems (menu, nullptr);
    const auto items = topLevel (menu);
    EXPECT_FALSE (items.contains ("Edit..."));
    EXPECT_FALSE (items.contains ("Search"));
    // describe writes an item as its id and a space, so this finds JUCE's paste item at the top
    // level.
    EXPECT_TRUE (items.contains (juce::String (juce::StandardApplicationCommandIDs::paste) + " "));

    // Erasing a shown cut-up and right-clicking loads the empty text: JUCE's items only.
    showGrid (*doc, "a b");
    // Clearing the text makes it differ from textAtFocus, so building the menu reads the empty
    // text back and the grid ends up with no words.
    editor.setText ({}, false);
    juce::PopupMenu afterErase;
    editor.addPopupMenuItems (afterErase, nullptr);
    EXPECT_EQ (doc->engine.grid.getTotalWords(), 0);
    EXPECT_FALSE (topLevel (afterErase).contains ("Edit..."));
}

TEST (CutUpPopupMenu, PopupReadsTypedTextBack)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& editor = *doc->LyricsTextEditor;
    // Four lines of four one-letter words, replaced next by typed text with a different shape.
    showGrid (*doc, "a b c d\ne f g h\ni j k l\nm n o p");

    editor.setText ("aa bb\ncc dd ee\nff", false);
    // Building the menu reads the typed text back into the grid and re-lays out the pane before
    // choosing the word.
    auto menu = popupOnChar (editor, 6);
    EXPECT_EQ (editor.getText(), "aa bb,\ncc dd ee,\nff.\n");
    EXPECT_EQ (editor.textAtFocus, editor.getText());
    EXPECT_EQ (editor.clickedWord, "cc");     // the click was on the first 'c', which starts the second line in both texts
    // The rule box shows each new line's word count in order: 2, 3 and 1.
    EXPECT_EQ (doc->rulecombobox->getText(), "2 3 1");
}

TEST (CutUpPopupMenu, LookUpsOfHostileWordsStayInsideTheAddress)
{
    ScriptedDialogs dialogs;
    RecordingLauncher browser;
    auto doc = makeNewDocument();
    auto& editor = *doc->LyricsTextEditor;
    // Words made of shell and address characters, such as backquotes, "$(", ")" and "&", that the
    // look-up must percent-encode.
    showGrid (*doc, "`touch /tmp/x` $(id) x&y");

    for (int i = 0; i < doc->engine.grid.getWordCount (0); ++i)
    {
        auto* cell = doc->engine.grid.getCell (0, i);
        popupOnChar (editor, cell->textPosition);
        // Item 2 is the cut-up pane's thesaurus look-up for the clicked cell.
        editor.performPopupMenuAction (2);
        ASSERT_FALSE (browser.addresses.empty());

        const auto address = browser.addresses.back();
        // Only the part after the last "/browse/" holds the word, so only that part is checked for
        // raw characters.
        const auto tail = address.fromLastOccurrenceOf ("/browse/", false, false);
        EXPECT_FALSE (tail.containsAnyOf ("`$() &;\"'\\")) << address;
        // The menu's address must match composeWordLookup on the thesaurus URL and the cell word,
        // so both go through that one composer.
        EXPECT_EQ (address, juce::String (composeWordLookup (WebAddresses::thesaurusLookupUrl, dvStringToJuceString (cell->word))));
    }
}
