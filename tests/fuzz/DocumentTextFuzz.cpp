// Fuzzes the .sennic reading path below the windowed document, with a whole file as
// input: the prefix check, the base64url decoding, the element and attribute scanning,
// the entity decoding and the loading of the stored cut-up into a word grid, walked
// the way the document reader walks them. Also checks that encoding and decoding give
// back what they were given.

#include "FuzzSupport.h"

#include "../../app/common/WebAddresses.h"

#include "Base64Url.h"
#include "DvUtf8.h"
#include "Markup.h"
#include "Sennic.h"
#include "WordMap.h"

#include <cstring>
#include <string>

namespace
{
    /** The value of an attribute of an element's start tag, unescaped; false when the
        element lacks it. */
    bool findValue (const DvString& element, const char* pattern, DvString& value, const char** raw = nullptr)
    {
        int valueLength = -1;
        const char* text = element.getCString();
        const char* v = dvFindTagAttribute (text, element.getByteLength(), pattern, (int) std::strlen (pattern), &valueLength);
        if (v == nullptr)
            return false;

        FUZZ_CHECK (v >= text && valueLength >= 0 && v + valueLength <= text + element.getByteLength());

        // ASCII bytes never sit inside a character, damaged or not: the value ends at the
        // first quote after the pattern, which stands before the tag's first ">".
        FUZZ_CHECK (v[valueLength] == '"');
        FUZZ_CHECK (std::memchr (v, '"', (size_t) valueLength) == nullptr);
        FUZZ_CHECK (std::memchr (text + 1, '>', (size_t) (v - text - 1)) == nullptr);
        value = dvXmlDecodeEntities (v, valueLength);
        FUZZ_CHECK (value.getByteLength() <= valueLength);
        if (raw != nullptr)
            *raw = v;
        return true;
    }

    /** The first byte offset within length where the ASCII pattern stands, letters
        compared without case; -1 when it does not. */
    int findIgnoringCase (const char* text, int length, const std::string& pattern)
    {
        const auto lower = [] (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c + 32) : c; };

        for (int i = 0; i + (int) pattern.size() <= length; ++i)
        {
            size_t j = 0;
            while (j < pattern.size() && lower (text[i + (int) j]) == lower (pattern[j]))
                ++j;
            if (j == pattern.size())
                return i;
        }
        return -1;
    }

    /** Walks every element of one name, the range moving past each element found. */
    template <typename Handler>
    void walkElements (const std::string& text, const char* tagName, Handler&& handle)
    {
        // The scanners may run to the terminator, so the walk keeps the whole text in an
        // exact block and only narrows the range.
        const ExactText block (text);
        const char* start = block.get();
        int length = block.size();

        for (int guard = 0; guard <= block.size(); ++guard)
        {
            DvString element;
            const int offset = dvExtractElement (start, length, tagName, element);
            if (offset < 0)
            {
                FUZZ_CHECK (element.isEmpty());
                return;
            }

            FUZZ_CHECK (offset + element.getByteLength() <= length);
            FUZZ_CHECK (std::memcmp (start + offset, element.getCString(), (size_t) element.getByteLength()) == 0);

            // The element starts at the first opening pattern and ends at the first
            // closing pattern after it, byte for byte: no damaged character hides one.
            const std::string opening = std::string ("<") + tagName;
            const std::string closing = std::string ("</") + tagName + ">";
            FUZZ_CHECK (findIgnoringCase (start, offset + (int) opening.size(), opening) == offset);
            const int closingAt = findIgnoringCase (element.getCString() + opening.size(),
                                                    element.getByteLength() - (int) opening.size(), closing);
            FUZZ_CHECK (closingAt == element.getByteLength() - (int) opening.size() - (int) closing.size());
            handle (element);

            const int consumed = offset + element.getByteLength();
            FUZZ_CHECK (consumed > 0);
            start += consumed;
            length -= consumed;
        }
        FUZZ_CHECK (false && "the element walk did not end");
    }

    void readDocumentText (const std::string& text)
    {
        std::string ideas[3];
        int sections = 0, rules = 0;

        walkElements (text, "text", [&] (const DvString& element)
        {
            DvString id, data;
            const char* rawId = nullptr;
            if (findValue (element, "id=\"", id, &rawId) && findValue (element, "data=\"", data))
            {
                const auto n = dvAtol (rawId);
                if (n >= 1 && n <= 3)
                    ideas[n - 1] = data.getCString();
            }
        });

        for (const char* name : { "history", "rule" })
        {
            walkElements (text, name, [&] (const DvString& element)
            {
                DvString id, data;
                if (findValue (element, "id=\"", id) && findValue (element, "data=\"", data))
                    ++(name[0] == 'h' ? sections : rules);
            });
        }

        const ExactText block (text);
        DvString element;
        if (dvExtractElement (block.get(), block.size(), "editor", element) >= 0)
        {
            DvString cutUp;
            if (findValue (element, "data=\"", cutUp))
            {
                // What the document does with a stored cut-up: measure its shape, then
                // load it into the engine.
                WordMap shape;
                shape.setText (cutUp);
                FUZZ_CHECK (shape.getLineCount() >= 0 && shape.getLineCount() <= WordMap::maxLines);
                for (int i = 0; i < shape.getLineCount(); ++i)
                    FUZZ_CHECK (shape.getWordCount (i) >= 0 && shape.getWordCount (i) <= WordMap::maxWordsPerLine);

                Sennic engine;
                engine.setText (cutUp);
            }
        }
    }

    void checkRoundTrips (const std::string& bytes)
    {
        const std::string encoded = dvBase64UrlEncode (bytes);
        FUZZ_CHECK (encoded.find_first_of ("=+/\r\n") == std::string::npos);
        FUZZ_CHECK (dvBase64UrlDecode (encoded) == bytes);

        const std::string wrapped = dvBase64UrlEncode (bytes, true, true);
        FUZZ_CHECK (dvBase64UrlDecode (wrapped) == bytes);

        const ExactText text (bytes);
        const DvString escaped = dvXmlEncodeEntities (text.get());
        FUZZ_CHECK (dvUtf8FindChar (escaped.getCString(), '"') == nullptr);
        FUZZ_CHECK (dvUtf8FindChar (escaped.getCString(), '<') == nullptr);
        const DvString back = dvXmlDecodeEntities (escaped.getCString(), escaped.getByteLength());
        FUZZ_CHECK (text.untilNul() == back.getCString());
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // The file as read: whole, then taken up to its first NUL.
    const std::string file (reinterpret_cast<const char*> (data), size);
    std::string text = ExactText (file).untilNul();

    const std::string prefix = WebAddresses::storedDocumentPrefix;
    if (text.compare (0, prefix.size(), prefix) == 0)
    {
        const ExactText payload (text.substr (prefix.size()));
        const std::string decoded = dvBase64UrlDecode (std::string (payload.get(), (size_t) payload.size()));
        FUZZ_CHECK (decoded.size() <= (size_t) payload.size());
        text = ExactText (decoded).untilNul();
    }

    readDocumentText (text);
    checkRoundTrips (file.substr (0, 4096));
    return 0;
}
