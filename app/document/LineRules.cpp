#include "document/LineRules.h"
#include "document/ClipboardRead.h"
#include "document/PasteChecks.h"
#include "outside/EventLog.h"

#include <unordered_map>

//==============================================================================
bool isValidLineRule (const juce::String& rule)
{
    int numbers = 0;
    auto p = rule.getCharPointer();

    while (! p.isEmpty())
    {
        if (! juce::CharacterFunctions::isLetterOrDigit (*p))
        {
            ++p;
            continue;
        }

        // One number: its value is its leading ASCII digits; the rest of the run is skipped.
        juce::int64 value = 0;
        bool tooLarge = false;

        while (! p.isEmpty() && *p >= '0' && *p <= '9')
        {
            value = value * 10 + (*p - '0');
            tooLarge = tooLarge || value > 0x7fffffff;
            if (tooLarge)
                value = 0x80000000LL;
            ++p;
        }

        while (! p.isEmpty() && juce::CharacterFunctions::isLetterOrDigit (*p))
            ++p;

        if (tooLarge || value < 1 || value > maxRuleWords)
            return false;

        if (++numbers > maxRuleLines)
            return false;
    }

    return numbers >= 1;
}

std::vector<ComboItem> getComboItems (const juce::ComboBox& box)
{
    std::vector<ComboItem> items;

    // As the box counts them: every entry with an id, in sub-menus too.
    for (juce::PopupMenu::MenuItemIterator i (*box.getRootMenu(), true); i.next();)
    {
        const auto& item = i.getItem();

        if (item.itemID != 0)
            items.push_back ({ item.text, item.itemID });
    }

    return items;
}

void selectOrAddComboItem (juce::ComboBox* box, juce::String text)
{
    selectOrAddComboItems (*box, juce::StringArray (text));
}

void selectOrAddComboItems (juce::ComboBox& box, const juce::StringArray& texts)
{
    // The texts are worked through on a copy of the items, with the indices of each text
    // and the first index of each id at hand. The box's selection is followed as JUCE's
    // ComboBox::setSelectedId tests it: by the id last selected and the text shown.
    auto items = getComboItems (box);
    std::unordered_map<juce::String, std::vector<size_t>> indicesOfText;
    std::unordered_map<int, size_t> firstIndexOfId;
    int highestId = 0;

    const auto remember = [&] (size_t index)
    {
        indicesOfText[items[index].text].push_back (index);
        firstIndexOfId.emplace (items[index].id, index);
        highestId = juce::jmax (highestId, items[index].id);
    };

    for (size_t i = 0; i < items.size(); ++i)
        remember (i);

    int selectedId = (int) box.getSelectedIdAsValue().getValue();
    auto shownText = box.getText();
    bool selectionChanged = false;

    const auto select = [&] (int id)
    {
        const auto first = firstIndexOfId.find (id);
        const auto text = first != firstIndexOfId.end() ? items[first->second].text : juce::String();

        if (selectedId != id || shownText != text)
        {
            selectedId = id;
            shownText = text;
            selectionChanged = true;
        }
    };

    const auto itemsBefore = items.size();

    for (auto& text : texts)
    {
        if (items.size() >= 2)
        {
            const auto equal = indicesOfText.find (text);

            if (equal != indicesOfText.end())
            {
                for (auto index : equal->second)
                    select (items[index].id);

                continue;
            }
        }

        const int id = items.size() >= 2 ? highestId + 1 : 1;

        // ComboBox::addItem leaves an empty text out, but the id is selected all the same.
        if (text.isNotEmpty())
        {
            items.push_back ({ text, id });
            remember (items.size() - 1);
        }

        select (id);
    }

    for (auto i = itemsBefore; i < items.size(); ++i)
        box.addItem (items[i].text, items[i].id);

    // Selections made one after the other leave the last one and a single change
    // message behind; so does this, also when the last one returned to the first.
    if (selectionChanged)
    {
        box.setSelectedId (0, juce::dontSendNotification);
        box.setSelectedId (selectedId, juce::sendNotificationAsync);
    }
}

void deleteSelectedComboItem (juce::ComboBox& box)
{
    // The items are read in one walk; reading them by index would walk the box's menu
    // from its start for every item.
    const auto items = getComboItems (box);
    const auto n = (int) items.size();

    if (n < 2)
        return;

    const int selected = box.getSelectedItemIndex();
    int highestId = 1;

    for (int i = 0; i < n; ++i)
        if (i != selected)
            highestId = juce::jmax (highestId, items[(size_t) i].id);

    box.clear (juce::dontSendNotification);

    int nextId = highestId;

    for (int i = 0; i < n; ++i)
        if (i != selected)
            box.addItem (items[(size_t) i].text, ++nextId);

    box.setSelectedItemIndex (juce::jmin (selected, n - 2), juce::sendNotificationAsync);
}

void normaliseTypography (juce::String& text)
{
    static const struct { juce::juce_wchar from; const char* to; } replacements[] =
    {
        { 0x2013, "-" },
        { 0x2014, "-" },
        { 0x2018, "'" },
        { 0x2019, "'" },
        { 0x201c, "\"" },
        { 0x201d, "\"" },
        { 0x2026, "..." },
    };

    for (auto& r : replacements)
        text = text.replace (juce::String::charToString (r.from), r.to);
}

//==============================================================================
RuleComboBox::RuleComboBox (const juce::String& componentName)
    : juce::ComboBox (componentName)
{
    lookAndFeelChanged();
}

RuleComboBox::~RuleComboBox() = default;

void RuleComboBox::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();

    // (a listener already added stays added once)
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->addListener (this);
}

void RuleComboBox::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setInputFilter (&lengthLimit, false);
    editor.addKeyListener (&pasteKeys);
}

namespace
{
    /** The length of the editor's text once the text has replaced its selection. */
    int lengthAfterInsert (juce::TextEditor& editor, const juce::String& text)
    {
        return editor.getTotalNumChars() - editor.getHighlightedRegion().getLength() + text.length();
    }

    /** What the rule box takes, for the boxes that refuse a paste. */
    juce::String whatTheRuleBoxTakes()
    {
        return "the rule box takes (" + juce::String ((int) longestRuleText) + " characters; a line rule is at most "
                 + juce::String ((int) maxRuleLines) + " numbers of 1 to " + juce::String ((int) maxRuleWords) + ").";
    }
}

bool RuleComboBox::PasteKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* editor = dynamic_cast<juce::TextEditor*> (origin);
    if (editor == nullptr || ! isPasteKey (key) || editor->isReadOnly())
        return false;

    EventLog::add ("paste", "rule box");
    const auto read = ClipboardRead::read();

    if (read.outcome != ClipboardRead::Outcome::read)
    {
        showPasteRefusedBox (ClipboardRead::whyNothing (read.outcome, whatTheRuleBoxTakes()));
        return true;
    }

    // (the length limit refuses a text too long, with its box)
    const auto taken = read.text.isEmpty() || lengthAfterInsert (*editor, read.text) <= longestRuleText;

    if (read.text.isNotEmpty())
        editor->insertTextAtCaret (read.text);

    if (taken)
        EventLog::add ("paste taken", juce::String (read.text.length()));

    return true;
}

juce::String RuleComboBox::LengthLimit::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    if (lengthAfterInsert (editor, newInput) <= longestRuleText)
        return newInput;

    // a single character is a typed key: it is simply not taken
    if (newInput.length() > 1)
    {
        const auto limit = whatTheRuleBoxTakes();
        const auto size = juce::String (newInput.length()) + " characters of text";

        showPasteRefusedBox (newInput.length() > longestRuleText
                               ? "The clipboard holds " + size + ", more than " + limit
                               : "The clipboard holds " + size + ": with the rule already in the box, "
                                   "that is more than " + limit);
    }

    // JUCE removes the selection whatever the filter gives: it is given back
    return editor.getHighlightedText();
}
