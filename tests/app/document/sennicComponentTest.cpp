/*
 * Exercises the document component through its public members. It covers the layout and look of
 * its 21 children, the rule box that shapes the engine's word grid, creating cut-ups and reading
 * them back from the lyrics pane, the sections list and its buttons, and the saved-changes flag.
 * Each test creates ScriptedDialogs before any component, and the tests read its record of shown
 * dialogs and feed it scripted answers. Many effects are reported on later turns of the message
 * loop. The helpers therefore pump the loop for a fixed time before checking, and a check made
 * before pumping asserts that something has not happened yet.
 */
#include <gtest/gtest.h>

#include "support/NewDocument.h"

#include "document/sennicComponent.h"
#include "support/ScriptedDialogs.h"

#include "DvStringJuce.h"

namespace
{
    // Runs the message loop for a fixed time so that async notifications, such as the rule box's
    // change reports, are delivered before the next check; too short a wait lets a check run
    // before the report arrives.
    void pump (int ms = 60)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // Reads the system clipboard, which is shared with the rest of the desktop; tests that expect
    // it to be left alone first put a known value there.
    juce::String clipboard()
    {
        return juce::SystemClipboard::getTextFromClipboard();
    }


    /** Types a rule into the rule box as the writer would, and lets the box's messages arrive. */
    void typeRule (sennicComponent& doc, const juce::String& rule)
    {
        // Asynchronous notification mirrors typing: the box reports the change on a later turn,
        // hence the longer pump that follows.
        doc.rulecombobox->setText (rule, juce::sendNotificationAsync);
        pump (120);
    }

    /** Gives a component of a window on the screen the keyboard focus, waiting for the
        X server to map the window first; false when it never came. */
    bool pumpUntilFocused (juce::Component& c)
    {
        // Polls up to 200 times at 20 ms each, about four seconds, grabbing focus again each time
        // because the window may not yet be mapped when an earlier grab was made.
        for (int i = 0; i < 200 && ! c.hasKeyboardFocus (false); ++i)
        {
            c.grabKeyboardFocus();
            pump (20);
        }

        return c.hasKeyboardFocus (false);
    }

    // Writes the grid's shape as each line's word count joined by spaces, e.g. two four-word lines
    // give "4 4"; rules use the same form, so a rule and a shape compare directly.
    juce::String gridShape (sennicComponent& doc)
    {
        auto& grid = doc.engine.grid;
        juce::StringArray counts;
        for (int i = 0; i < grid.getLineCount(); ++i)
            counts.add (juce::String (grid.getWordCount (i)));
        return counts.joinIntoString (" ");
    }

    // Lists each item as text#id, so one string comparison checks both the order and the ids, e.g.
    // "4 4 4 4#1,4 5 4 5#2".
    juce::String boxItems (juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i) + "#" + juce::String (box.getItemId (i)));
        return items.joinIntoString (",");
    }

    // Sets the engine's text directly, skipping the idea panes, then has the pane show it as a
    // cut-up, so the grid takes the text's own line shape.
    void loadCutUp (sennicComponent& doc, const char* text)
    {
        doc.engine.setText (DvString (text));
        doc.LyricsTextEditor->showCutUp();
    }

    void click (sennicComponent& doc, juce::Button* button)
    {
        // Calls the handler directly instead of simulating a press, then pumps so any async
        // follow-up lands before the test checks.
        doc.buttonClicked (button);
        pump();
    }
}

//==============================================================================
TEST (DocumentComponent, ControlsAreBuiltAsTheTableSays)
{
    // Created before the component so that any dialog the component raises while it is built is
    // already captured.
    ScriptedDialogs dialogs;
    sennicComponent doc;

    struct Row
    {
        juce::Component* control;
        const char* name;
        const char* text;
        const char* tooltip;
        int focusOrder;
        juce::Rectangle<int> bounds;
    };

    // Rows are listed in child order, and the loop compares each row with the child at the same
    // index, so reordering either the table or the component's children fails the test.
    const Row rows[] =
    {
        { doc.ideasGroup.get(), "new group", "1. Ideas", "", 0, { 8, 8, 248, 480 } },
        { doc.cutUpsGroup.get(), "new group", "2. Cut-Ups", "", 0, { 264, 8, 552, 240 } },
        { doc.sectionsGroup.get(), "new group", "3. Sections", "", 0, { 264, 259, 552, 229 } },
        { doc.createCutUpButton.get(), "", "Create Cut-Up --->", "Use your Idea Text to generate a Cut-Up!", 4, { 272, 80, 160, 32 } },
        { doc.lineRuleLabel.get(), "new label", "Line Rule: type, edit or select:", "Use this Rule to create your Cut-Up... add your own Rules by editing the text!", 0, { 280, 168, 96, 40 } },
        { doc.ideaTextLabel.get(), "new label", "Put your Idea text here...", "Type or paste your Idea Text into any of these windows:", 0, { 24, 16, 168, 40 } },
        { doc.lyrichistorylistbox.get(), "lyrichistorylistbox", nullptr, "", 6, { 312, 328, 488, 144 } },
        { doc.replaceButton.get(), "", "Replace", "Replace current list item with your Cut-Up!", 8, { 520, 291, 56, 24 } },
        { doc.sectionsLabel.get(), "new label", "Add your created Cut-Ups here!", "Copy your Cut-Up from above; select Replace to replace current entry or Add to put at end. Press Edit to re-edit current item!", 0, { 312, 283, 120, 40 } },
        { doc.deleteButton.get(), "", "Delete", "Delete current entry from the list!", 10, { 664, 291, 64, 24 } },
        { doc.deleteAllButton.get(), "", "Delete All", "Delete all entries from the list!", 11, { 736, 291, 64, 24 } },
        { doc.LyricsTextEditor.get(), "LyricsTextEditor", nullptr, "", 4, { 448, 24, 352, 176 } },
        { doc.TextEditor1.get(), "TextEditor1", nullptr, "", 1, { 24, 48, 216, 136 } },
        { doc.TextEditor2.get(), "TextEditor2", nullptr, "", 2, { 24, 192, 216, 136 } },
        { doc.TextEditor3.get(), "TextEditor3", nullptr, "", 3, { 24, 336, 216, 136 } },
        { doc.moveUpButton.get(), "", "^", "Move list item Up", 12, { 280, 336, 24, 24 } },
        { doc.moveDownButton.get(), "", "v", "Move list item down", 13, { 280, 448, 24, 24 } },
        { doc.deleteRuleButton.get(), "new button", "Delete", "Delete current Rule!", 15, { 376, 176, 56, 24 } },
        { doc.rulecombobox.get(), "rulecombobox", nullptr, "Select or edit your current Rule", 14, { 280, 210, 521, 24 } },
        { doc.addButton.get(), "", "Add", "Add Cut-Up to end of the list!", 7, { 456, 291, 56, 24 } },
        { doc.editButton.get(), "", "Edit", "Edit current list item in the Cut-Up editor!", 9, { 592, 291, 56, 24 } },
    };

    // The size 825 by 500 is the design size from which the layout test's scaled bounds are
    // computed.
    ASSERT_EQ (doc.getNumChildComponents(), 21);
    EXPECT_EQ (doc.getWidth(), 825);
    EXPECT_EQ (doc.getHeight(), 500);

    for (int i = 0; i < 21; ++i)
    {
        auto& r = rows[i];
        SCOPED_TRACE (r.name + juce::String (" ") + juce::String (i));
        EXPECT_EQ (doc.getChildComponent (i), r.control);
        EXPECT_TRUE (r.control->isVisible());
        EXPECT_EQ (r.control->getName(), r.name);
        EXPECT_EQ (r.control->getExplicitFocusOrder(), r.focusOrder);
        EXPECT_EQ (r.control->getBounds(), r.bounds);

        // Only controls that take tooltips are checked; an empty string in the table means no
        // tooltip is set.
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (r.control))
        {
            EXPECT_EQ (tip->getTooltip(), r.tooltip);
        }

        // A null text skips the caption check; the list box, editors and rule box use it because
        // what they show is not a caption.
        if (r.text != nullptr)
        {
            juce::String shown;
            if (auto* b = dynamic_cast<juce::Button*> (r.control))
                shown = b->getButtonText();
            else if (auto* l = dynamic_cast<juce::Label*> (r.control))
                shown = l->getText();
            else if (auto* g = dynamic_cast<juce::GroupComponent*> (r.control))
                shown = g->getText();
            EXPECT_EQ (shown, r.text);
        }

        // Every text button is expected to share the same button colour.
        if (auto* b = dynamic_cast<juce::TextButton*> (r.control))
        {
            EXPECT_EQ (b->findColour (juce::TextButton::buttonColourId).getARGB(), 0xfff4999au);
        }
    }

    EXPECT_EQ (doc.ideasGroup->findColour (juce::GroupComponent::outlineColourId).getARGB(), 0xff991b1eu);
    EXPECT_EQ (doc.ideasGroup->findColour (juce::GroupComponent::textColourId).getARGB(), 0xff00001eu);
    EXPECT_EQ (doc.cutUpsGroup->findColour (juce::GroupComponent::textColourId).getARGB(), 0xff00001eu);
    EXPECT_EQ (doc.sectionsGroup->findColour (juce::GroupComponent::textColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (doc.cutUpsGroup->findColour (juce::GroupComponent::outlineColourId).getARGB(), 0xff991b1eu);
    EXPECT_EQ (doc.sectionsGroup->findColour (juce::GroupComponent::outlineColourId).getARGB(), 0xff991b1eu);

    const struct { juce::Label* label; juce::uint32 colour; } labels[] =
    {
        { doc.lineRuleLabel.get(), 0xff000000u },
        { doc.ideaTextLabel.get(), 0xff00001eu },
        { doc.sectionsLabel.get(), 0xff00001eu },
    };

    for (auto& l : labels)
    {
        SCOPED_TRACE (l.label->getText());
        EXPECT_EQ (l.label->findColour (juce::Label::textColourId).getARGB(), l.colour);
        EXPECT_EQ (l.label->getFont().getHeight(), 15.0f);
        EXPECT_FALSE (l.label->getFont().isBold());
        EXPECT_FALSE (l.label->isEditableOnSingleClick());
        EXPECT_FALSE (l.label->isEditableOnDoubleClick());
    }
    EXPECT_EQ (doc.rulecombobox->findColour (juce::ComboBox::buttonColourId).getARGB(), 0xfff4999au);
    EXPECT_TRUE (doc.rulecombobox->isTextEditable());

    // All four editors, the three idea panes and the lyrics pane, share one configuration and
    // start empty.
    for (auto* editor : { static_cast<juce::TextEditor*> (doc.TextEditor1.get()), static_cast<juce::TextEditor*> (doc.TextEditor2.get()),
                          static_cast<juce::TextEditor*> (doc.TextEditor3.get()), static_cast<juce::TextEditor*> (doc.LyricsTextEditor.get()) })
    {
        SCOPED_TRACE (editor->getName());
        EXPECT_TRUE (editor->isMultiLine());
        EXPECT_TRUE (editor->areScrollbarsShown());
        EXPECT_TRUE (editor->isCaretVisible());
        EXPECT_EQ (editor->getPasswordCharacter(), (juce::juce_wchar) 0);
        EXPECT_TRUE (editor->getReturnKeyStartsNewLine());
        EXPECT_FALSE (editor->isReadOnly());
        EXPECT_TRUE (editor->isPopupMenuEnabled());
        EXPECT_TRUE (editor->isEmpty());
    }

    // A new component has an icon but no file of its own, no recent-files list, and an empty path
    // and name.
    EXPECT_NE (doc.documentIcon, nullptr);
    EXPECT_FALSE (doc.hasOwnFile);
    EXPECT_EQ (doc.recentFiles, nullptr);
    EXPECT_TRUE (doc.documentPath.isEmpty());
    EXPECT_TRUE (doc.documentName.isEmpty());
}

TEST (DocumentComponent, LayoutScalesFromTheDesignEveryTime)
{
    ScriptedDialogs dialogs;
    sennicComponent doc;

    // At 1000 by 600 the design rectangle 280,210,521,24 scales by 1000/825 and 600/500: 280 gives
    // 339.39 and then 339, 210 gives 252, 521 gives 631.5 and then 631, and 24 gives 28.8 and then
    // 28, so values are truncated, not rounded.
    doc.setSize (1000, 600);
    EXPECT_EQ (doc.rulecombobox->getBounds(), juce::Rectangle<int> (339, 252, 631, 28));
    const auto at1000 = doc.LyricsTextEditor->getBounds();

    // For x, 272 × 413 / 825 = 136.16 and then 136; width is scaled and truncated separately, not
    // derived from a truncated right edge.
    doc.setSize (413, 251);    // each coordinate truncated on its own
    EXPECT_EQ (doc.createCutUpButton->getBounds(),
               juce::Rectangle<int> ((int) (272 * 413 / 825.0), (int) (80 * 251 / 500.0),
                                     (int) (160 * 413 / 825.0), (int) (32 * 251 / 500.0)));

    // Scaling always starts from the design rectangles rather than the current bounds, so
    // returning to 1000 by 600 gives exactly the earlier bounds.
    doc.setSize (1000, 600);
    EXPECT_EQ (doc.LyricsTextEditor->getBounds(), at1000);

    // A zero width or height leaves every control at its design bounds, unscaled.
    doc.setSize (0, 600);
    EXPECT_EQ (doc.rulecombobox->getBounds(), juce::Rectangle<int> (280, 210, 521, 24));
    doc.setSize (900, 0);
    EXPECT_EQ (doc.TextEditor3->getBounds(), juce::Rectangle<int> (24, 336, 216, 136));
}

TEST (DocumentComponent, PaintsBackgroundAndIcon)
{
    ScriptedDialogs dialogs;
    sennicComponent doc;
    // The pixel at 2,2 lies outside every group, so it shows the plain background.
    auto image = doc.createComponentSnapshot (doc.getLocalBounds(), false);
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xfffcefefu);

    // The icon sits in the top left corner of the Cut-Ups group, above the Create button.
    const juce::Rectangle<int> iconArea (doc.proportionOfWidth (0.3252f), doc.proportionOfHeight (0.0571f),
                                         doc.proportionOfWidth (0.0632f), doc.proportionOfHeight (0.0772f));
    // Counts pixels in the icon's area that differ from the background; more than 100 means
    // something was drawn there.
    int iconPixels = 0;
    for (int y = iconArea.getY(); y < iconArea.getBottom(); ++y)
        for (int x = iconArea.getX(); x < iconArea.getRight(); ++x)
            iconPixels += image.getPixelAt (x, y).getARGB() != 0xfffcefefu ? 1 : 0;
    EXPECT_GT (iconPixels, 100);

    // Clearing the pointer makes paint skip the icon, so the area's centre shows only the
    // background.
    doc.documentIcon = nullptr;     // no icon: the background only
    image = doc.createComponentSnapshot (doc.getLocalBounds(), false);
    EXPECT_EQ (image.getPixelAt (iconArea.getCentreX(), iconArea.getCentreY()).getARGB(), 0xfffcefefu);
}

TEST (DocumentComponent, NewDocumentAppliesTheFirstRuleLaterAndStaysUnchanged)
{
    ScriptedDialogs dialogs;
    sennicComponent doc;
    // Two lines before the first rule arrives, so the test can tell when the four-line rule is
    // applied.
    doc.engine.grid.setLineCount (2);

    EXPECT_EQ (doc.rulecombobox->getText(), "4 4 4 4");
    EXPECT_EQ (doc.rulecombobox->getSelectedId(), 1);
    // The first rule is selected at once but reported asynchronously, so the grid still has the
    // two lines set above.
    EXPECT_EQ (gridShape (doc), "4 4");      // the rule arrives on a later turn of the loop

    pump();
    EXPECT_EQ (gridShape (doc), "4 4 4 4");
    // Applying the initial rule does not flag the document as changed.
    EXPECT_FALSE (doc.hasChangedSinceSaved());
    EXPECT_EQ (boxItems (*doc.rulecombobox), "4 4 4 4#1,4 5 4 5#2");
}

//==============================================================================
TEST (RuleBox, TypedRules)
{
    ScriptedDialogs dialogs;

    // fifty20 is 50 tokens of 20, a rule at the 50-line limit; fiftyOne has 51 ones, one line too
    // many; fiftyOnesDoubleSpaced is joined with two spaces, giving 99 tokens that alternate
    // between numbers and empty strings.
    juce::StringArray fifty20, fiftyOnesDoubleSpaced, fiftyOne;
    for (int i = 0; i < 50; ++i) { fifty20.add ("20"); fiftyOnesDoubleSpaced.add ("1"); fiftyOne.add ("1"); }
    fiftyOne.add ("1");
    const auto fiftyShape = fifty20.joinIntoString (" ");

    // For those 99 tokens, the even ones set their line to 1 and the odd, empty ones leave their
    // line at the new document's 4.
    juce::StringArray oneThenDefault;      // tokens "1", "", "1", "": the empty ones leave their lines alone
    for (int i = 0; i < 50; ++i)
        oneThenDefault.add (i % 2 == 0 ? "1" : "4");
    const auto alternating = oneThenDefault.joinIntoString (" ");

    const struct
    {
        juce::String typed;
        juce::String boxText;     // what the box shows afterwards
        juce::String items;       // the box's items and ids
        juce::String shape;       // the grid's word counts, line by line
    }
    // Accepted rules are shown trimmed and added with the next id, 3; rejected ones ("a4 5", "21",
    // "0", empty, 51 numbers) put the box back to "4 4 4 4" and leave the grid so. A token may
    // carry extra characters after its number: "3,5 7" gives 3 7, and "4a 5" gives 4 5.
    cases[] =
    {
        { "4 5 4 5", "4 5 4 5", "4 4 4 4#1,4 5 4 5#2", "4 5 4 5" },
        { "3,5 7", "3,5 7", "4 4 4 4#1,4 5 4 5#2,3,5 7#3", "3 7" },
        { "4  4", "4  4", "4 4 4 4#1,4 5 4 5#2,4  4#3", "4 4 4" },     // three tokens; line 1 keeps its count
        { "  2 3  ", "2 3", "4 4 4 4#1,4 5 4 5#2,2 3#3", "2 3" },
        { "4a 5", "4a 5", "4 4 4 4#1,4 5 4 5#2,4a 5#3", "4 5" },
        { "a4 5", "4 4 4 4", "4 4 4 4#1,4 5 4 5#2", "4 4 4 4" },
        { "21", "4 4 4 4", "4 4 4 4#1,4 5 4 5#2", "4 4 4 4" },
        { "0", "4 4 4 4", "4 4 4 4#1,4 5 4 5#2", "4 4 4 4" },
        { "", "4 4 4 4", "4 4 4 4#1,4 5 4 5#2", "4 4 4 4" },
        { fiftyOne.joinIntoString (" "), "4 4 4 4", "4 4 4 4#1,4 5 4 5#2", "4 4 4 4" },
        { fiftyShape, fiftyShape, "4 4 4 4#1,4 5 4 5#2," + fiftyShape + "#3", fiftyShape },
        // 50 numbers pass the box's test but give 99 tokens: the grid takes the first 50.
        { fiftyOnesDoubleSpaced.joinIntoString ("  "), fiftyOnesDoubleSpaced.joinIntoString ("  "),
          "4 4 4 4#1,4 5 4 5#2," + fiftyOnesDoubleSpaced.joinIntoString ("  ") + "#3", alternating },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed.substring (0, 40));
        // A fresh document per case, so no rule added by an earlier case is in the box.
        auto doc = makeNewDocument();
        doc->engine.grid.setWordCount (1, 6);    // shows which lines a rule leaves alone
        doc->engine.grid.setWordCount (1, 0);

        typeRule (*doc, c.typed);

        EXPECT_EQ (doc->rulecombobox->getText(), c.boxText);
        // An empty expectation would skip the check; every case here sets one.
        if (c.items.isNotEmpty())
        {
            EXPECT_EQ (boxItems (*doc->rulecombobox), c.items);
        }
        if (c.shape.isNotEmpty())
        {
            EXPECT_EQ (gridShape (*doc), c.shape);
        }
        // Whatever was typed, the grid never grows past 50 lines, and typing a rule never flags
        // the document.
        EXPECT_LE (doc->engine.grid.getLineCount(), 50);
        EXPECT_FALSE (doc->hasChangedSinceSaved());
    }
}

TEST (RuleBox, SingleNumberChangesOnlyTheFirstLine)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    loadCutUp (*doc, "a b c d\ne f g h");
    const auto shown = doc->LyricsTextEditor->getText();

    typeRule (*doc, "8");
    EXPECT_EQ (gridShape (*doc), "8 4");
    EXPECT_EQ (doc->LyricsTextEditor->getText(), shown);   // not rewritten
}

TEST (RuleBox, ExistingRuleIsAppliedWithoutAddingAnItem)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    typeRule (*doc, "4 5 4 5");
    // Shrinking the grid to one line makes the shape check below prove that the existing rule was
    // applied again.
    doc->engine.grid.setLineCount (1);

    typeRule (*doc, "4 4 4 4");
    // A rule already listed is applied without being added a second time, so only the two starting
    // items remain.
    EXPECT_EQ (boxItems (*doc->rulecombobox), "4 4 4 4#1,4 5 4 5#2");
    EXPECT_EQ (gridShape (*doc), "4 4 4 4");
}

TEST (RuleBox, RuleRewritesTheCutUpWithoutFlaggingTheDocument)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    loadCutUp (*doc, "a b c d e\nf g h i j");
    // Pumping lets the load's own change reports arrive before the flag is cleared, so only the
    // rule's effect is measured.
    pump();
    doc->setChangedFlag (false);

    typeRule (*doc, "2 3");
    // Each five-word line is cut to its count, keeping its first words; the first ends with a
    // comma and the last with a full stop.
    EXPECT_EQ (doc->LyricsTextEditor->getText(), "a b,\nf g h.\n");
    pump();
    EXPECT_FALSE (doc->hasChangedSinceSaved());
}

TEST (RuleBox, DeletingRules)
{
    ScriptedDialogs dialogs;

    // The remaining rule's id changes, 2 to 3 or 1 to 2, so ids are not kept across a deletion;
    // the survivor is shown and selected at index 0.
    const struct { int selectIndex; juce::String items; juce::String text; } cases[] =
    {
        { 0, "4 5 4 5#3", "4 5 4 5" },
        { 1, "4 4 4 4#2", "4 4 4 4" },
    };

    for (auto& c : cases)
    {
        auto doc = makeNewDocument();
        doc->rulecombobox->setSelectedItemIndex (c.selectIndex, juce::sendNotificationAsync);
        // The selection's change report lands before the flag is cleared.
        pump();
        doc->setChangedFlag (false);

        click (*doc, doc->deleteRuleButton.get());
        EXPECT_EQ (boxItems (*doc->rulecombobox), c.items);
        EXPECT_EQ (doc->rulecombobox->getText(), c.text);
        EXPECT_EQ (doc->rulecombobox->getSelectedItemIndex(), 0);
        EXPECT_TRUE (doc->hasChangedSinceSaved());

        // A single item is never deleted, but the document is flagged all the same.
        doc->setChangedFlag (false);
        click (*doc, doc->deleteRuleButton.get());
        EXPECT_EQ (boxItems (*doc->rulecombobox), c.items);
        EXPECT_TRUE (doc->hasChangedSinceSaved());
    }
}

TEST (RuleBox, DeletingWhileATypedRuleIsShownResetsTheBox)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    doc->rulecombobox->setText ("3 3", juce::dontSendNotification);   // typed, not yet reported

    click (*doc, doc->deleteRuleButton.get());
    pump();
    // The two stored rules remain, yet the first item's id is now 3, and the box shows and applies
    // "4 4 4 4" again.
    EXPECT_EQ (doc->rulecombobox->getNumItems(), 2);
    EXPECT_EQ (doc->rulecombobox->getItemId (0), 3);
    EXPECT_EQ (doc->rulecombobox->getText(), "4 4 4 4");
    EXPECT_EQ (gridShape (*doc), "4 4 4 4");
}

TEST (RuleBox, RuleFromText)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();

    // The rule is each non-empty line's word count, so the blank line is skipped: 3, then 5. Shape
    // and box text change at once, but the new item appears only after pumping.
    doc->setRuleFromText ("a b c\n\nd e f g h");
    EXPECT_EQ (doc->rulecombobox->getText(), "3 5");
    EXPECT_EQ (gridShape (*doc), "3 5");
    pump();
    EXPECT_EQ (boxItems (*doc->rulecombobox), "4 4 4 4#1,4 5 4 5#2,3 5#3");

    doc->setRuleFromText (" \n ");     // no words: nothing happens
    EXPECT_EQ (gridShape (*doc), "3 5");
}

//==============================================================================
TEST (CutUp, CreateNeedsIdeas)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();

    // With every idea pane empty, Create shows exactly one message dialog and leaves the pane
    // empty, yet still flags the document.
    click (*doc, doc->createCutUpButton.get());
    ASSERT_EQ (dialogs.count ("message"), 1);
    EXPECT_EQ (dialogs.shown[0].title, "You must first enter some ideas!");
    EXPECT_EQ (dialogs.shown[0].message, "Before you can generate some Cut-Ups, you must first put some words in at least one of your "
                                         "Ideas boxes. You can do this by simply typing-in some words into an Idea box, or maybe "
                                         "pasting-in some words from some of your favourite text.");
    EXPECT_TRUE (doc->LyricsTextEditor->isEmpty());
    EXPECT_TRUE (doc->hasChangedSinceSaved());
}

TEST (CutUp, CreateShowsTheCutUpAndCopiesIt)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    typeRule (*doc, "2 2");

    // The idea holds curly quotes and an ellipsis, so the test can show they are normalised before
    // the engine sees them.
    doc->TextEditor1->setText (juce::CharPointer_UTF8 ("rain \xe2\x80\x9csnow\xe2\x80\x9d wind\xe2\x80\xa6 sun"), false);
    doc->setChangedFlag (false);

    click (*doc, doc->createCutUpButton.get());
    // The cut-up's words are not fixed, so only its shape is checked: two lines under "2 2", comma
    // and full-stop endings, and four words in the grid.
    const auto text = doc->LyricsTextEditor->getText();
    EXPECT_EQ (dialogs.shown.size(), 0u);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
    // Create copies the pane's whole text to the clipboard.
    EXPECT_EQ (clipboard(), text);

    // Two lines of two words, from the normalised ideas: no curly quotes or ellipsis reach the engine.
    juce::StringArray lines;
    lines.addTokens (text, "\n", "");
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].endsWith (","));
    EXPECT_TRUE (lines[1].endsWith ("."));
    EXPECT_FALSE (text.containsChar (0x201c));
    EXPECT_FALSE (text.containsChar (0x2026));
    EXPECT_EQ (doc->engine.grid.getTotalWords(), 4);

    // The idea pane keeps its typographic characters.
    EXPECT_TRUE (doc->TextEditor1->getText().containsChar (0x201c));
}

// A rule typed into the box and not yet reported by JUCE (still in the box's editor, or
// committed when the focus left it for the button) is the rule Create works under: the
// cut-up, the pane and the clipboard all follow it, and the late report changes nothing.
TEST (CutUp, CreateTakesTheRuleTypedInTheBox)
{
    ScriptedDialogs dialogs;
    const juce::String idea ("the river runs cold beneath a silver moon I walk alone through streets of broken glass "
                             "my heart beats slow");

    const struct
    {
        const char* typed;
        bool stillInTheEditor;
        const char* shape;       // the grid's word counts after Create
        const char* boxText;
    }
    cases[] =
    {
        { "2 2",     true,  "2 2",     "2 2" },
        { "2 2",     false, "2 2",     "2 2" },
        { "3 1 2",   true,  "3 1 2",   "3 1 2" },
        { "4 5 4 5", false, "4 5 4 5", "4 5 4 5" },
        { "no rule", true,  "4 4 4 4", "4 4 4 4" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + (c.stillInTheEditor ? ", still being typed" : ", focus gone"));
        auto doc = makeNewDocument();
        doc->TextEditor1->setText (idea, false);
        // A first Create under the default rule gives a known shape, checked by the assert, which
        // the typed rule must then change.
        doc->buttonClicked (doc->createCutUpButton.get());     // a first cut-up under "4 4 4 4"
        pump();
        ASSERT_EQ (gridShape (*doc), "4 4 4 4");

        if (c.stillInTheEditor)
        {
            // The combo box's editable text is a child Label; the loop keeps the last one found.
            juce::Label* label = nullptr;
            for (auto* child : doc->rulecombobox->getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (child))
                    label = l;

            ASSERT_NE (label, nullptr);
            // Text set in the open editor is not yet the label's text; that is the uncommitted
            // case Create must still pick up.
            label->showEditor();
            ASSERT_NE (label->getCurrentTextEditor(), nullptr);
            label->getCurrentTextEditor()->setText (c.typed, false);
        }
        else
        {
            doc->rulecombobox->setText (c.typed, juce::sendNotificationAsync);   // reported on a later turn
        }

        // No pump before Create, so whatever rule it uses must have been read from the box itself.
        doc->buttonClicked (doc->createCutUpButton.get());     // at once, before any report
        const auto cutUp = doc->LyricsTextEditor->getText();

        // An unusable rule such as "no rule" falls back to 4 4 4 4, and the box then shows that
        // rule.
        EXPECT_EQ (gridShape (*doc), c.shape);
        EXPECT_EQ (doc->rulecombobox->getText(), c.boxText);
        EXPECT_EQ (clipboard(), cutUp);

        juce::StringArray lines;
        lines.addTokens (cutUp.trim(), "\n", "");
        // The pane has one line for each number in the rule.
        EXPECT_EQ (lines.size(), juce::StringArray::fromTokens (c.shape, " ", "").size()) << cutUp;

        // After the delayed reports arrive, the pane, shape and clipboard all stay as Create left
        // them.
        pump (120);
        EXPECT_EQ (doc->LyricsTextEditor->getText(), cutUp) << "the late report leaves the cut-up as it is";
        EXPECT_EQ (gridShape (*doc), c.shape);
        EXPECT_EQ (clipboard(), cutUp);
    }
}

TEST (CutUp, ShowCutUpTextAndPositions)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    loadCutUp (*doc, "the rain falls\non me");

    // Each line keeps its words and gains a comma, the last a full stop, and every line ends with
    // a newline.
    EXPECT_EQ (doc->LyricsTextEditor->getText(), "the rain falls,\non me.\n");

    auto& grid = doc->engine.grid;
    // Expected offsets of each word in the pane text: "the rain falls,\n" is 16 characters, so
    // "on" starts at 16 and "me" at 19.
    const int expected[][2] = { { 0, 0 }, { 0, 4 }, { 0, 9 }, { 1, 16 }, { 1, 19 } };
    int k = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < grid.getWordCount (i); ++j, ++k)
            EXPECT_EQ (grid.getCell (i, j)->textPosition, expected[k][1]);

    // A grid with no lines leaves the pane empty.
    grid.setLineCount (0);
    doc->LyricsTextEditor->showCutUp();
    EXPECT_TRUE (doc->LyricsTextEditor->isEmpty());
}

TEST (CutUp, LockedWordsAreBoldAndTypedTextPlain)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& pane = *doc->LyricsTextEditor;
    // Three identical words, so the only difference between them is whether they are drawn bold.
    doc->engine.setText (DvString ("wwwwww\nwwwwww\nwwwwww"));
    // Locking cell 0,0 before showing the cut-up makes that word bold.
    doc->engine.grid.getCell (0, 0)->locked = 1;
    pane.showCutUp();
    ASSERT_EQ (pane.getText(), "wwwwww,\nwwwwww,\nwwwwww.\n");

    // The pane measures a run of text in whole pixels, its ends rounded outwards, so a word of
    // width w measures between w and w + 2 depending on where it starts. A word is bold when it
    // measures past the middle of the plain and bold ranges; the two ranges must not overlap.
    const auto plainWidth = pane.getFont().getStringWidthFloat ("wwwwww");
    const auto boldWidth = pane.getFont().boldened().getStringWidthFloat ("wwwwww");
    // Without a width gap of more than 3 between plain and bold, the bold check could not tell
    // them apart, so the test stops here.
    ASSERT_GT (boldWidth - plainWidth, 3.0f) << "the sans-serif face on this machine has no wider bold";

    auto isBold = [&] (int start)
    {
        const auto measured = (float) pane.getTextBounds ({ start, start + 6 }).getBounds().getWidth();
        return measured > (plainWidth + boldWidth) / 2.0f + 1.0f;
    };

    EXPECT_TRUE (isBold (0));       // the locked word
    EXPECT_FALSE (isBold (8));
    EXPECT_FALSE (isBold (16));

    // Text typed afterwards is plain.
    pane.moveCaretToEnd();
    pane.insertTextAtCaret ("wwwwww,");
    // Offset 24 is where the typed word starts, after three 8-character lines.
    EXPECT_FALSE (isBold (24));

    // Toggling a lock retypes just that word, in bold, without changing the text.
    pane.clickedCell = doc->engine.grid.getCell (1, 0);
    pane.toggleClickedLock();
    EXPECT_EQ (doc->engine.grid.getCell (1, 0)->locked, 1);
    // The typed word survives the toggle unchanged and, at offset 24, stays plain.
    EXPECT_EQ (pane.getText(), "wwwwww,\nwwwwww,\nwwwwww.\nwwwwww,");
    EXPECT_TRUE (isBold (0));
    EXPECT_TRUE (isBold (8));
    EXPECT_FALSE (isBold (16));
    EXPECT_FALSE (isBold (24));
}

TEST (CutUp, ReadingTextBackDerivesANewRule)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    loadCutUp (*doc, "a b c d\ne f g h\ni j k l\nm n o p");

    doc->LyricsTextEditor->setText ("hello   world\nis it me\nyou\n\n\n", false);
    // Losing focus is what reads the pane back into the engine: extra spaces and blank lines are
    // dropped, punctuation is added, and the new shape becomes the rule.
    doc->LyricsTextEditor->focusLost (juce::Component::focusChangedDirectly);

    EXPECT_EQ (doc->LyricsTextEditor->getText(), "hello world,\nis it me,\nyou.\n");
    EXPECT_EQ (gridShape (*doc), "2 3 1");
    EXPECT_EQ (doc->rulecombobox->getText(), "2 3 1");

    // Erasing the pane changes nothing in the engine.
    doc->LyricsTextEditor->setText ({}, false);
    doc->LyricsTextEditor->focusLost (juce::Component::focusChangedDirectly);
    // The grid still holds the six words read back above; an empty read-back is ignored.
    EXPECT_EQ (doc->engine.grid.getTotalWords(), 6);
    EXPECT_TRUE (doc->LyricsTextEditor->isEmpty());
}

// The writer edits the cut-up, then clicks once into the rule box and types a rule: the
// pane is read back as the focus leaves it, and the click's editing of the rule box stays
// open for what the writer types, which is the rule applied.
TEST (CutUp, ARuleTypedRightAfterEditingTheCutUpIsTheOneApplied)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    doc->setBounds (100, 100, 825, 500);
    // A real window on the desktop, so focus and mouse events go through the peer as they would
    // for the writer.
    doc->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    doc->setVisible (true);
    loadCutUp (*doc, "a b c d\ne f g h\ni j k l\nm n o p");

    auto& pane = *doc->LyricsTextEditor;
    // The rest of the test needs real keyboard focus, so it stops if the window never gets it.
    ASSERT_TRUE (pumpUntilFocused (pane));

    // A word added at the end of the last line.
    pane.moveCaretToEnd();
    // One step left puts the caret before the trailing newline, so " q" lands at the end of the
    // last line.
    pane.moveCaretLeft (false, false);
    pane.insertTextAtCaret (" q");
    ASSERT_EQ (pane.getText(), "a b c d,\ne f g h,\ni j k l,\nm n o p. q\n");

    // One click on the rule box's text: the press takes the focus, the release opens the editing.
    auto* peer = doc->getPeer();
    ASSERT_NE (peer, nullptr);
    // The point 40,12 in the rule box, translated to the document's coordinates because the peer
    // takes window positions.
    const auto where = doc->getLocalPoint (doc->rulecombobox.get(), juce::Point<int> (40, 12)).toFloat();
    const auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    // The release, 80 ms after the press, with no buttons held.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 80);

    // The pane was read back: its new shape is the rule shown, and in force.
    EXPECT_EQ (doc->rulecombobox->getText(), "4 4 4 5");
    // Four words per line plus the added "q" on the last line gives 4 4 4 5.
    EXPECT_EQ (gridShape (*doc), "4 4 4 5");

    // What the focus loss and the rule box report on later turns of the loop leaves the editing open.
    pump (200);
    // The keyboard focus must still be the text editor inside the rule box, or the keys below
    // would go elsewhere.
    auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr) << "the rule box's editing was closed";
    ASSERT_TRUE (doc->rulecombobox->isParentOf (editor));

    for (auto c : juce::String ("2 2 2 2"))
        peer->handleKeyPress (juce::KeyPress (c, juce::ModifierKeys(), c));

    // Return commits the typed text to the rule box, which then reports and applies it.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pump (200);

    EXPECT_EQ (doc->rulecombobox->getText(), "2 2 2 2");
    EXPECT_EQ (gridShape (*doc), "2 2 2 2");
    doc->removeFromDesktop();
}

TEST (CutUp, LocksStayWithPositions)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    loadCutUp (*doc, "one two\nthree four");
    doc->engine.grid.getCell (0, 1)->locked = 1;

    doc->LyricsTextEditor->setCutUpText ("five six\nseven eight");
    EXPECT_EQ (dvStringToJuceString (doc->engine.grid.getCell (0, 1)->word), "six");
    EXPECT_EQ (doc->engine.grid.getCell (0, 1)->locked, 1);
}

TEST (CutUp, HugePastesKeepTheGridIntact)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();

    juce::String manyLines;
    // 3000 two-word lines, far past 50 lines; the wide line below has 100 words, far past 20 per
    // line.
    for (int i = 0; i < 3000; ++i)
        manyLines << "word" << i << " more" << i << "\n";

    juce::String wideLine;
    for (int i = 0; i < 100; ++i)
        wideLine << "w" << i << " ";

    for (auto* text : { &manyLines, &wideLine })
    {
        // Each read-back is timed and printed; no limit is asserted on the time.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        doc->LyricsTextEditor->setText (*text, false);
        doc->LyricsTextEditor->focusLost (juce::Component::focusChangedDirectly);
        const auto ms = juce::Time::getMillisecondCounterHiRes() - start;

        auto& grid = doc->engine.grid;
        EXPECT_LE (grid.getLineCount(), 50);
        for (int i = 0; i < grid.getLineCount(); ++i)
            EXPECT_LE (grid.getWordCount (i), 20);

        // The excess is dropped: the pane shows what the grid holds.
        juce::StringArray lines;
        lines.addTokens (doc->LyricsTextEditor->getText(), "\n", "");
        lines.removeEmptyStrings();
        EXPECT_EQ (lines.size(), grid.getLineCount());
        std::cout << "  read back " << text->length() << " characters in " << ms << " ms\n";
    }

    // The last paste sets the final state: one line, cut to its first 20 words, w0 to w19.
    EXPECT_EQ (gridShape (*doc), "20");
    EXPECT_TRUE (doc->LyricsTextEditor->getText().startsWith ("w0 w1 "));
    EXPECT_TRUE (doc->LyricsTextEditor->getText().endsWith ("w19.\n"));
}

//==============================================================================
TEST (Sections, AddReplaceAndCopy)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& list = *doc->lyrichistorylistbox;

    // Add with an empty cut-up adds nothing and leaves the clipboard alone.
    juce::SystemClipboard::copyTextToClipboard ("before");
    click (*doc, doc->addButton.get());
    EXPECT_EQ (list.getNumRows(), 0);
    EXPECT_EQ (clipboard(), "before");
    // Even an Add that adds nothing flags the document.
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    loadCutUp (*doc, "one two");
    click (*doc, doc->addButton.get());
    loadCutUp (*doc, "three four");
    list.selectRow (0);
    click (*doc, doc->addButton.get());     // appends and selects even with a row selected
    EXPECT_EQ (list.items.joinIntoString ("|"), "one two.\n|three four.\n");
    // The new row is selected and its text copied to the clipboard.
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_EQ (clipboard(), "three four.\n");

    loadCutUp (*doc, "five six");
    list.selectRow (0);
    doc->setChangedFlag (false);
    // Replace overwrites the selected row and keeps it selected.
    click (*doc, doc->replaceButton.get());
    EXPECT_EQ (list.items.joinIntoString ("|"), "five six.\n|three four.\n");
    EXPECT_EQ (list.getSelectedRow(), 0);
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    list.deselectAllRows();
    click (*doc, doc->replaceButton.get());   // no selection: appended like Add
    EXPECT_EQ (list.getNumRows(), 3);
    EXPECT_EQ (list.getSelectedRow(), 2);
}

TEST (Sections, DeleteAndMove)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& list = *doc->lyrichistorylistbox;

    // Each case starts from a|b|c with one row selected, or none when the value is -1. A move at
    // either end, or with no selection, changes nothing, yet every click flags the document. A
    // selectedAfter of -1 skips the selection check.
    const struct { const char* button; int selected; const char* rows; int selectedAfter; } cases[] =
    {
        { "up", 1, "b|a|c", 0 },
        { "up", 0, "a|b|c", 0 },
        { "up", -1, "a|b|c", -1 },
        { "down", 1, "a|c|b", 2 },
        { "down", 2, "a|b|c", 2 },
        { "down", -1, "a|b|c", -1 },
        { "delete", 1, "a|c", -1 },
        { "delete", -1, "a|b|c", -1 },
        { "deleteAll", 1, "", -1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.button) + " " + juce::String (c.selected));
        list.items = juce::StringArray ("a", "b", "c");
        list.updateContent();
        list.deselectAllRows();
        if (c.selected >= 0)
            list.selectRow (c.selected);
        doc->setChangedFlag (false);

        juce::Button* b = juce::String (c.button) == "up" ? doc->moveUpButton.get()
                        : juce::String (c.button) == "down" ? doc->moveDownButton.get()
                        : juce::String (c.button) == "delete" ? doc->deleteButton.get()
                        : doc->deleteAllButton.get();
        click (*doc, b);

        EXPECT_EQ (list.items.joinIntoString ("|"), c.rows);
        if (c.selectedAfter >= 0)
        {
            EXPECT_EQ (list.getSelectedRow(), c.selectedAfter);
        }
        EXPECT_TRUE (doc->hasChangedSinceSaved());
    }

    // Fewer than two rows: the moves change nothing.
    list.items = juce::StringArray ("only");
    list.updateContent();
    list.selectRow (0);
    click (*doc, doc->moveDownButton.get());
    click (*doc, doc->moveUpButton.get());
    EXPECT_EQ (list.items.joinIntoString ("|"), "only");
}

TEST (Sections, EditTakesASectionBack)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& list = *doc->lyrichistorylistbox;
    list.items.add ("a b c,\nd e f g h.\n");
    list.updateContent();

    // Empty cut-up: no question.
    list.selectRow (0);
    click (*doc, doc->editButton.get());
    EXPECT_EQ (dialogs.count ("okcancel"), 0);
    // With an empty pane, Edit copies the section in without asking, derives the rule 3 5 from its
    // lines, and copies the text to the clipboard.
    EXPECT_EQ (doc->LyricsTextEditor->getText(), "a b c,\nd e f g h.\n");
    EXPECT_EQ (doc->rulecombobox->getText(), "3 5");
    EXPECT_EQ (clipboard(), "a b c,\nd e f g h.\n");

    // Cancel keeps the cut-up; the document is still flagged.
    loadCutUp (*doc, "x y z");
    doc->setChangedFlag (false);
    dialogs.okCancelAnswers.push_back (false);
    click (*doc, doc->editButton.get());
    ASSERT_EQ (dialogs.count ("okcancel"), 1);
    EXPECT_EQ (dialogs.shown.back().title, "This will overwrite your Cut-Up text");
    EXPECT_EQ (dialogs.shown.back().message, "Do you want to copy the current Section list item text into the Cut-Up text box?");
    EXPECT_EQ (doc->LyricsTextEditor->getText(), "x y z.\n");
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    // Copy: the section comes back with every lock gone.
    doc->engine.grid.getCell (0, 0)->locked = 1;
    dialogs.okCancelAnswers.push_back (true);
    click (*doc, doc->editButton.get());
    EXPECT_EQ (doc->LyricsTextEditor->getText(), "a b c,\nd e f g h.\n");
    EXPECT_EQ (doc->engine.grid.getCell (0, 0)->locked, 0);

    // No selection: the cut-up stays, every word is unlocked and the cut-up is copied.
    loadCutUp (*doc, "p q");
    doc->engine.grid.getCell (0, 1)->locked = 1;
    list.deselectAllRows();
    juce::SystemClipboard::copyTextToClipboard ("before");
    // Called directly; with no row selected, the pane keeps its text, but its locks are cleared
    // and the text is copied.
    doc->editSelectedSection();
    EXPECT_EQ (doc->LyricsTextEditor->getText(), "p q.\n");
    EXPECT_EQ (doc->engine.grid.getCell (0, 1)->locked, 0);
    EXPECT_EQ (clipboard(), "p q.\n");
}

TEST (Sections, ExportTextAndCounts)
{
    // Rows are joined with a blank CRLF line between them and a CRLF after the last, while
    // newlines inside a row stay as they are. The count is in characters, so "café" plus CRLF is
    // 6; the fourth case gives 10 + 4 + 1 + 2 = 17.
    const struct { juce::StringArray rows; juce::String exported; juce::String message; } cases[] =
    {
        { { "a", "b" }, "a\r\n\r\nb\r\n", "Sections exported to clipboard (8 characters)" },
        { { "abc" }, "abc\r\n", "Sections exported to clipboard (5 characters)" },
        { { juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) }, juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9\r\n")), "Sections exported to clipboard (6 characters)" },
        { { "one,\ntwo.\n", "x" }, "one,\ntwo.\n\r\n\r\nx\r\n", "Sections exported to clipboard (17 characters)" },
    };

    for (auto& c : cases)
    {
        ScriptedDialogs dialogs;
        auto doc = makeNewDocument();
        doc->lyrichistorylistbox->items = c.rows;
        doc->lyrichistorylistbox->updateContent();

        doc->exportSections();
        EXPECT_EQ (clipboard(), c.exported);
        ASSERT_EQ (dialogs.count ("async"), 1);
        EXPECT_EQ (dialogs.shown[0].title, "Exported Sections!");
        EXPECT_EQ (dialogs.shown[0].message, c.message);
        // Exporting does not flag the document.
        EXPECT_FALSE (doc->hasChangedSinceSaved());
    }

    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    // A known clipboard value shows that an empty export leaves the clipboard alone.
    juce::SystemClipboard::copyTextToClipboard ("before");
    doc->exportSections();
    ASSERT_EQ (dialogs.count ("async"), 1);
    EXPECT_EQ (dialogs.shown[0].title, "Nothing to export!");
    EXPECT_EQ (dialogs.shown[0].message, "You have not yet created any Section data to export!");
    EXPECT_EQ (clipboard(), "before");
}

//==============================================================================
TEST (ChangeFlag, EditorsReportOnlyWhileListening)
{
    ScriptedDialogs dialogs;
    // Built directly, so the first rule's application, and with it the editors' reports, is still
    // pending.
    sennicComponent doc;

    // Typed before the pending first rule is applied, while the editors' reports are still off.
    doc.TextEditor2->setText ("typed", true);
    pump();
    EXPECT_FALSE (doc.hasChangedSinceSaved());     // not listening when it was typed

    // Applying the first rule has switched the editors' reports on.
    doc.TextEditor2->setText ("typed more", true);
    EXPECT_FALSE (doc.hasChangedSinceSaved());     // reported on a later turn
    pump();
    EXPECT_TRUE (doc.hasChangedSinceSaved());

    doc.setChangedFlag (false);
    loadCutUp (doc, "a b");
    pump();
    EXPECT_TRUE (doc.hasChangedSinceSaved());      // the cut-up pane reports its rewrite
}

TEST (ChangeFlag, ClickingASectionOnlySelectsIt)
{
    ScriptedDialogs dialogs;
    auto doc = makeNewDocument();
    auto& list = *doc->lyrichistorylistbox;
    list.items.add ("a");
    list.items.add ("b");
    list.updateContent();
    doc->resized();

    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &list, &list, juce::Time(), {}, juce::Time(), 1, false);
    list.selectRow (1);
    // Single and double clicks on a row leave the items as they are and do not flag the document.
    list.listBoxItemClicked (1, e);
    list.listBoxItemDoubleClicked (1, e);
    EXPECT_EQ (list.items.joinIntoString ("|"), "a|b");
    EXPECT_FALSE (doc->hasChangedSinceSaved());
}
