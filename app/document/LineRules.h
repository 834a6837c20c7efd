#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

//==============================================================================
/*
    Line rules: texts of numbers, one per cut-up line, each the number of words of
    that line ("4 4 4 4").
*/

/** The most lines a rule may have, and the most words a line may have. */
enum
{
    maxRuleLines = 50,
    maxRuleWords = 20
};

/** The most characters the rule box takes. The longest rule of 50 numbers of 1 to 20
    takes 149 ("20 20 ... 20"), 198 with a comma between numbers, 247 with a comma and
    two spaces: every rule with extra spaces, commas or line breaks between its numbers
    fits. */
enum
{
    longestRuleText = 500
};

//==============================================================================
/**
    The rule box: an editable combo box whose text editor takes at most longestRuleText
    characters. A paste that would make its text longer is not taken and a box says why,
    as it does when the clipboard gives no text for a reason (ClipboardRead); a typed key
    past that length is not taken.
*/
class RuleComboBox  : public juce::ComboBox,
                      private juce::Label::Listener
{
public:
    /** An empty box with the given component name. */
    explicit RuleComboBox (const juce::String& componentName = {});

    ~RuleComboBox() override;

    /** Makes the box's new text label (JUCE makes one at every change of look) limit its editor. */
    void lookAndFeelChanged() override;

private:
    struct LengthLimit  : public juce::TextEditor::InputFilter
    {
        juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override;
    };

    LengthLimit lengthLimit;

    /** Ctrl+V and Shift+Insert in the box's editor, before the editor's own paste: a text
        the clipboard gives up brings a box that says why. */
    struct PasteKeys  : public juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    };

    PasteKeys pasteKeys;

    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor& editor) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuleComboBox)
};

//==============================================================================
/** True when the text holds 1 to 50 numbers of 1 to 20 each. A number is a run of
    letters and digits; its value is its leading ASCII digits (0 when it starts with a
    letter). */
bool isValidLineRule (const juce::String& rule);

/** Selects every item whose text equals the text (the last one wins); when the box
    holds fewer than 2 items or none is equal, adds the text as a new item and selects
    it. Selections are made with a change message. */
void selectOrAddComboItem (juce::ComboBox* box, juce::String text);

/** Does what selectOrAddComboItem does for each text in turn, leaving the same items,
    ids, order and selection, with one change message when any selection changed; in
    time linear in the number of items and texts. */
void selectOrAddComboItems (juce::ComboBox& box, const juce::StringArray& texts);

/** The rule box's Delete: when the box holds 2 or more items, removes the selected
    one (none when the text shown is not the selected item's), numbers the staying items
    anew from one above the highest staying id (at least 1), keeping their order, and
    selects the item at the removed one's index (the last item when it was the last),
    with a change message. In time linear in the number of items. */
void deleteSelectedComboItem (juce::ComboBox& box);

/** One item of a combo box. */
struct ComboItem
{
    juce::String text;
    int id;
};

/** The box's items in order, read in one walk over its menu. (ComboBox::getItemText and
    getItemId walk the menu from its start on every call: reading every item through
    them takes time that grows with the square of their number.) */
std::vector<ComboItem> getComboItems (const juce::ComboBox& box);

/** Replaces typographic dashes, quotes and the ellipsis by plain characters. */
void normaliseTypography (juce::String& text);
