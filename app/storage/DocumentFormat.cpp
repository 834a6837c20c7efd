#include "storage/DocumentFormat.h"
#include "common/WebAddresses.h"

#include "Base64Url.h"
#include "DvStringJuce.h"
#include "DvUtf8.h"
#include "Markup.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    const char idPattern[]   = "id=\"";
    const char dataPattern[] = "data=\"";

    void appendEscaped (std::string& out, const juce::String& value)
    {
        // Never an encoded half of a UTF-16 pair or a stray byte: what is written reads back whole.
        const auto escaped = dvXmlEncodeEntities (juceStringToDvString (value).getCString());
        out.append (escaped.getCString(), (size_t) escaped.getByteLength());
    }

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

    for (int i = 0; i < 3; ++i)
        appendLine (out, "<text", ideaIds[i], contents.ideas[i], "text");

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
namespace
{
    /** Walks a document text once, front to back, and answers whether it is laid out
        as the writer lays it out (see isWholeDocumentText). */
    class WholeTextCheck
    {
    public:
        WholeTextCheck (const char* textToCheck, size_t lengthToCheck)
            : text (textToCheck), length (lengthToCheck) {}

        bool isWhole()
        {
            if (! isUtf8())
                return false;

            skip ("\xEF\xBB\xBF");
            skipWhiteSpace();

            if (skip ("<?xml"))
            {
                while (pos < length && text[pos] != '<' && text[pos] != '>' && ! startsWith ("?>"))
                    ++pos;

                if (! skip ("?>"))
                    return false;

                skipWhiteSpace();
            }

            if (! skip ("<sennic"))
                return false;

            skipWhiteSpace();

            if (! skip (">"))
                return false;

            for (;;)
            {
                skipWhiteSpace();

                if (skip ("</sennic>"))
                    break;

                if (! element())
                    return false;
            }

            skipWhiteSpace();
            return pos == length;
        }

    private:
        const char* text;
        size_t length;
        size_t pos = 0;
        bool ideaSeen[3] = { false, false, false };
        bool editorSeen = false;

        static bool isWhiteSpace (char c)    { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        bool startsWith (const char* pattern) const
        {
            const auto n = std::strlen (pattern);
            return length - pos >= n && dvStrnicmp (text + pos, pattern, (int) n) == 0;
        }

        bool skip (const char* pattern)
        {
            if (! startsWith (pattern))
                return false;

            pos += std::strlen (pattern);
            return true;
        }

        int skipWhiteSpace()
        {
            int skipped = 0;

            for (; pos < length && isWhiteSpace (text[pos]); ++pos)
                ++skipped;

            return skipped;
        }

        /** UTF-8 throughout, no NUL. A character beyond U+FFFF that earlier versions wrote
            as the two halves of its UTF-16 pair, each as a sequence of its own, reads back
            as that character and counts as whole; a lone half does not. */
        bool isUtf8() const
        {
            return dvIsWholeUtf8Text (text, length);
        }

        /** name="digits" after white space; the value read, or -1. */
        long long numericAttribute (const char* name)
        {
            if (skipWhiteSpace() == 0 || ! skip (name) || ! skip ("=\""))
                return -1;

            long long value = 0;
            int digits = 0;

            for (; pos < length && text[pos] >= '0' && text[pos] <= '9'; ++pos)
                if (++digits <= 9)
                    value = value * 10 + (text[pos] - '0');

            return (digits > 0 && digits <= 9 && skip ("\"")) ? value : -1;
        }

        /** data="value" after white space, the value holding only what the reader takes back whole. */
        bool dataAttribute()
        {
            if (skipWhiteSpace() == 0 || ! skip ("data=\""))
                return false;

            while (pos < length && text[pos] != '"')
            {
                const auto c = text[pos];

                if (c == '<' || c == '>')
                    return false;

                if (c == '&')
                {
                    if (! (skip ("&amp;") || skip ("&lt;") || skip ("&gt;") || skip ("&quot;") || skip ("&apos;")))
                        return false;
                }
                else
                {
                    ++pos;
                }
            }

            return skip ("\"");
        }

        bool element()
        {
            const char* name = nullptr;

            for (auto* candidate : { "text", "history", "rule", "editor" })
            {
                if (skip ((std::string ("<") + candidate).c_str()))
                {
                    name = candidate;
                    break;
                }
            }

            if (name == nullptr)
                return false;

            const bool isEditor = std::strcmp (name, "editor") == 0;

            if (isEditor)
            {
                if (editorSeen)
                    return false;   // only the first one is read

                editorSeen = true;
            }
            else
            {
                const auto id = numericAttribute ("id");

                if (id < 0)
                    return false;

                if (std::strcmp (name, "text") == 0)
                {
                    if (id < 1 || id > 3 || ideaSeen[id - 1])
                        return false;   // read into no idea, or replaced by a later one

                    ideaSeen[id - 1] = true;
                }
            }

            if (! dataAttribute())
                return false;

            skipWhiteSpace();

            if (! skip (">"))
                return false;

            skipWhiteSpace();
            return skip ((std::string ("</") + name + ">").c_str());
        }
    };

    /** The document text inside stored data, and whether every byte of the data went into it. */
    bool extractDocumentText (const char* data, size_t size, std::string& text)
    {
        const auto prefixLength = std::strlen (WebAddresses::storedDocumentPrefix);
        const auto end = std::find (data, data + size, '\0');
        bool whole = end == data + size;

        if ((size_t) (end - data) >= prefixLength
              && std::strncmp (data, WebAddresses::storedDocumentPrefix, prefixLength) == 0)
        {
            // The payload: base64url (or base64) characters, line breaks and white space
            // between them, and padding at the end; anything else is not ours.
            int characters = 0;
            bool padded = false;

            for (auto* p = data + prefixLength; p < end; ++p)
            {
                const auto c = (unsigned char) *p;
                const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                                          || c == '-' || c == '_' || c == '+' || c == '/';

                if (inAlphabet)
                {
                    whole = whole && ! padded;
                    ++characters;
                }
                else if (c == '=')
                {
                    padded = true;
                }
                else if (! (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
                {
                    whole = false;
                }
            }

            if (characters % 4 == 1)
                whole = false;      // a lone last character carries no byte

            // Only one copy of the encoded text is made, and the decoded text replaces it.
            text = dvBase64UrlDecode (std::string (data + prefixLength, end));
            const auto decodedLength = std::strlen (text.c_str());

            if (decodedLength != text.size())
            {
                whole = false;
                text.resize (decodedLength);      // up to the first NUL
            }
        }
        else
        {
            text.assign (data, end);
        }

        return whole;
    }
}

bool isWholeDocumentText (const char* text, size_t length)
{
    return text != nullptr && WholeTextCheck (text, length).isWhole();
}

ParsedDocument parseStoredDocument (const char* data)
{
    return parseStoredDocument (data, data != nullptr ? std::strlen (data) : 0);
}

ParsedDocument parseStoredDocument (const char* data, size_t size)
{
    ParsedDocument result;

    if (data == nullptr)
        return result;

    std::string text;
    const bool everyByteTaken = extractDocumentText (data, size, text);

    if (text.size() > (size_t) std::numeric_limits<int>::max())
        return result;

    // An empty file is a new, empty document: nothing is lost by writing over it.
    result.whole = size == 0 || (everyByteTaken && isWholeDocumentText (text.data(), text.size()));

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

            if (id >= 1 && id <= 3)
            {
                result.hasIdea[id - 1] = true;
                result.ideas[id - 1] = unescape (value, length);
            }
        }

        return true;
    });

    // The sections and the rules are read alike: every element of the name that carries
    // an id and a data attribute adds its text, in the file's order.
    const auto readList = [&] (const char* name, juce::StringArray& list)
    {
        forEachElement (text, name, [&] (const DvString& element)
        {
            const char* idValue = nullptr;
            int idLength = 0;

            if (findAttribute (element, idPattern, idValue, idLength)
                 && findAttribute (element, dataPattern, value, length))
                list.add (unescape (value, length));

            return true;
        });
    };

    readList ("history", result.sections);
    readList ("rule", result.rules);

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
