#include "document/ClipboardRead.h"

#if JUCE_LINUX
namespace juce
{
    // The program's copy of JUCE's X11 clipboard (cmake/patches): reads the clipboard's
    // text, and gives 0 when it read one, or why it gave one up: 1 too large, 2 not handed
    // over in time, 3 not handed over properly.
    int juce_readClipboardText (String& text);
}
#endif

namespace ClipboardRead
{
    Result read()
    {
        Result result;

       #if JUCE_LINUX
        switch (juce::juce_readClipboardText (result.text))
        {
            case 0:     result.outcome = Outcome::read; break;
            case 1:     result.outcome = Outcome::tooLarge; break;
            case 2:     result.outcome = Outcome::notInTime; break;
            default:    result.outcome = Outcome::notHandedOver; break;
        }

        if (result.outcome != Outcome::read)
            result.text.clear();
       #else
        result.text = juce::SystemClipboard::getTextFromClipboard();
       #endif

        return result;
    }

    juce::int64 largestText()
    {
        return 16 * 1024 * 1024;
    }

    juce::String whyNothing (Outcome outcome, const juce::String& whatThePlaceTakes)
    {
        switch (outcome)
        {
            case Outcome::read:
                return {};

            case Outcome::tooLarge:
                return "The clipboard holds more than " + juce::File::descriptionOfSizeInBytes (largestText())
                         + " of text, more than " + whatThePlaceTakes;

            case Outcome::notInTime:
                return "The program that holds the clipboard did not hand its text over in time.";

            case Outcome::notHandedOver:
                return "The program that holds the clipboard did not hand its text over properly: parts of it were lost.";
        }

        return {};
    }
}
