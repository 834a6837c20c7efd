// Fuzzes the reader of the preferences file. Whatever the bytes, it ends after one pass
// and answers a root whose children hold nothing but attributes, or nothing; what it
// answers, JUCE's XML writer writes back (in the program's own layout and on one line)
// as a text that reads again as the same document. And any text kept as the recent-files
// list, written as the program writes it, reads back unchanged.
// Needs juce_core only: the reader is compiled into the target.

#include "FuzzSupport.h"

#include "storage/PreferencesReader.h"

#include <cstdint>

namespace
{
    void checkWrittenBack (const juce::XmlElement& root)
    {
        const juce::XmlElement::TextFormat formats[] =
        {
            juce::XmlElement::TextFormat(),
            juce::XmlElement::TextFormat().singleLine(),
        };

        for (auto& format : formats)
        {
            const auto text = root.toString (format).toStdString();
            const auto again = parsePreferencesText (text.data(), text.size());
            FUZZ_CHECK (again != nullptr);
            FUZZ_CHECK (again->isEquivalentTo (&root, false));
        }
    }

    /** True when every character of the text is one that a file can carry. */
    bool holdsOnlyCharacters (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = (juce::uint32) p.getAndAdvance();

            if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
                return false;
        }

        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const ExactText bytes (data, size);

    if (const auto root = parsePreferencesText (bytes.get(), (size_t) bytes.size()))
    {
        for (auto* child : root->getChildIterator())
            FUZZ_CHECK (child->getNumChildElements() == 0 && ! child->isTextElement());

        checkWrittenBack (*root);
    }

    // The bytes as the recent-files list.
    if (! juce::CharPointer_UTF8::isValidString (bytes.get(), bytes.size()))
        return 0;

    const auto list = juce::String::fromUTF8 (bytes.get(), bytes.size());

    if (! holdsOnlyCharacters (list))
        return 0;

    juce::XmlElement root ("sennic");
    root.createNewChildElement ("mru")->setAttribute ("list", list);
    root.createNewChildElement ("checkforupdateatstart")->setAttribute ("value", (int) (size % 2));

    const auto text = root.toString (juce::XmlElement::TextFormat()).toStdString();
    const auto read = parsePreferencesText (text.data(), text.size());
    FUZZ_CHECK (read != nullptr);
    FUZZ_CHECK (read->getChildByName ("mru") != nullptr);
    FUZZ_CHECK (read->getChildByName ("mru")->getStringAttribute ("list") == list);
    FUZZ_CHECK (read->getChildByName ("checkforupdateatstart")->getIntAttribute ("value") == (int) (size % 2));
    return 0;
}
