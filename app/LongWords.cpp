#include "LongWords.h"

namespace
{
    bool isSpace (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isWhitespace (c);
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

bool LongWords::prepareInsert (juce::TextEditor& editor, const juce::String& textToInsert)
{
    // A typed key lengthens a word by one character at most; only a longer text can
    // bring a long word at once.
    if (textToInsert.isEmpty() || textToInsert.getCharPointer()[1] == 0)
        return true;

    const int longest = longestWordAfterInsert (editor, textToInsert);

    if (longest > longestEditableWord)
        return false;

    if (longest > longestWrappedWord && editor.isMultiLine())
        editor.setMultiLine (true, false);

    return true;
}
