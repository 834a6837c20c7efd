// Fuzzes the document reader's own parsing (parseStoredDocument, which needs no
// window) with whole files: prefix check, base64url payload, element, attribute and
// entity scanning. Whatever a file holds, writing what was read and reading it again
// must give the same contents, and the stored cut-up must load into an engine.

#include "FuzzSupport.h"

#include "storage/DocumentFormat.h"

#include "DvStringJuce.h"
#include "DvUtf8.h"
#include "Sennic.h"

namespace
{
    /** JUCE trusts every juce::String to hold valid UTF-8 and overruns its buffers when
        one does not, so whatever the reader hands on must be valid, whatever the file. */
    bool isValidUtf8 (const juce::String& s)
    {
        for (const char* p = s.toRawUTF8(); *p != 0;)
        {
            const int n = dvUtf8SequenceLength (p);
            if (! dvIsLegalUtf8 (p, n))
                return false;
            p += n;
        }
        return true;
    }

    void checkValid (const ParsedDocument& d)
    {
        for (auto& idea : d.ideas)
            FUZZ_CHECK (isValidUtf8 (idea));
        for (auto& s : d.sections)
            FUZZ_CHECK (isValidUtf8 (s));
        for (auto& r : d.rules)
            FUZZ_CHECK (isValidUtf8 (r));
        FUZZ_CHECK (isValidUtf8 (d.cutUp));
    }

    bool sameContents (const ParsedDocument& a, const ParsedDocument& b)
    {
        for (int i = 0; i < 3; ++i)
            if (a.ideas[i] != b.ideas[i])
                return false;

        return a.sections == b.sections && a.rules == b.rules && a.cutUp == b.cutUp;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const ExactText file (data, size);
    const ParsedDocument read = parseStoredDocument (file.get());
    checkValid (read);

    DocumentContents contents;
    for (int i = 0; i < 3; ++i)
        contents.ideas[i] = read.ideas[i];
    contents.sections = read.sections;
    contents.rules = read.rules;
    contents.cutUp = read.cutUp;

    const std::string stored = buildStoredDocument (contents);
    const ParsedDocument again = parseStoredDocument (stored.c_str());
    FUZZ_CHECK (again.hasIdea[0] && again.hasIdea[1] && again.hasIdea[2] && again.hasCutUp);
    FUZZ_CHECK (sameContents (read, again));

    // The plain document text reads the same as the stored form.
    FUZZ_CHECK (sameContents (read, parseStoredDocument (buildDocumentText (contents).c_str())));

    if (read.hasCutUp)
    {
        Sennic engine;
        engine.setText (juceStringToDvString (read.cutUp));
    }
    return 0;
}
