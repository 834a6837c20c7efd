/*
 * Reads the clipboard once and gives either text or a reason. On Linux, the program's JUCE read
 * gives bytes with their kind and a reason. Only a successful read is turned into text by
 * dvClipboardText, then decoded as UTF-8. Elsewhere, JUCE's plain read is used. whyNothing turns
 * each reason into a sentence for a refusal box.
 */
#include "document/ClipboardRead.h"

namespace ClipboardRead
{
    Result read()
    {
        Result result;

       #if JUCE_LINUX
        const auto read = juce::juce_readClipboardBytes();
        result.outcome = read.reason;

        if (result.outcome == Outcome::read)
        {
            const auto text = dvClipboardText (read.kind, read.bytes.data(), read.bytes.size());
            result.text = juce::String::fromUTF8 (text.data(), (int) text.size());
        }
       #else
        // The outcome keeps its default, read, so an empty clipboard gives empty text and never a
        // reason.
        result.text = juce::SystemClipboard::getTextFromClipboard();
       #endif

        return result;
    }

    juce::int64 largestText()
    {
        return (juce::int64) dvLargestClipboardText;
    }

    juce::String whyNothing (Outcome outcome, const juce::String& whatThePlaceTakes)
    {
        switch (outcome)
        {
            case Outcome::read:
                return {};

            case Outcome::tooLarge:
                // The limit comes from largestText, shown as a readable size.
                return "The clipboard holds more than " + juce::File::descriptionOfSizeInBytes (largestText())
                         + " of text, more than " + whatThePlaceTakes;

            case Outcome::notInTime:
                return "The program that holds the clipboard did not hand its text over in time.";

            case Outcome::notHandedOver:
                return "The program that holds the clipboard did not hand its text over properly: parts of it were lost.";

            case Outcome::notReadable:
                return "The program that holds the clipboard offers its text only in a form that is not read "
                       "(UTF-8 and Latin-1 text are).";
        }

        // (a reason this place does not know yet: said as it is, never taken for another)
        jassertfalse;
        return "The clipboard's text was not read (reason " + juce::String ((int) outcome) + ").";
    }
}
