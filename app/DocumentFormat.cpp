/*
 * Writes a document's parts as a small XML text and reads them back. buildDocumentText puts each
 * value, entity-escaped, into the data attribute of one element per line: three text elements with
 * ids 1 to 3, a numbered history element per section, a numbered rule element per rule, and one
 * editor element. buildStoredDocument puts the stored-document prefix before a base64url form of
 * that text. parseStoredDocument accepts either the prefixed form or plain text and scans it once
 * per element name, so the order of the elements does not matter to it.
 */
#include "DocumentFormat.h"
#include "WebAddresses.h"

#include "Base64Url.h"
#include "DvStringJuce.h"
#include "DvUtf8.h"
#include "Markup.h"

#include <cstring>
#include <limits>

namespace
{
    const char idPattern[]   = "id=\"";
    const char dataPattern[] = "data=\"";

    // Escapes with dvXmlEncodeEntities, the counterpart of the dvXmlDecodeEntities that unescape
    // uses when reading.
    void appendEscaped (std::string& out, const juce::String& value)
    {
        const auto escaped = dvXmlEncodeEntities (value.toRawUTF8());
        out.append (escaped.getCString(), (size_t) escaped.getByteLength());
    }

    // Writes one element line: appendLine (out, "<rule", "4", v, "rule") gives two spaces, <rule
    // id="4" data="…"></rule> and a newline. A null id leaves the id attribute out, as for the
    // editor element.
    void appendLine (std::string& out, const char* startTag, const char* id, const juce::String& value, const char* endTag)
    {
        out += "  ";
        out += startTag;

        if (id != nullptr)
        {
            out += " id=\"";
            out += id;
            out += "\"";
        }

        out += " data=\"";
        appendEscaped (out, value);
        out += "\"></";
        out += endTag;
        out += ">\n";
    }

    /** Calls handle for every element of one name, in order, from the start of the text. */
    template <typename Handler>
    void forEachElement (const std::string& text, const char* name, Handler&& handle)
    {
        const char* start = text.c_str();
        auto remaining = (int) text.size();
        DvString element;

        while (remaining > 0)
        {
            const auto offset = dvExtractElement (start, remaining, name, element);

            if (offset < 0)
                break;

            if (! handle (element))
                break;

            // The next search starts just past the element found. A non-positive advance would
            // find the same element forever, and one beyond remaining would run past the text, so
            // either ends the scan.
            const auto advance = offset + element.getByteLength();

            if (advance <= 0 || advance > remaining)
                break;

            start += advance;
            remaining -= advance;
        }
    }

    /** An attribute's raw value; false when the element's start tag lacks it. */
    bool findAttribute (const DvString& element, const char* pattern, const char*& value, int& length)
    {
        value = dvFindTagAttribute (element.getCString(), element.getByteLength(),
                                    pattern, (int) std::strlen (pattern), &length);
        return value != nullptr;
    }

    juce::String unescape (const char* value, int length)
    {
        return dvStringToJuceString (dvXmlDecodeEntities (value, length));
    }
}

//==============================================================================
std::string buildDocumentText (const DocumentContents& contents)
{
    // The reservation adds each value's UTF-8 size and a fixed allowance for its tags. With three
    // 10-byte ideas and nothing else it is 256 + 3 × 50 = 406 bytes, reserved as 406 + 50 = 456.
    size_t estimate = 256;

    for (auto& idea : contents.ideas)
        estimate += idea.getNumBytesAsUTF8() + 40;

    for (auto& s : contents.sections)
        estimate += s.getNumBytesAsUTF8() + 48;

    for (auto& r : contents.rules)
        estimate += r.getNumBytesAsUTF8() + 40;

    estimate += contents.cutUp.getNumBytesAsUTF8();

    std::string out;
    out.reserve (estimate + estimate / 8);   // room for a few entities

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<sennic>\n";

    const char* ideaIds[] = { "1", "2", "3" };

    // contents.ideas must hold at least three strings; their ids 1 to 3 are the only ones
    // parseStoredDocument keeps.
    for (int i = 0; i < 3; ++i)
        appendLine (out, "<text", ideaIds[i], contents.ideas[i], "text");

    // Section and rule ids count from 0, but the parser only checks that an id is present and
    // keeps these in the order they appear.
    for (int i = 0; i < contents.sections.size(); ++i)
        appendLine (out, "<history", std::to_string (i).c_str(), contents.sections[i], "history");

    for (int i = 0; i < contents.rules.size(); ++i)
        appendLine (out, "<rule", std::to_string (i).c_str(), contents.rules[i], "rule");

    appendLine (out, "<editor", nullptr, contents.cutUp, "editor");
    out += "</sennic>\n";
    return out;
}

std::string buildStoredDocument (const DocumentContents& contents)
{
    return std::string (WebAddresses::storedDocumentPrefix)
             + dvBase64UrlEncode (buildDocumentText (contents), false, false);
}

//==============================================================================
ParsedDocument parseStoredDocument (const char* data)
{
    ParsedDocument result;

    if (data == nullptr)
        return result;

    const auto prefixLength = std::strlen (WebAddresses::storedDocumentPrefix);
    std::string text;

    if (std::strncmp (data, WebAddresses::storedDocumentPrefix, prefixLength) == 0)
    {
        // Only one copy of the encoded text is made, and the decoded text replaces it.
        text = dvBase64UrlDecode (std::string (data + prefixLength));
        text.resize (std::strlen (text.c_str()));      // up to the first NUL
    }
    else
    {
        text = data;
    }

    // forEachElement and the attribute lookups measure the text in int, so a longer text gives an
    // empty result.
    if (text.size() > (size_t) std::numeric_limits<int>::max())
        return result;

    // Shared by all four scans; each successful lookup of data overwrites them before they are
    // read.
    const char* value = nullptr;
    int length = 0;

    forEachElement (text, "text", [&] (const DvString& element)
    {
        const char* idValue = nullptr;
        int idLength = 0;

        if (findAttribute (element, idPattern, idValue, idLength)
             && findAttribute (element, dataPattern, value, length))
        {
            // the id's leading number; the closing quote ends it ("2x" reads as 2)
            const auto id = dvAtol (idValue);

            // Ids outside 1 to 3 are skipped, and a later element with the same id replaces the
            // earlier value.
            if (id >= 1 && id <= 3)
            {
                result.hasIdea[id - 1] = true;
                result.ideas[id - 1] = unescape (value, length);
            }
        }

        return true;
    });

    forEachElement (text, "history", [&] (const DvString& element)
    {
        const char* idValue = nullptr;
        int idLength = 0;

        if (findAttribute (element, idPattern, idValue, idLength)
             && findAttribute (element, dataPattern, value, length))
            result.sections.add (unescape (value, length));

        return true;
    });

    forEachElement (text, "rule", [&] (const DvString& element)
    {
        const char* idValue = nullptr;
        int idLength = 0;

        if (findAttribute (element, idPattern, idValue, idLength)
             && findAttribute (element, dataPattern, value, length))
            result.rules.add (unescape (value, length));

        return true;
    });

    forEachElement (text, "editor", [&] (const DvString& element)
    {
        if (findAttribute (element, dataPattern, value, length))
        {
            result.hasCutUp = true;
            result.cutUp = unescape (value, length);
        }

        return false;   // only the first editor element counts
    });

    return result;
}
