/*
 * The cut-up pane shows the engine's word grid as text and maps text positions back to cells.
 * showCutUp writes the lines and stores each cell's textPosition. addPopupMenuItems first reads
 * unsynced edits back into the grid, then uses those positions to find the clicked cell. It keeps
 * clickedCell, clickedWord and searchText for performPopupMenuAction, which receives only an id.
 * setCutUpText parses a text into a scratch WordMap to detect a change of shape before handing it
 * to the engine. The engine must be set before any of these run.
 */
#include "document/lyricTextEditor.h"
#include "document/sennicComponent.h"
#include "outside/EventLog.h"
#include "document/LookUpMenu.h"
#include "document/PaneText.h"
#include "outside/WebLookup.h"

#include "DvStringJuce.h"
#include "Sennic.h"
#include "WordMap.h"

namespace
{
    const juce::Font plainFont()   { return juce::Font (14.0f, juce::Font::plain); }
    const juce::Font boldFont()    { return juce::Font (14.0f, juce::Font::bold); }

    // Ids 3 and 4 are the dictionary and search items that LookUpMenu numbers from thesaurusItem.
    // The rhyme ids come from LookUpMenu, and TextEditor's own ids sit in the Edit submenu; all of
    // these reach performPopupMenuAction's default case.
    enum MenuItems
    {
        toggleLockItem = 1,
        thesaurusItem = 2,      // dictionary 3 and search 4 follow (LookUpMenu)
        searchAllItem = 5,
        unlockAllItem = 6,
        lockAllItem = 7
    };
}

//==============================================================================
lyricTextEditor::lyricTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : PaneTextEditor (componentName, passwordCharacter, "the cut-up pane")
{
}

lyricTextEditor::~lyricTextEditor() = default;

//==============================================================================
void lyricTextEditor::showCutUp()
{
    auto& grid = engine->grid;

    clear();

    // Each insert makes the editor lay out its whole text again, so the words and
    // separators that share a font are collected and inserted as one text: only a
    // change between plain and bold costs an insert of its own. Word wrap (the
    // document sets the pane up multi-line with it) is off while the text is built,
    // so that those layouts break no lines at all. The caret and
    // the scrolling to it are left aside until the end too: each of them costs
    // the editor more passes over its whole text on every insert.
    const bool wrapped = isMultiLine();
    const bool caretShown = isCaretVisible();

    // This keeps the pane multi-line but turns word wrap off; the end of showCutUp turns it back
    // on.
    if (wrapped)
        setMultiLine (true, false);

    if (caretShown)
        setCaretVisible (false);

    setScrollToShowCursor (false);

    juce::MemoryOutputStream run;
    bool runIsBold = false;
    int runStart = 0;
    int runLength = 0;

    // Flushes the collected run in its font. runStart is then set to the pane's length, so the
    // next run's positions count from there even when nothing was inserted.
    auto insertRun = [&]
    {
        if (runLength > 0)
        {
            setFont (runIsBold ? boldFont() : plainFont());
            juce::TextEditor::insertTextAtCaret (run.toUTF8());
        }

        run.reset();
        runLength = 0;
        runStart = getTotalNumChars();
    };

    auto append = [&] (const juce::String& text)
    {
        run << text;
        runLength += text.length();
    };

    const int lineCount = grid.getLineCount();

    for (int i = 0; i < lineCount; ++i)
    {
        const int n = grid.getWordCount (i);
        bool lineShown = false;

        for (int j = 0; j < n; ++j)
        {
            auto* cell = grid.getCell (i, j);
            // Only a locked value of exactly 1 is drawn bold.
            const bool bold = cell->locked == 1;

            if (bold != runIsBold)
            {
                insertRun();
                runIsBold = bold;
            }

            // The word's start is its offset in the pane's text. For a first line "a b", cell a
            // gets 0 and cell b gets 2, after a's single space.
            cell->textPosition = runStart + runLength;

            const auto word = dvStringToJuceString (cell->word);
            append (word);
            // Separators follow only once the line has shown a non-blank word. For a line with the
            // words "", "x" and "y", the first word gets none, x gets a space and y gets ",\n". A
            // line of only blank words gets no line break.
            lineShown = lineShown || word.trim().isNotEmpty();

            if (lineShown)
            {
                // The last word of the last line ends with a full stop; every other line ends with
                // a comma.
                if (j == n - 1)
                    append (juce::String (i == lineCount - 1 ? "." : ",") + "\n");
                else
                    append (" ");
            }
        }
    }

    insertRun();
    // The font is set back to plain so that text typed afterwards is not bold.
    setFont (plainFont());

    setScrollToShowCursor (true);

    if (caretShown)
        setCaretVisible (true);

    if (wrapped)
        setMultiLine (true, true);
}

void lyricTextEditor::setCutUpText (const juce::String& givenText)
{
    // The whole text is being replaced, so a typed half held back has nothing left to join.
    PaneText::forgetPendingHalf (*this);
    const auto text = PaneText::proper (givenText);
    const auto dvText = juceStringToDvString (text);
    auto scratch = std::make_unique<WordMap>();
    scratch->setText (dvText);

    // A text with no words leaves the grid, the rule and the pane as they were.
    if (scratch->getTotalWords() == 0)
        return;

    auto& grid = engine->grid;
    // The shape compares the line count and each line's word count. Only when the shape differs is
    // the owner's rule derived from the text before the engine reads it.
    bool sameShape = scratch->getLineCount() == grid.getLineCount();

    for (int i = 0; sameShape && i < scratch->getLineCount(); ++i)
        sameShape = scratch->getWordCount (i) == grid.getWordCount (i);

    if (! sameShape && owner != nullptr)
        owner->setRuleFromText (text);

    engine->setText (dvText);
    showCutUp();
}

//==============================================================================
void lyricTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    // addPopupMenuItems compares the pane's text against this to spot edits that have not yet been
    // read back.
    textAtFocus = getText();
}

void lyricTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    if (owner != nullptr)
        owner->changed();
}

void lyricTextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);

    // (TextEditor tells its listeners of the loss only on a later turn of the message
    // loop, after the click that took the focus has opened the rule box's editing.)
    setCutUpText (getText());
}

//==============================================================================
void lyricTextEditor::addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent* mouseClickEvent)
{
    auto& grid = engine->grid;

    // A popup can open while the pane still has the focus, before focusLost has read its edits
    // back. Updating textAtFocus keeps the next popup from reading the same text again.
    if (getText() != textAtFocus)
    {
        setCutUpText (getText());
        textAtFocus = getText();
    }

    if (getText() != dvStringToJuceString (grid.getSourceText()))
        engine->setText (juceStringToDvString (getText()));

    clickedWord.clear();
    // Without a mouse event, the word is looked up at position (0, 0).
    const auto clickPosition = mouseClickEvent != nullptr ? mouseClickEvent->getPosition() : juce::Point<int>();

    juce::String selection;
    // A highlight of a single character does not count as a selection.
    if (getHighlightedRegion().getLength() > 1)
        selection = getHighlightedText().trim();

    const int index = getTextIndexAt (clickPosition.x, clickPosition.y);

    clickedCell = nullptr;
    bool gridHasWords = false;
    bool onWord = false;

    for (int i = 0; i < grid.getLineCount() && ! onWord; ++i)
    {
        const int n = grid.getWordCount (i);
        gridHasWords = gridHasWords || n > 0;

        for (int j = 0; j < n; ++j)
        {
            auto* cell = grid.getCell (i, j);
            clickedCell = cell;

            // A cell covers the text positions from textPosition up to but not including
            // textPosition + length. A cell at 4 with length 3 covers 4, 5 and 6.
            if (cell->textPosition <= index && index < cell->textPosition + cell->length)
            {
                clickedWord = dvStringToJuceString (cell->word);
                onWord = true;
                break;
            }
        }
    }

    juce::PopupMenu editMenu;
    juce::TextEditor::addPopupMenuItems (editMenu, mouseClickEvent);

    // With no words in the grid, the pane offers only TextEditor's own menu, without a submenu.
    if (! gridHasWords)
    {
        juce::TextEditor::addPopupMenuItems (menu, mouseClickEvent);
        return;
    }

    if (onWord)
    {
        menu.addItem (toggleLockItem, TRANS (clickedCell->locked == 1 ? "Unlock Word" : "Lock Word"));
        LookUpMenu::addWordItems (menu, clickedWord, thesaurusItem);
    }

    menu.addSeparator();

    LookUpMenu::addSearchItem (menu, searchAllItem, selection);

    // The search text is fixed now because performPopupMenuAction receives only the id: either all
    // words joined by single spaces, or the selection.
    if (selection.isEmpty())
    {
        juce::String allWords;

        for (int i = 0; i < grid.getLineCount(); ++i)
            for (int j = 0; j < grid.getWordCount (i); ++j)
                allWords << ((i == 0 && j == 0) ? "" : " ") << dvStringToJuceString (grid.getCell (i, j)->word);

        searchText = allWords;
    }
    else
    {
        searchText = selection;
    }

    menu.addItem (unlockAllItem, TRANS ("Unlock all words"));
    menu.addItem (lockAllItem, TRANS ("Lock all words"));
    menu.addSeparator();
    menu.addSubMenu ("Edit...", editMenu);
}

void lyricTextEditor::performPopupMenuAction (int menuItemID)
{
    switch (menuItemID)
    {
        case toggleLockItem:
            // The owner is marked changed before the lock flips.
            if (owner != nullptr)
                owner->changed();
            toggleClickedLock();
            break;

        case searchAllItem:
            openSearchAll (searchText);
            break;

        case unlockAllItem:
        case lockAllItem:
            if (owner != nullptr)
                owner->changed();
            // Every cell's lock is set, and the whole pane is then rewritten so that the bold type
            // follows.
            engine->grid.setAllLocked (menuItemID == lockAllItem ? 1 : 0);
            showCutUp();
            break;

        default:
            // Every other id reaches this case, including the look-ups from 3 on, the rhyme items
            // and the Edit items.
            performWordOrEditItem (menuItemID, thesaurusItem, clickedWord, owner);
            break;
    }
}

// Retypes the word in its new font by highlighting its range and inserting over it. For a cell at
// 10 with length 4, the range 10 to 14 is replaced. The insert goes through TextEditor directly,
// bypassing this pane's insert override.
void lyricTextEditor::toggleClickedLock()
{
    if (clickedCell == nullptr)
        return;

    clickedCell->locked = clickedCell->locked == 1 ? 0 : 1;
    setFont (clickedCell->locked == 1 ? boldFont() : plainFont());

    const int start = clickedCell->textPosition;
    // jmax keeps the end from falling before the start when a cell's length is negative.
    const int end = juce::jmax (start, start + clickedCell->length);
    setHighlightedRegion ({ start, end });
    juce::TextEditor::insertTextAtCaret (dvStringToJuceString (clickedCell->word));

    setFont (plainFont());
    EventLog::add (clickedCell->locked == 1 ? "word locked" : "word unlocked", dvStringToJuceString (clickedCell->word));
}
