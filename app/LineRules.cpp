/*
 * Checks rule texts made of numbers, selects or adds a combo box entry, and replaces typographic
 * punctuation with ASCII.
 */
#include "LineRules.h"

//==============================================================================
bool isValidLineRule (const juce::String& rule)
{
    int numbers = 0;
    auto p = rule.getCharPointer();

    // Anything that is not a letter or digit separates numbers, and each run of letters and digits
    // is one number: "3, 12a" gives 3 and 12, while "x5" reads as 0 and fails.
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
            // Once past 0x7fffffff the value is held at 0x80000000, so a long digit run cannot
            // overflow.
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

void selectOrAddComboItem (juce::ComboBox* box, juce::String text)
{
    const int n = box->getNumItems();
    int highestId = 0;

    // With fewer than two items nothing is searched, and the text is added.
    if (n >= 2)
    {
        bool found = false;

        for (int i = 0; i < n; ++i)
        {
            highestId = juce::jmax (highestId, box->getItemId (i));

            if (box->getItemText (i) == text)
            {
                box->setSelectedItemIndex (i, juce::sendNotificationAsync);
                found = true;
            }
        }

        if (found)
            return;
    }

    // The new id is one above the highest id scanned, or 1 when none was scanned.
    box->addItem (text, highestId + 1);
    box->setSelectedId (highestId + 1, juce::sendNotificationAsync);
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
