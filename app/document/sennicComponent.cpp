/*
 * Builds one document's window: idea panes, a rule box, a cut-up pane and a sections list. It lays
 * them out by scaling fixed design bounds and runs every button and rule-box action. Cut-ups come
 * from the engine, whose grid is shaped by the rule in force, and go to the clipboard and
 * optionally into the sections list. comboBoxChanged, takeTypedRule, setRuleFromText and
 * editSelectedSection all change the engine's grid through applyRule. Rule changes detach the
 * panes' own text listeners while they run, so redrawing the cut-up does not mark the document
 * changed.
 */
#include "document/sennicComponent.h"
#include "document/ClipboardExport.h"
#include "document/LineRules.h"
#include "document/PaneEditing.h"
#include "common/Dialogs.h"
#include "outside/EventLog.h"
#include "document/PaneText.h"

#include "ClipboardText.h"
#include "DvStringJuce.h"

#include <cstdlib>

#include "BinaryData.h"
#include "common/BuiltInPictures.h"

namespace
{
    // Shared colours: button faces and the rule box's button, group outlines, label and group
    // text, and the painted background.
    const juce::Colour buttonColour (0xfff4999a);
    const juce::Colour groupOutlineColour (0xff991b1e);
    const juce::Colour darkTextColour (0xff00001e);
    const juce::Colour backgroundColour (0xfffcefef);

    // A control's place and size in the 825 x 500 design; resized() scales it to the real size.
    struct DesignBounds
    {
        int x, y, w, h;
    };

    // Installed as the sections list's click callback, so a click on a row runs no action beyond
    // what the list does itself.
    void doNothingOnClick (void*, SimpleTextListBox*, int, const juce::MouseEvent&) {}
}

//==============================================================================
sennicComponent::sennicComponent()
    : juce::FileBasedDocument (".sennic", "*.sennic;*.txt",
                               "Choose a sennic file to open",
                               "Choose a sennic file to save as...")
{
    // Each helper adds its control as a visible child before returning it, so the child order
    // follows the order of the make calls below; the returned unique_ptr keeps ownership.
    auto makeGroup = [this] (const juce::String& text, juce::Colour textColour)
    {
        auto group = std::make_unique<juce::GroupComponent> ("new group", text);
        addAndMakeVisible (group.get());
        group->setColour (juce::GroupComponent::outlineColourId, groupOutlineColour);
        group->setColour (juce::GroupComponent::textColourId, textColour);
        return group;
    };

    // Every button made here reports to this component's buttonClicked, which tells them apart by
    // pointer.
    auto makeButton = [this] (const juce::String& name, const juce::String& text,
                              const juce::String& tooltip, int focusOrder)
    {
        auto button = std::make_unique<juce::TextButton> (name, juce::String());
        addAndMakeVisible (button.get());
        button->setTooltip (tooltip);
        button->setExplicitFocusOrder (focusOrder);
        button->setButtonText (text);
        button->addListener (this);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        return button;
    };

    auto makeLabel = [this] (const juce::String& text, const juce::String& tooltip, juce::Colour textColour)
    {
        auto label = std::make_unique<juce::Label> ("new label", text);
        addAndMakeVisible (label.get());
        label->setTooltip (tooltip);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false, false, false);
        label->setColour (juce::Label::textColourId, textColour);
        return label;
    };

    // Idea panes get no owner here; the constructor sets it later, once all of them exist.
    auto makeIdeaEditor = [this] (const juce::String& name, int focusOrder)
    {
        auto editor = std::make_unique<searchableTextEditor> (juce::String(), (juce::juce_wchar) 0);
        addAndMakeVisible (editor.get());
        editor->setExplicitFocusOrder (focusOrder);
        editor->setName (name);
        return editor;
    };

    ideasGroup = makeGroup ("1. Ideas", darkTextColour);
    cutUpsGroup = makeGroup ("2. Cut-Ups", darkTextColour);
    sectionsGroup = makeGroup ("3. Sections", juce::Colours::black);

    createCutUpButton = makeButton ({}, "Create Cut-Up --->", "Use your Idea Text to generate a Cut-Up!", 4);

    lineRuleLabel = makeLabel ("Line Rule: type, edit or select:",
                               "Use this Rule to create your Cut-Up... add your own Rules by editing the text!",
                               juce::Colours::black);
    ideaTextLabel = makeLabel ("Put your Idea text here...",
                               "Type or paste your Idea Text into any of these windows:",
                               darkTextColour);

    // The sections list; its items array is edited directly by buttonClicked and storeCutUp, each
    // followed by updateContent.
    lyrichistorylistbox = std::make_unique<SimpleTextListBox> ("lyrichistorylistbox");
    addAndMakeVisible (lyrichistorylistbox.get());
    lyrichistorylistbox->setExplicitFocusOrder (6);

    replaceButton = makeButton ({}, "Replace", "Replace current list item with your Cut-Up!", 8);

    sectionsLabel = makeLabel ("Add your created Cut-Ups here!",
                               "Copy your Cut-Up from above; select Replace to replace current entry or Add to put at end. Press Edit to re-edit current item!",
                               darkTextColour);

    deleteButton = makeButton ({}, "Delete", "Delete current entry from the list!", 10);
    deleteAllButton = makeButton ({}, "Delete All", "Delete all entries from the list!", 11);

    LyricsTextEditor = std::make_unique<lyricTextEditor> (juce::String(), (juce::juce_wchar) 0);
    addAndMakeVisible (LyricsTextEditor.get());
    LyricsTextEditor->setExplicitFocusOrder (4);
    LyricsTextEditor->setName ("LyricsTextEditor");

    TextEditor1 = makeIdeaEditor ("TextEditor1", 1);
    TextEditor2 = makeIdeaEditor ("TextEditor2", 2);
    TextEditor3 = makeIdeaEditor ("TextEditor3", 3);

    moveUpButton = makeButton ({}, "^", "Move list item Up", 12);
    moveDownButton = makeButton ({}, "v", "Move list item down", 13);
    deleteRuleButton = makeButton ("new button", "Delete", "Delete current Rule!", 15);

    rulecombobox = std::make_unique<RuleComboBox> ("rulecombobox");
    addAndMakeVisible (rulecombobox.get());
    rulecombobox->setTooltip ("Select or edit your current Rule");
    rulecombobox->setExplicitFocusOrder (14);
    rulecombobox->setEditableText (true);
    rulecombobox->setJustificationType (juce::Justification::centredLeft);
    rulecombobox->setTextWhenNothingSelected ({});
    rulecombobox->setTextWhenNoChoicesAvailable ({});
    rulecombobox->addListener (this);

    addButton = makeButton ({}, "Add", "Add Cut-Up to end of the list!", 7);
    editButton = makeButton ({}, "Edit", "Edit current list item in the Cut-Up editor!", 9);

    // Decoded from the embedded picture; paint() checks for null, so a failed decode only leaves
    // the icon out.
    documentIcon = createBuiltInDrawable (BinaryData::document_icon_png, BinaryData::document_icon_pngSize);
    rulecombobox->setColour (juce::ComboBox::buttonColourId, buttonColour);

    // Gives all four panes the same editing behaviour; setText with false sends no change message,
    // so building the document does not report a change.
    for (auto* editor : { static_cast<juce::TextEditor*> (TextEditor1.get()),
                          static_cast<juce::TextEditor*> (TextEditor2.get()),
                          static_cast<juce::TextEditor*> (TextEditor3.get()),
                          static_cast<juce::TextEditor*> (LyricsTextEditor.get()) })
    {
        editor->setMultiLine (true, true);
        editor->setReturnKeyStartsNewLine (true);
        editor->setReadOnly (false);
        editor->setScrollbarsShown (true);
        editor->setCaretVisible (true);
        editor->setPopupMenuEnabled (true);
        editor->setText ({}, false);
    }

    // Must match the sizes the layout table in resized() was drawn for, since resized() divides by
    // them.
    designWidth = 825.0;
    designHeight = 500.0;
    setSize (825, 500);

    // A new document has no file, name or recent-files list until setDocumentFile binds them.
    recentFiles = nullptr;
    documentPath.clear();
    documentName.clear();

    // The cut-up pane draws from this engine's grid; each pane with an owner calls changed() on it
    // when its text is edited.
    LyricsTextEditor->setEngine (&engine);
    LyricsTextEditor->setOwner (this);
    TextEditor1->setOwner (this);
    TextEditor2->setOwner (this);
    TextEditor3->setOwner (this);

    // The two built-in rules take ids 1 and 2; comboBoxChanged numbers typed rules above the
    // highest id. The asynchronous selection later runs comboBoxChanged, which applies "4 4 4 4"
    // to the grid.
    rulecombobox->addItem ("4 4 4 4", 1);
    rulecombobox->addItem ("4 5 4 5", 2);
    rulecombobox->setSelectedItemIndex (0, juce::sendNotificationAsync);

    lyrichistorylistbox->clickCallback = doNothingOnClick;
    lyrichistorylistbox->clickContext = this;

    // Cleared last, after all setup, so a new document starts unmodified.
    setChangedFlag (false);
    hasOwnFile = false;
}

sennicComponent::~sennicComponent()
{
    // Logged first, while documentName still holds the name; the controls are then released in
    // creation order.
    EventLog::add ("document closed", documentName);
    ideasGroup = nullptr;
    cutUpsGroup = nullptr;
    sectionsGroup = nullptr;
    createCutUpButton = nullptr;
    lineRuleLabel = nullptr;
    ideaTextLabel = nullptr;
    lyrichistorylistbox = nullptr;
    replaceButton = nullptr;
    sectionsLabel = nullptr;
    deleteButton = nullptr;
    deleteAllButton = nullptr;
    LyricsTextEditor = nullptr;
    TextEditor1 = nullptr;
    TextEditor2 = nullptr;
    TextEditor3 = nullptr;
    moveUpButton = nullptr;
    moveDownButton = nullptr;
    deleteRuleButton = nullptr;
    rulecombobox = nullptr;
    addButton = nullptr;
    editButton = nullptr;
    documentIcon = nullptr;
}

//==============================================================================
void sennicComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    // The icon's box is given as fractions of the current size, so it scales with the controls.
    if (documentIcon != nullptr)
        documentIcon->drawWithin (g,
                                  juce::Rectangle<float> ((float) proportionOfWidth (0.3252f),
                                                          (float) proportionOfHeight (0.0571f),
                                                          (float) proportionOfWidth (0.0632f),
                                                          (float) proportionOfHeight (0.0772f)),
                                  juce::RectanglePlacement::centred, 1.0f);
}

void sennicComponent::resized()
{
    // First pass: put each control at its design bounds.
    const std::pair<juce::Component*, DesignBounds> layout[] =
    {
        { ideasGroup.get(),          { 8, 8, 248, 480 } },
        { cutUpsGroup.get(),         { 264, 8, 552, 240 } },
        { sectionsGroup.get(),       { 264, 259, 552, 229 } },
        { createCutUpButton.get(),   { 272, 80, 160, 32 } },
        { lineRuleLabel.get(),       { 280, 168, 96, 40 } },
        { ideaTextLabel.get(),       { 24, 16, 168, 40 } },
        { lyrichistorylistbox.get(), { 312, 328, 488, 144 } },
        { replaceButton.get(),       { 520, 291, 56, 24 } },
        { sectionsLabel.get(),       { 312, 283, 120, 40 } },
        { deleteButton.get(),        { 664, 291, 64, 24 } },
        { deleteAllButton.get(),     { 736, 291, 64, 24 } },
        { LyricsTextEditor.get(),    { 448, 24, 352, 176 } },
        { TextEditor1.get(),         { 24, 48, 216, 136 } },
        { TextEditor2.get(),         { 24, 192, 216, 136 } },
        { TextEditor3.get(),         { 24, 336, 216, 136 } },
        { moveUpButton.get(),        { 280, 336, 24, 24 } },
        { moveDownButton.get(),      { 280, 448, 24, 24 } },
        { deleteRuleButton.get(),    { 376, 176, 56, 24 } },
        { rulecombobox.get(),        { 280, 210, 521, 24 } },
        { addButton.get(),           { 456, 291, 56, 24 } },
        { editButton.get(),          { 592, 291, 56, 24 } },
    };

    for (auto& [control, b] : layout)
        control->setBounds (b.x, b.y, b.w, b.h);

    const auto width = getWidth();
    const auto height = getHeight();

    if (width == 0 || height == 0)
        return;

    // Second pass: scale every child by the size ratio. At 1650 x 1000, sx = sy = 2, so
    // TextEditor1's { 24, 48, 216, 136 } becomes { 48, 96, 432, 272 }.
    const double sx = width / designWidth;
    const double sy = height / designHeight;

    for (auto* child : getChildren())
    {
        const auto b = child->getBounds();
        // The int casts truncate: at half scale the rule box's 521 wide becomes 260.
        child->setBounds ((int) (b.getX() * sx), (int) (b.getY() * sy),
                          (int) (b.getWidth() * sx), (int) (b.getHeight() * sy));
    }
}

//==============================================================================
void sennicComponent::buttonClicked (juce::Button* button)
{
    // Each branch calls changed() first, so even a press that does nothing, such as Delete with no
    // row selected, marks the document modified.
    auto& list = *lyrichistorylistbox;

    if (button == createCutUpButton.get())
    {
        changed();
        // Commits a rule still being typed, so the cut-up below uses the rule the box shows.
        takeTypedRule();

        auto idea1 = TextEditor1->getText();
        auto idea2 = TextEditor2->getText();
        auto idea3 = TextEditor3->getText();
        // Only these copies are normalised; the panes keep their text as typed.
        normaliseTypography (idea1);
        normaliseTypography (idea2);
        normaliseTypography (idea3);

        if (idea1.isEmpty() && idea2.isEmpty() && idea3.isEmpty())
        {
            DialogPresenter::get().showMessageBox (juce::MessageBoxIconType::InfoIcon,
                                                   "You must first enter some ideas!",
                                                   "Before you can generate some Cut-Ups, you must first put some words in at least one "
                                                   "of your Ideas boxes. You can do this by simply typing-in some words into an Idea box, "
                                                   "or maybe pasting-in some words from some of your favourite text.");
            return;
        }

        // The engine's result is released with std::free here; a null result leaves the cut-up
        // pane and sections untouched.
        if (auto* cutUp = engine.createCutUp (juceStringToDvString (idea1),
                                              juceStringToDvString (idea2),
                                              juceStringToDvString (idea3)))
        {
            LyricsTextEditor->showCutUp();
            // With add false, storeCutUp only copies the new cut-up to the clipboard.
            storeCutUp (false, false);
            std::free (cutUp);
            EventLog::add ("cutup", LyricsTextEditor->getText());
        }
    }
    else if (button == replaceButton.get())
    {
        // Flagged like every other button, so that a section replaced after a save is not lost.
        changed();
        // Replaces the selected section; with no row selected storeCutUp appends instead.
        storeCutUp (true, true);
    }
    else if (button == addButton.get())
    {
        changed();
        storeCutUp (true, false);
    }
    else if (button == editButton.get())
    {
        changed();

        // Asks only when the cut-up pane has text to lose; cancel leaves everything as it was.
        if (LyricsTextEditor->getText().isNotEmpty()
             && ! DialogPresenter::get().showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                                          "This will overwrite your Cut-Up text",
                                                          "Do you want to copy the current Section list item text into the Cut-Up text box?",
                                                          "copy", "cancel"))
            return;

        editSelectedSection();
    }
    else if (button == deleteButton.get())
    {
        changed();

        // -1 when no row is selected.
        const int row = list.getSelectedRow (0);
        if (row < 0)
            return;

        list.items.remove (row);
        list.updateContent();
    }
    else if (button == deleteAllButton.get())
    {
        changed();
        list.items.clear();
        list.updateContent();
    }
    else if (button == moveUpButton.get() || button == moveDownButton.get())
    {
        changed();

        // Example: with three items and row 2 selected, Up removes row 2, reinserts its text at
        // row 1 and selects row 1. Up on row 0 or Down on the last row returns.
        const bool up = button == moveUpButton.get();
        const int n = list.items.size();
        if (n < 2)
            return;

        const int row = list.getSelectedRow (0);
        if (row < 0 || (up && row == 0) || (! up && row == n - 1))
            return;

        // Taken before the removal, which drops the row's text from the list.
        const auto text = list.getItem (row);
        list.items.remove (row);
        list.updateContent();

        const int target = up ? row - 1 : row + 1;
        list.insertItem (target, text);
        list.selectRow (target, false, true);
    }
    else if (button == deleteRuleButton.get())
    {
        changed();
        // Removes the rule-box entry the helper finds selected.
        deleteSelectedComboItem (*rulecombobox);
    }
}

void sennicComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != rulecombobox.get())
        return;

    // The listener and the panes' text listeners are off while the box is edited and the rule
    // applied. Any change reported in between, such as the redrawn cut-up in applyRule, is then
    // neither handled again here nor counted as a document edit.
    box->removeListener (this);
    detachEditorListeners();

    // The text is made proper Unicode first, as the panes' text is, and then trimmed.
    auto rule = PaneText::proper (box->getText()).trim();

    if (isValidLineRule (rule))
    {
        bool exists = false;
        // Starting at 1 keeps new ids at 2 or more; with ids 1 and 2 in the box, a new rule gets
        // id 3.
        int highestId = 1;

        for (auto& item : getComboItems (*box))
        {
            exists = exists || item.text == rule;
            highestId = juce::jmax (highestId, item.id);
        }

        if (! exists)
        {
            // The asynchronous selection arrives after the listener is back, runs this method
            // again, finds the rule present and applies it once more.
            box->addItem (rule, highestId + 1);
            box->setSelectedId (highestId + 1, juce::sendNotificationAsync);
        }
    }
    else
    {
        // A rule that fails isValidLineRule is replaced by the default without notification, so
        // this method is not re-entered.
        box->setText ("4 4 4 4", juce::dontSendNotification);
        rule = box->getText();
    }

    applyRule (rule);

    attachEditorListeners();
    box->addListener (this);
}

void sennicComponent::attachEditorListeners()
{
    // Paired with detachEditorListeners; comboBoxChanged brackets its work with the two.
    attachTextListener (LyricsTextEditor.get());
    attachTextListener (TextEditor1.get());
    attachTextListener (TextEditor2.get());
    attachTextListener (TextEditor3.get());
}

void sennicComponent::detachEditorListeners()
{
    detachTextListener (LyricsTextEditor.get());
    detachTextListener (TextEditor1.get());
    detachTextListener (TextEditor2.get());
    detachTextListener (TextEditor3.get());
}

void sennicComponent::applyRule (const juce::String& rule)
{
    juce::StringArray tokens;
    // Each space-separated token stands for one line's word count.
    tokens.addTokens (rule, " ", "");

    // The grid holds 50 lines of 20 words: tokens past the 50th are left out, and
    // counts above 20 are cut to 20.
    const int lineCount = juce::jmin (tokens.size(), (int) WordMap::maxLines);

    for (int i = 0; i < lineCount; ++i)
    {
        const long number = std::strtol (tokens[i].toRawUTF8(), nullptr, 10);

        if (number > 0)
            engine.grid.setWordCount (i, (int) juce::jmin (number, (long) WordMap::maxWordsPerLine));
    }

    if (tokens.size() >= 2)
    {
        engine.grid.setLineCount (lineCount);
        LyricsTextEditor->showCutUp();
    }

    EventLog::add ("rule", rule);
}

void sennicComponent::takeTypedRule()
{
    auto& box = *rulecombobox;

    // A rule still being typed goes into the box's text as Return would put it there.
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->isBeingEdited())
                label->hideEditor (false);

    // JUCE reports the box's change on a later turn of the message loop; a button
    // pressed in between would still work under the old rule. When the text differs
    // from the rule in force, the change is handled now, as that report will handle
    // it (which, coming later, then finds the same rule and changes nothing).
    juce::String inForce;

    // Builds the rule in force in the same form as the box shows: a grid of four lines with 4, 5,
    // 4 and 5 words gives "4 5 4 5".
    for (int i = 0; i < engine.grid.getLineCount(); ++i)
        inForce << (i > 0 ? " " : "") << engine.grid.getWordCount (i);

    if (box.getText().trim() != inForce)
        comboBoxChanged (&box);
}

void sennicComponent::setRuleFromText (const juce::String& text)
{
    // A temporary grid used only to measure the text's lines; the engine's grid is not touched
    // here.
    auto shape = std::make_unique<WordMap>();
    shape->setText (juceStringToDvString (text));

    juce::String rule;

    for (int i = 0; i < shape->getLineCount(); ++i)
    {
        const int n = shape->getWordCount (i);
        // Lines with no words, such as blank lines between verses, add nothing; lines of 3 words,
        // then none, then 2 give "3 2".
        if (n > 0)
            rule << " " << n;
    }

    rule = rule.trim();

    // A text with no words leaves the rule box and grid as they were.
    if (rule.isNotEmpty())
    {
        selectOrAddComboItem (rulecombobox.get(), rule);
        applyRule (rule);
    }
}

//==============================================================================
void sennicComponent::storeCutUp (bool add, bool replace)
{
    const auto text = LyricsTextEditor->getText();
    // The clipboard is set before the empty check, so an empty cut-up pane still copies its empty
    // text.
    dvSetClipboardText (text.toRawUTF8());

    if (! add || text.isEmpty())
        return;

    auto& list = *lyrichistorylistbox;
    const int row = list.getSelectedRow (0);

    // Replacing needs a selected row; otherwise the text is appended and the new last row
    // selected.
    if (row != -1 && replace)
    {
        list.setItem (row, text);
        list.selectRow (row, false, true);
    }
    else
    {
        list.items.add (text);
        list.updateContent();
        list.selectRow (list.items.size() - 1, false, true);
    }

    EventLog::add ("section added", text);
}

void sennicComponent::editSelectedSection()
{
    // Unlocks every grid word before the section's text and rule replace the cut-up.
    engine.grid.setAllLocked (0);

    const int row = lyrichistorylistbox->getSelectedRow (0);

    if (row >= 0)
    {
        const auto text = lyrichistorylistbox->getItem (row);
        // The rule comes first, so the grid has the section's shape when its text is put in the
        // pane.
        setRuleFromText (text);
        LyricsTextEditor->setCutUpText (text);
    }
    else
    {
        // With no section selected the cut-up pane is emptied.
        LyricsTextEditor->setCutUpText ({});
    }

    storeCutUp (false, false);
}

void sennicComponent::exportSections()
{
    auto& dialogs = DialogPresenter::get();
    const auto& rows = lyrichistorylistbox->items;

    if (rows.isEmpty())
    {
        dialogs.showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Nothing to export!",
                                     "You have not yet created any Section data to export!");
        return;
    }

    juce::String text;

    // Every row ends in CRLF and rows after the first start with another, leaving a blank line
    // between them: "a" and "b" give "a\r\n\r\nb\r\n".
    for (int i = 0; i < rows.size(); ++i)
        text << (i > 0 ? "\r\n" : "") << rows[i] << "\r\n";

    exportTextToClipboard (text, "Sections", "Section data could not be exported!");
}
