/*
 * The main panel and the document it edits: three idea editors, a cut-up editor, a line-rule combo
 * box, and a list of sections with its buttons. The controls are laid out on a fixed 825 by 500
 * design and stretched to the panel's real size. The constructor builds every control, makes the
 * panel the listener of each button and of the combo box, and makes it owner of the four editors
 * so their edits mark the document changed. As a juce::FileBasedDocument it uses the .sennic
 * extension and also accepts .txt when opening. The editors' own text listeners are attached only
 * through attachEditorListeners.
 */
#include "sennicComponent.h"
#include "LineRules.h"

#include "BinaryData.h"

namespace
{
    // Colours shared by the buttons, the combo box's arrow, the group outlines, the dark label
    // text and the background.
    const juce::Colour buttonColour (0xfff4999a);
    const juce::Colour groupOutlineColour (0xff991b1e);
    const juce::Colour darkTextColour (0xff00001e);
    const juce::Colour backgroundColour (0xfffcefef);

    // Position and size of a control in the 825 by 500 design, before resized scales it.
    struct DesignBounds
    {
        int x, y, w, h;
    };

    // Click handler for the section list; it ignores every click.
    void doNothingOnClick (void*, SimpleTextListBox*, int, const juce::MouseEvent&) {}
}

//==============================================================================
sennicComponent::sennicComponent()
    : juce::FileBasedDocument (".sennic", "*.sennic;*.txt",
                               "Choose a sennic file to open",
                               "Choose a sennic file to save as...")
{
    // Each helper adds its control as a visible child and returns the owning pointer, which the
    // member then holds.
    auto makeGroup = [this] (const juce::String& text, juce::Colour textColour)
    {
        auto group = std::make_unique<juce::GroupComponent> ("new group", text);
        addAndMakeVisible (group.get());
        group->setColour (juce::GroupComponent::outlineColourId, groupOutlineColour);
        group->setColour (juce::GroupComponent::textColourId, textColour);
        return group;
    };

    // The panel listens to every button, so buttonClicked receives them all and can tell them
    // apart only by pointer. The text is set after construction, and most buttons get an empty
    // name.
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

    // A password character of 0 means the idea text is shown as typed. The explicit focus order
    // sets the editor's place in tab traversal.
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

    rulecombobox = std::make_unique<juce::ComboBox> ("rulecombobox");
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

    documentIcon = juce::Drawable::createFromImageData (BinaryData::document_icon_png,
                                                        (size_t) BinaryData::document_icon_pngSize);
    rulecombobox->setColour (juce::ComboBox::buttonColourId, buttonColour);

    // The four editors get the same settings: word-wrapped lines, Return for new lines, scroll
    // bars, caret and right-click menu. setText with false empties them without notifying
    // listeners.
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

    // The design size is both the panel's first size and the divisor resized uses, so setSize here
    // lays the controls out at a scale of one.
    designWidth = 825.0;
    designHeight = 500.0;
    setSize (825, 500);

    recentFiles = nullptr;
    documentPath.clear();
    documentName.clear();

    // Being the owner lets each editor call changed() on this panel when its text or its menu
    // alters the document.
    LyricsTextEditor->setOwner (this);
    TextEditor1->setOwner (this);
    TextEditor2->setOwner (this);
    TextEditor3->setOwner (this);

    rulecombobox->addItem ("4 4 4 4", 1);
    rulecombobox->addItem ("4 5 4 5", 2);
    // The first rule is chosen with an asynchronous notification, so comboBoxChanged runs from the
    // message loop after the constructor has finished, not during it.
    rulecombobox->setSelectedItemIndex (0, juce::sendNotificationAsync);

    // The list box gets a handler that ignores clicks, with this panel as its context.
    lyrichistorylistbox->clickCallback = doNothingOnClick;
    lyrichistorylistbox->clickContext = this;

    // Cleared last, after every control is built, so a new panel starts as an unchanged document
    // without a file of its own.
    setChangedFlag (false);
    hasOwnFile = false;
}

sennicComponent::~sennicComponent()
{
    // Each control is deleted here, in this order, while the panel is still whole. Left alone,
    // unique_ptr members would be destroyed after this body, in the reverse of their declaration
    // order.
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

    // The icon is not a child, so it is drawn here rather than laid out. At 825 by 500, the
    // fractions put its box at about (268, 29), 52 wide and 39 high, since proportionOfWidth and
    // proportionOfHeight round.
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
    // Every child of the panel must appear in this table. The loop below scales each child from
    // its current bounds, so a child left out would be scaled again on every resize.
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

    // Each control is reset to its design bounds first, so the scaling starts from the design
    // every time instead of compounding on the previous size.
    for (auto& [control, b] : layout)
        control->setBounds (b.x, b.y, b.w, b.h);

    const auto width = getWidth();
    const auto height = getHeight();

    // With a zero width or height the controls keep their design bounds, so none is shrunk to
    // nothing.
    if (width == 0 || height == 0)
        return;

    // Width and height are scaled separately, so the design stretches unevenly when needed. At
    // 1650 by 1000 both factors are 2, and the Create Cut-Up button at 272, 80, 160, 32 becomes
    // 544, 160, 320, 64.
    const double sx = width / designWidth;
    const double sy = height / designHeight;

    for (auto* child : getChildren())
    {
        const auto b = child->getBounds();
        // The casts truncate: at a width of 1000, sx is about 1.2121, so a width of 160 becomes
        // 193, not 194.
        child->setBounds ((int) (b.getX() * sx), (int) (b.getY() * sy),
                          (int) (b.getWidth() * sx), (int) (b.getHeight() * sy));
    }
}

//==============================================================================
void sennicComponent::buttonClicked (juce::Button*)
{
}

void sennicComponent::comboBoxChanged (juce::ComboBox*)
{
}

// The constructor does not call this. Until it is called, the searchable editors'
// textEditorTextChanged never runs, so typing alone does not reach changed().
void sennicComponent::attachEditorListeners()
{
    attachTextListener (LyricsTextEditor.get());
    attachTextListener (TextEditor1.get());
    attachTextListener (TextEditor2.get());
    attachTextListener (TextEditor3.get());
}

void sennicComponent::applyRule (const juce::String&)
{
}

void sennicComponent::setRuleFromText (const juce::String&)
{
}

void sennicComponent::storeCutUp (bool, bool)
{
}

void sennicComponent::editSelectedSection()
{
}

void sennicComponent::exportSections()
{
}
