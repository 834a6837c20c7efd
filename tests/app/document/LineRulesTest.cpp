/*
 * Tests for the line-rule helpers: which rule texts count as valid, the replacement of typographic
 * characters, and the combo-box functions that add, list and delete stored rules. The box tests
 * compare each function with a reference here that walks the items by index: selectOrAddOneByOne
 * for adding and deleteOneByOne for deleting. addRulesTo runs one function on a freshly built box
 * and snapshots the result as a BoxState, so two runs can be compared field by field. That
 * includes how many change messages reached a listener, which is why pending messages are
 * delivered both before the listener is attached and before it is removed.
 */
#include <gtest/gtest.h>

#include "document/LineRules.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

namespace
{
    /** The rule box's way of adding one stored rule as it was first written: a walk over
        the items by index for every rule. What selectOrAddComboItems leaves must not
        differ from what this leaves in turn for each rule. */
    void selectOrAddOneByOne (juce::ComboBox& box, const juce::String& text)
    {
        // A box with fewer than two items is never searched, so the text is added even when it
        // equals the only item. For example, with one item "4 4" of id 5, adding "4 4" leaves
        // highestId at 0 and gives a second item with id 1.
        const int n = box.getNumItems();
        int highestId = 0;

        if (n >= 2)
        {
            bool found = false;

            // The walk does not stop at a match: each equal item is selected in turn, so the last
            // one ends up selected.
            for (int i = 0; i < n; ++i)
            {
                highestId = juce::jmax (highestId, box.getItemId (i));

                if (box.getItemText (i) == text)
                {
                    box.setSelectedItemIndex (i, juce::sendNotificationAsync);
                    found = true;
                }
            }

            if (found)
                return;
        }

        // With no match, the new id is one above the highest id seen. For example, ids 5 and 1
        // give 6, and a box of fewer than two items gives 1.
        box.addItem (text, highestId + 1);
        box.setSelectedId (highestId + 1, juce::sendNotificationAsync);
    }

    /** The rule box's Delete as it was first written: every item read by its index. What
        deleteSelectedComboItem leaves must not differ from what this leaves. */
    void deleteOneByOne (juce::ComboBox& box)
    {
        // Fewer than two items means nothing is deleted, so this never empties a box.
        const int n = box.getNumItems();
        if (n < 2)
            return;

        const int selected = box.getSelectedItemIndex();
        juce::StringArray staying;
        // Starting at 1 keeps every new id at 2 or more even when all ids are below one. For
        // example, ids -4 and -9 with index 0 deleted re-add "b" with id 2.
        int highestId = 1;

        for (int i = 0; i < n; ++i)
        {
            if (i == selected)
                continue;

            staying.add (box.getItemText (i));
            highestId = juce::jmax (highestId, box.getItemId (i));
        }

        // The box is rebuilt rather than one item removed, and every staying item gets a fresh id
        // above all the old ones. For example, the defaults with ids 1 and 2, with index 0
        // deleted, leave "4 5 4 5" with id 3.
        box.clear (juce::dontSendNotification);

        for (int i = 0; i < staying.size(); ++i)
            box.addItem (staying[i], highestId + 1 + i);

        // The same index is selected again, clamped to the new last index n - 2. With nothing
        // selected, selected is -1 and jmin passes -1 on.
        box.setSelectedItemIndex (juce::jmin (selected, n - 2), juce::sendNotificationAsync);
    }

    /** Counts a box's change messages. */
    struct ChangeCounter  : public juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override   { ++count; }
        int count = 0;
    };

    /** Delivers every message posted so far: the message loop runs until a message
        posted now, behind them, has arrived. */
    void deliverPostedMessages()
    {
        // The flag is held by a shared_ptr so that the posted lambda keeps it alive. The loop runs
        // in 5 ms slices until this message, queued behind all earlier ones, has run.
        auto arrived = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([arrived] { *arrived = true; });

        while (! *arrived)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Everything about a box that adding rules may change. */
    struct BoxState
    {
        // Each item's text and id, in the box's index order.
        std::vector<std::pair<juce::String, int>> items;
        int selectedId;
        // Read through the box's Value object, so that the comparison also covers what that Value
        // reports.
        int valueId;
        int selectedIndex;
        juce::String text;
        // The change messages the listener received between the two deliveries in addRulesTo.
        int changeMessages;

        bool operator== (const BoxState& o) const
        {
            return items == o.items && selectedId == o.selectedId && valueId == o.valueId
                && selectedIndex == o.selectedIndex && text == o.text && changeMessages == o.changeMessages;
        }
    };

    // Lets gtest print a BoxState when EXPECT_EQ fails, with each item shown as [text|id].
    std::ostream& operator<< (std::ostream& out, const BoxState& s)
    {
        out << "items";
        for (auto& item : s.items)
            out << " [" << item.first << "|" << item.second << "]";
        return out << ", selected id " << s.selectedId << ", value " << s.valueId << ", index " << s.selectedIndex
                   << ", text '" << s.text << "', change messages " << s.changeMessages;
    }

    /** A box with the items, the selection and any typed text, whose pending messages
        are already delivered; the rules added (or removed) by the function; the state it
        is left in once the messages that this posted have arrived. */
    template <typename AddRules>
    BoxState addRulesTo (const std::vector<std::pair<juce::String, int>>& items, int selectIndex,
                         const juce::String& typed, AddRules&& addRules, bool editable = true)
    {
        juce::ComboBox box;
        // The deletion test runs every case with editable text both on and off.
        box.setEditableText (editable);

        for (auto& item : items)
            box.addItem (item.first, item.second);

        // A selectIndex of -1 leaves nothing selected.
        if (selectIndex >= 0)
            box.setSelectedItemIndex (selectIndex, juce::dontSendNotification);

        // Text shown in the box without selecting an item; an empty string means nothing was
        // typed.
        if (typed.isNotEmpty())
            box.setText (typed, juce::dontSendNotification);

        ChangeCounter counter;
        // Any messages left over from building the box are delivered before the listener is
        // attached, so they are not counted.
        deliverPostedMessages();
        box.addListener (&counter);

        addRules (box);
        // Messages posted by addRules must reach the counter before it is removed, or
        // changeMessages would miss them.
        deliverPostedMessages();
        box.removeListener (&counter);

        BoxState state;
        for (int i = 0; i < box.getNumItems(); ++i)
            state.items.emplace_back (box.getItemText (i), box.getItemId (i));

        state.selectedId = box.getSelectedId();
        state.valueId = (int) box.getSelectedIdAsValue().getValue();
        state.selectedIndex = box.getSelectedItemIndex();
        state.text = box.getText();
        state.changeMessages = counter.count;
        return state;
    }
    // Joins count copies of number with the separator. For example, repeated ("20", 3) gives "20
    // 20 20".
    juce::String repeated (const char* number, int count, const char* separator = " ")
    {
        juce::StringArray parts;
        for (int i = 0; i < count; ++i)
            parts.add (number);
        return parts.joinIntoString (separator);
    }
}

//==============================================================================
TEST (LineRules, ValidityFollowsTheRuleBoxTest)
{
    // Read together, these cases pin the rule box's reading: each number must fall from 1 to 20,
    // there must be at least one number, and anything other than digits separates numbers.
    const struct { juce::String rule; bool valid; } cases[] =
    {
        { "4 4 4 4", true },
        { "3,5 7", true },          // three numbers
        { "4  4", true },
        { "4a 5", true },           // value of "4a" is 4
        { "a4 5", false },          // value 0
        { "8", true },
        { "21", false },
        { "0", false },
        { "", false },
        { "   ", false },
        { ", ; -", false },
        { "20 1", true },
        { "99999999999999999999", false },
        { "-5", true },             // the minus sign separates; 5 remains
    };

    for (auto& c : cases)
        EXPECT_EQ (isValidLineRule (c.rule), c.valid) << c.rule;

    // Fifty numbers at the top of the range pass, and a fifty-first number fails even though each
    // one alone is valid.
    EXPECT_TRUE (isValidLineRule (repeated ("20", 50)));
    EXPECT_FALSE (isValidLineRule (repeated ("1", 51)));
    EXPECT_TRUE (isValidLineRule (repeated ("1", 50, "  ")));   // 50 numbers, though 99 tokens
}

TEST (LineRules, NormaliseTypographyReplacesEveryListedCharacter)
{
    // Each listed character in the input must become the plain form seen in the expected text,
    // while the last word keeps its non-ASCII letter unchanged.
    juce::String text (juce::CharPointer_UTF8 ("a\xe2\x80\x93" "b\xe2\x80\x94" "c \xe2\x80\x98q\xe2\x80\x99 \xe2\x80\x9c" "d\xe2\x80\x9d e\xe2\x80\xa6 caf\xc3\xa9"));
    normaliseTypography (text);
    EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 ("a-b-c 'q' \"d\" e... caf\xc3\xa9")));

    // A text without any listed character must come out unchanged.
    juce::String plain ("nothing to do");
    normaliseTypography (plain);
    EXPECT_EQ (plain, "nothing to do");
}

TEST (LineRules, SelectOrAddComboItem)
{
    // The steps run on one box in order, and each step depends on the items the one before left
    // behind.
    juce::ComboBox box;

    // A box with one item: the text is added with id 1 even when it equals that item.
    box.addItem ("4 4", 5);
    selectOrAddComboItem (&box, "4 4");
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemId (1), 1);
    EXPECT_EQ (box.getItemText (1), "4 4");

    // Two or more items: an equal item is selected (the last of several), nothing added.
    selectOrAddComboItem (&box, "4 4");
    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getSelectedItemIndex(), 1);

    // No equal item: added with one more than the highest id, and selected.
    selectOrAddComboItem (&box, "3 5");
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemId (2), 6);
    EXPECT_EQ (box.getSelectedId(), 6);
    EXPECT_EQ (box.getText(), "3 5");
}

TEST (LineRules, ADocumentsRulesAreAddedAsOneByOneInOnePass)
{
    using Items = std::vector<std::pair<juce::String, int>>;
    const Items defaults { { "4 4 4 4", 1 }, { "4 5 4 5", 2 } };

    // Rule i is (i % 20 + 1) then (i / 20 + 1). For example, i = 1 gives "2 1", i = 20 gives "1
    // 2", and i = 50 gives "11 3". All fifty differ, so the reversed copy then meets each one as a
    // duplicate.
    juce::StringArray fifty, fiftyReversed;
    for (int i = 1; i <= 50; ++i)
    {
        fifty.add (juce::String (i % 20 + 1) + " " + juce::String (i / 20 + 1));
        // Inserting at the front builds the same fifty rules in reverse order.
        fiftyReversed.insert (0, fifty[i - 1]);
    }

    juce::StringArray fiftyTwice (fifty);
    fiftyTwice.addArray (fiftyReversed);

    const struct
    {
        const char* name;
        Items items;
        int selectIndex;
        juce::String typed;
        juce::StringArray rules;
    } cases[] =
    {
        { "no rules",                           defaults, 0, {}, {} },
        { "the default rules",                  defaults, 0, {}, { "4 4 4 4", "4 5 4 5" } },
        { "the default rules reordered",        defaults, 0, {}, { "4 5 4 5", "4 4 4 4" } },
        { "the first default again",            defaults, 0, {}, { "4 4 4 4" } },
        { "new rules and a return to the first", defaults, 0, {}, { "5 5", "4 4 4 4" } },
        { "duplicates",                         defaults, 0, {}, { "3 3", "3 3", "5 5", "3 3", "5 5" } },
        { "many, then reordered",               defaults, 0, {}, fiftyTwice },
        { "an empty box",                       {}, -1, {}, { "a", "a", "b" } },
        { "an empty box, a return",             {}, -1, {}, { "a", "b", "a", "c" } },
        { "one item",                           { { "x", 5 } }, 0, {}, { "x", "x", "y" } },
        { "one item, nothing selected",         { { "x", 5 } }, -1, {}, { "y", "z" } },
        { "equal items, the last wins",         { { "a", 3 }, { "b", 4 }, { "a", 7 } }, 1, {}, { "a" } },
        { "equal ids",                          { { "a", 1 }, { "b", 1 } }, 0, {}, { "b", "c" } },
        { "ids with gaps",                      { { "p", 10 }, { "q", 3 } }, 1, {}, { "r", "q", "s" } },
        { "a typed rule shown",                 defaults, 0, "9 9", { "4 4 4 4" } },
        { "a typed rule, then new ones",        defaults, -1, "9 9", { "9 9", "8" } },
        { "empty texts",                        defaults, 0, {}, { "", "4 5 4 5", "" } },
        { "only an empty text",                 defaults, 0, {}, { "" } },
        { "case and spaces count",              defaults, 0, {}, { "4 4 4 4 ", "4 4 4 4", "4  4 4 4" } },
    };

    for (auto& c : cases)
    {
        // The reference: one walk over the items for every rule.
        const auto oneByOne = addRulesTo (c.items, c.selectIndex, c.typed, [&] (juce::ComboBox& box)
        {
            for (auto& rule : c.rules)
                selectOrAddOneByOne (box, rule);
        });

        // The same rules handed over at once; the resulting state, including the count of change
        // messages, must match the reference.
        const auto inOnePass = addRulesTo (c.items, c.selectIndex, c.typed, [&] (juce::ComboBox& box)
        {
            selectOrAddComboItems (box, c.rules);
        });

        EXPECT_EQ (inOnePass, oneByOne) << c.name;

        // One rule at a time through the single-rule function leaves the same too.
        const auto single = addRulesTo (c.items, c.selectIndex, c.typed, [&] (juce::ComboBox& box)
        {
            // The single-rule function, called once per rule, must give that same state too.
            for (auto& rule : c.rules)
                selectOrAddComboItem (&box, rule);
        });

        EXPECT_EQ (single, oneByOne) << c.name;
    }
}

// Separators, a heading, and two items with equal texts but different ids are all present, so the
// result must match the box index by index whatever those entries add to its count.
TEST (LineRules, GetComboItemsReadsEveryItemInOrder)
{
    juce::ComboBox box;
    box.addItem ("4 4 4 4", 1);
    box.addSeparator();
    box.addSectionHeading ("more");
    box.addItem ("3 3", 9);
    box.addItem ("3 3", 2);

    const auto items = getComboItems (box);
    ASSERT_EQ ((int) items.size(), box.getNumItems());

    for (int i = 0; i < box.getNumItems(); ++i)
    {
        EXPECT_EQ (items[(size_t) i].text, box.getItemText (i));
        EXPECT_EQ (items[(size_t) i].id, box.getItemId (i));
    }

    // A temporary box with no items gives an empty list.
    EXPECT_TRUE (getComboItems (juce::ComboBox()).empty());
}

TEST (LineRules, DeleteLeavesWhatDeletingItemByItemLeft)
{
    using Items = std::vector<std::pair<juce::String, int>>;
    const Items defaults { { "4 4 4 4", 1 }, { "4 5 4 5", 2 } };

    Items many;
    // Sixty items with distinct texts and ids 7, 10, … 184, so the ids have gaps and none is 1 or
    // 2.
    for (int i = 0; i < 60; ++i)
        many.emplace_back (juce::String (i % 20 + 1) + " " + juce::String (i / 20 + 1), 3 * i + 7);

    const struct
    {
        const char* name;
        Items items;
        int selectIndex;
        juce::String typed;
    } cases[] =
    {
        { "the first default selected",        defaults, 0, {} },
        { "the second default selected",       defaults, 1, {} },
        { "nothing selected",                  defaults, -1, {} },
        { "a typed rule shown",                defaults, 0, "9 9" },
        { "a typed rule equal to an item",     defaults, -1, "4 5 4 5" },
        { "an empty box",                      {}, -1, {} },
        { "one item",                          { { "x", 5 } }, 0, {} },
        { "three, the middle selected",        { { "a", 1 }, { "b", 2 }, { "c", 3 } }, 1, {} },
        { "three, the last selected",          { { "a", 1 }, { "b", 2 }, { "c", 3 } }, 2, {} },
        { "the highest id removed",            { { "a", 4 }, { "b", 9 }, { "c", 2 } }, 1, {} },
        { "ids below one",                     { { "a", -4 }, { "b", -9 } }, 0, {} },
        { "equal texts, the second selected",  { { "a", 3 }, { "b", 4 }, { "a", 7 } }, 2, {} },
        { "equal ids",                         { { "a", 2 }, { "b", 2 }, { "c", 5 } }, 1, {} },
        { "many, the first selected",          many, 0, {} },
        { "many, one in the middle selected",  many, 31, {} },
        { "many, the last selected",           many, 59, {} },
        { "many, nothing selected",            many, -1, {} },
    };

    for (auto& c : cases)
    {
        // Each case runs with editable text both on and off, and SCOPED_TRACE names both the case
        // and the mode.
        for (bool editable : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (editable ? ", editable" : ", not editable"));

            const auto itemByItem = addRulesTo (c.items, c.selectIndex, c.typed, deleteOneByOne, editable);
            const auto inOneWalk = addRulesTo (c.items, c.selectIndex, c.typed,
                                               [] (juce::ComboBox& box) { deleteSelectedComboItem (box); }, editable);

            EXPECT_EQ (inOneWalk, itemByItem);

            // Twice in a row, as a writer clicking Delete again.
            const auto twice = [] (auto&& remove)
            {
                // A second delete works on the box the first one rebuilt, with its new ids and
                // clamped selection.
                return [remove] (juce::ComboBox& box) { remove (box); remove (box); };
            };

            EXPECT_EQ (addRulesTo (c.items, c.selectIndex, c.typed, twice ([] (juce::ComboBox& b) { deleteSelectedComboItem (b); }), editable),
                       addRulesTo (c.items, c.selectIndex, c.typed, twice ([] (juce::ComboBox& b) { deleteOneByOne (b); }), editable));
        }
    }

    // The defaults as a document starts with them: deleting the selected "4 4 4 4" leaves
    // "4 5 4 5" with id 3, selected.
    const auto fromDefaults = addRulesTo (defaults, 0, {}, [] (juce::ComboBox& box) { deleteSelectedComboItem (box); });
    // The rebuilt box holds a single item whose id is one above the old highest id of 2.
    EXPECT_EQ (fromDefaults.items, (Items { { "4 5 4 5", 3 } }));
    EXPECT_EQ (fromDefaults.selectedId, 3);
    EXPECT_EQ (fromDefaults.text, "4 5 4 5");
    // Exactly one change message reaches the listener for the whole deletion.
    EXPECT_EQ (fromDefaults.changeMessages, 1);
}
