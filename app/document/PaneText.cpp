/*
 * Makes what enters a pane proper Unicode and joins the two UTF-16 halves of a character typed as
 * separate keys. forInsert keeps a held-back high half in the pane's component properties under
 * pendingHalfProperty. Each call reads that half and removes it, and sets it again only when a
 * lone high half arrives. forgetPendingHalf clears it when the pane's whole text is replaced.
 */
#include "document/PaneText.h"

#include "DvStringJuce.h"

namespace
{
    const juce::Identifier pendingHalfProperty { "pendingHighHalf" };

    bool isHighHalf (juce::juce_wchar c)    { return c >= 0xD800 && c <= 0xDBFF; }
    bool isLowHalf (juce::juce_wchar c)     { return c >= 0xDC00 && c <= 0xDFFF; }

    /** The one character of the text, or 0 when it holds none or more than one. */
    juce::juce_wchar singleCharacter (const juce::String& text)
    {
        auto p = text.getCharPointer();
        const auto c = *p;
        // Only a text of exactly one code unit counts: "" and "ab" both give 0, so a paste never
        // completes or starts a surrogate pair.
        return c != 0 && p[1] == 0 ? c : 0;
    }
}

//==============================================================================
juce::String PaneText::proper (const juce::String& text)
{
    return dvProperUnicode (text);
}

juce::String PaneText::forInsert (juce::Component& pane, const juce::String& textToInsert)
{
    auto& properties = pane.getProperties();
    const auto pending = (juce::juce_wchar) (int) properties.getWithDefault (pendingHalfProperty, 0);
    const auto typed = singleCharacter (textToInsert);

    // The half is removed before anything else, so every outcome except a new lone high half
    // leaves nothing pending.
    properties.remove (pendingHalfProperty);

    // An empty text deletes (cut, the delete keys): a half held back, never shown, goes too.
    if (textToInsert.isEmpty())
        return {};

    // Worked example: pending 0xD83D and typed 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, one character in place of the pair.
    if (pending != 0 && isLowHalf (typed))
        return juce::String::charToString (0x10000 + ((pending - 0xD800) << 10) + (typed - 0xDC00));

    juce::String result;

    // A held half not followed by a low half becomes U+FFFD before the new text. When the new text
    // is itself a high half, only U+FFFD is returned and the new half waits.
    if (pending != 0)
        result = juce::String::charToString (0xFFFD);

    if (isHighHalf (typed))
    {
        properties.set (pendingHalfProperty, (int) typed);
        return result;
    }

    return result + proper (textToInsert);
}

void PaneText::forgetPendingHalf (juce::Component& pane)
{
    pane.getProperties().remove (pendingHalfProperty);
}
