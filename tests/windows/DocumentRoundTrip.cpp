// Carries one document between the Linux and the Windows build (scripts/test-windows.sh):
//
//   sennic_document_roundtrip write FILE   stores the sample document in FILE
//   sennic_document_roundtrip read FILE    reads FILE back; exit 0 when it holds the sample
//   sennic_document_roundtrip dump FILE OUT  writes what FILE holds to OUT, one value a
//                                          line with every byte outside printable ASCII
//                                          as \xNN, so two builds' readings can be compared
//
// Writing and reading go through the program's own stored form and file streams.

#include "storage/DocumentFormat.h"
#include "storage/MyFileReader.h"

#include <cstdio>
#include <string>

namespace
{
    /** A document that exercises the stored form: entities, CR and LF, non-ASCII text,
        an empty idea, several sections and rules. */
    DocumentContents sampleDocument()
    {
        DocumentContents c;
        c.ideas[0] = juce::String::fromUTF8 ("Rain & \"snow\" on the caf\xc3\xa9 roof\r\n"
                                             "it's <late> \xe2\x80\x94 K\xc3\xa4se, \xe6\xad\x8c\n");
        c.ideas[2] = juce::String::fromUTF8 ("third idea\twith a tab\n\nand a blank line");
        c.sections.add (juce::String::fromUTF8 ("line one\nline two\n"));
        c.sections.add (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb5\r\nsecond"));
        c.sections.add ("");
        c.rules.addArray ({ "4 4 4 4", "4 5 4 5", "3 3 20" });
        c.cutUp = juce::String::fromUTF8 ("rain falls on\nthe caf\xc3\xa9 roof\n");
        return c;
    }

    void appendValue (std::string& out, const char* label, const juce::String& value)
    {
        out += label;
        out += ": ";

        for (const char* p = value.toRawUTF8(); *p != 0; ++p)
        {
            const auto byte = static_cast<unsigned char> (*p);

            if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            {
                out += static_cast<char> (byte);
            }
            else
            {
                char escaped[8];
                std::snprintf (escaped, sizeof (escaped), "\\x%02X", byte);
                out += escaped;
            }
        }

        out += '\n';
    }

    /** One line a value, in a fixed order. */
    std::string describe (const ParsedDocument& d)
    {
        std::string out;

        for (int i = 0; i < 3; ++i)
            appendValue (out, d.hasIdea[i] ? "idea" : "no idea", d.ideas[i]);

        for (auto& s : d.sections)
            appendValue (out, "section", s);

        for (auto& r : d.rules)
            appendValue (out, "rule", r);

        appendValue (out, d.hasCutUp ? "cut-up" : "no cut-up", d.cutUp);
        return out;
    }

    std::string describe (const DocumentContents& c)
    {
        ParsedDocument d;

        for (int i = 0; i < 3; ++i)
        {
            d.hasIdea[i] = true;
            d.ideas[i] = c.ideas[i];
        }

        d.sections = c.sections;
        d.rules = c.rules;
        d.hasCutUp = true;
        d.cutUp = c.cutUp;
        return describe (d);
    }

    bool readDocument (const juce::File& file, ParsedDocument& result)
    {
        MyFileReader reader;

        if (! reader.read (file))
            return false;

        result = parseStoredDocument (reader.data.get());
        return true;
    }

    int fail (const std::string& message)
    {
        std::fprintf (stderr, "sennic_document_roundtrip: %s\n", message.c_str());
        return 1;
    }
}

int main (int argc, char* argv[])
{
    if (argc < 3)
        return fail ("usage: write FILE | read FILE | dump FILE OUT");

    const std::string command (argv[1]);
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])));

    if (command == "write")
    {
        auto stream = openFileForReplacing (file);

        if (stream == nullptr)
            return fail ("cannot open " + file.getFullPathName().toStdString());

        const auto stored = buildStoredDocument (sampleDocument());

        if (! stream->write (stored.data(), stored.size()) || ! stream->commit())
            return fail ("cannot write " + file.getFullPathName().toStdString());

        return 0;
    }

    ParsedDocument parsed;

    if (! readDocument (file, parsed))
        return fail ("cannot read " + file.getFullPathName().toStdString());

    const auto found = describe (parsed);

    if (command == "read")
    {
        const auto expected = describe (sampleDocument());

        if (found == expected)
            return 0;

        return fail ("the document differs from the sample.\nexpected:\n" + expected + "found:\n" + found);
    }

    if (command == "dump" && argc >= 4)
    {
        const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3])));
        return out.replaceWithData (found.data(), found.size()) ? 0 : fail ("cannot write the dump");
    }

    return fail ("unknown command " + command);
}
