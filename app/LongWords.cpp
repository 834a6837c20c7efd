#include "LongWords.h"

namespace
{
    bool isSpace (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isWhitespace (c);
    }

    const juce::Identifier readOnlyProperty { "readOnlyForLongWord" };

    /** Sets or clears the read-only state that a long word gives, leaving alone a pane
        made read-only for another reason. */
    void setReadOnlyForLongWord (juce::TextEditor& pane, bool readOnly)
    {
        auto& properties = pane.getProperties();
        const bool wasReadOnly = properties[readOnlyProperty];

        if (readOnly == wasReadOnly)
            return;

        properties.set (readOnlyProperty, readOnly);
        pane.setReadOnly (readOnly);
    }
}

//==============================================================================
int LongWords::longestWord (const juce::String& text)
{
    int longest = 0;
    int current = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        current = isSpace (*p) ? 0 : current + 1;
        longest = juce::jmax (longest, current);
    }

    return longest;
}

int LongWords::longestWordAfterInsert (const juce::TextEditor& editor, const juce::String& textToInsert)
{
    const auto region = editor.getHighlightedRegion();
    const int window = longestEditableWord + 1;

    // The words of the text around the region that the inserted text would join.
    const auto before = editor.getTextInRange ({ juce::jmax (0, region.getStart() - window), region.getStart() });
    const auto after = editor.getTextInRange ({ region.getEnd(), region.getEnd() + window });

    int joinedBefore = 0;
    for (auto p = before.getCharPointer().findTerminatingNull(); p != before.getCharPointer();)
    {
        --p;
        if (isSpace (*p))
            break;
        ++joinedBefore;
    }

    int joinedAfter = 0;
    for (auto p = after.getCharPointer(); ! p.isEmpty() && ! isSpace (*p); ++p)
        ++joinedAfter;

    // The inserted text's first and last words grow by what they join.
    int longest = 0;
    int current = joinedBefore;

    for (auto p = textToInsert.getCharPointer(); ! p.isEmpty(); ++p)
    {
        current = isSpace (*p) ? 0 : current + 1;
        longest = juce::jmax (longest, current);
    }

    return juce::jmax (longest, current + joinedAfter);
}

void LongWords::setText (juce::TextEditor& pane, const juce::String& newText, bool sendTextChangeMessage)
{
    const bool readOnly = longestWord (newText) > longestEditableWord;

    // A pane becomes read-only before a text it cannot count arrives.
    if (readOnly)
        setReadOnlyForLongWord (pane, true);

    pane.setText (newText, sendTextChangeMessage);

    if (! readOnly)
        setReadOnlyForLongWord (pane, false);
}

void LongWords::updateReadOnly (juce::TextEditor& pane)
{
    setReadOnlyForLongWord (pane, longestWord (pane.getText()) > longestEditableWord);
}

bool LongWords::isReadOnlyForLongWord (const juce::TextEditor& pane)
{
    return pane.getProperties()[readOnlyProperty];
}

bool LongWords::prepareInsert (juce::TextEditor& editor, const juce::String& textToInsert)
{
    // A typed key lengthens a word by one character at most; only a longer text can
    // bring a long word at once.
    if (textToInsert.isEmpty() || textToInsert.getCharPointer()[1] == 0)
        return true;

    return longestWordAfterInsert (editor, textToInsert) <= longestEditableWord;
}
