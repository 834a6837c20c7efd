// Fuzzes the document reader's own parsing (parseStoredDocument, which needs no
// window) with whole files: prefix check, base64url payload, element, attribute and
// entity scanning. Whatever a file holds, writing what was read and reading it again
// must give the same contents, and the stored cut-up must load into an engine.

#include "FuzzSupport.h"

#include "DocumentFormat.h"

#include "DvStringJuce.h"
#include "Sennic.h"

namespace
{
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
