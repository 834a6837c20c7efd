#include "storage/PreferencesReader.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

//==============================================================================
namespace
{
   #if ! JUCE_WINDOWS
    /** Closes a file descriptor when it goes. */
    struct ScopedDescriptor
    {
        explicit ScopedDescriptor (int d) noexcept : descriptor (d) {}
        ~ScopedDescriptor()                         { if (descriptor >= 0) ::close (descriptor); }

        const int descriptor;

        JUCE_DECLARE_NON_COPYABLE (ScopedDescriptor)
    };

    bool isSmallRegularFile (const struct stat& info, size_t maxBytes)
    {
        return S_ISREG (info.st_mode) && info.st_size >= 0 && (juce::uint64) info.st_size <= (juce::uint64) maxBytes;
    }
   #endif

    /** Reads from a source until it ends or more than maxBytes came; false (and bytes
        empty) on a read error or when there was more. read (buffer, count) answers the
        bytes read, 0 at the end, or less than 0 on an error. */
    template <typename ReadFunction>
    bool readAtMost (size_t maxBytes, juce::MemoryBlock& bytes, ReadFunction&& read)
    {
        // One byte more than allowed shows a file that grew past the limit.
        bytes.setSize (maxBytes + 1, false);
        size_t total = 0;

        while (total <= maxBytes)
        {
            const auto got = read (static_cast<char*> (bytes.getData()) + total, maxBytes + 1 - total);

            if (got < 0)
                total = maxBytes + 1;
            else if (got == 0)
                break;
            else
                total += (size_t) got;
        }

        if (total > maxBytes)
        {
            bytes.reset();
            return false;
        }

        bytes.setSize (total, false);
        return true;
    }
}

bool readSmallRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();

   #if JUCE_WINDOWS
    if (! file.existsAsFile() || file.getSize() > (juce::int64) maxBytes)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    return readAtMost (maxBytes, bytes, [&stream] (char* buffer, size_t count) -> juce::int64
    {
        return stream.read (buffer, (int) juce::jmin (count, (size_t) 65536));
    });
   #else
    const auto path = file.getFullPathName();

    // The path is looked at first, so that no device is ever opened, and what was
    // opened is looked at again, in case the path was changed in between. Opening
    // without blocking keeps a pipe from holding the program until someone writes.
    struct stat info;

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0 || ! isSmallRegularFile (info, maxBytes))
        return false;

    ScopedDescriptor opened (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (opened.descriptor < 0 || ::fstat (opened.descriptor, &info) != 0 || ! isSmallRegularFile (info, maxBytes))
        return false;

    return readAtMost (maxBytes, bytes, [&opened] (char* buffer, size_t count) -> juce::int64
    {
        for (;;)
        {
            const auto got = ::read (opened.descriptor, buffer, count);

            if (got >= 0 || errno != EINTR)
                return (juce::int64) got;
        }
    });
   #endif
}

//==============================================================================
namespace
{
    bool isWhiteSpace (char c) noexcept     { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool isNameStart (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    bool isNameBody (char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool isControlCharacter (unsigned char c) noexcept
    {
        return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    }

    /** True when the bytes are UTF-8 (shortest forms, no surrogates, nothing past
        U+10FFFF) holding, when controlsRefused, no control character but tab, line feed
        and carriage return. */
    bool isCleanUtf8 (const unsigned char* p, const unsigned char* end, bool controlsRefused = true) noexcept
    {
        while (p < end)
        {
            const auto c = *p++;

            if (c < 0x80)
            {
                if (controlsRefused && isControlCharacter (c))
                    return false;

                continue;
            }

            int more;
            juce::uint32 value, lowest;

            if (c >= 0xc2 && c <= 0xdf)         { more = 1; value = c & 0x1fu; lowest = 0x80; }
            else if (c >= 0xe0 && c <= 0xef)    { more = 2; value = c & 0x0fu; lowest = 0x800; }
            else if (c >= 0xf0 && c <= 0xf4)    { more = 3; value = c & 0x07u; lowest = 0x10000; }
            else                                return false;

            if (end - p < more)
                return false;

            for (int i = 0; i < more; ++i, ++p)
            {
                if ((*p & 0xc0) != 0x80)
                    return false;

                value = (value << 6) | (*p & 0x3fu);
            }

            if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                return false;
        }

        return true;
    }

    bool isUtf8 (const std::string& text) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());
        return isCleanUtf8 (bytes, bytes + text.size(), false);
    }

    /** The lines of a value that are UTF-8, the others left out (with their line feeds). */
    std::string linesThatAreUtf8 (const std::string& value)
    {
        if (isUtf8 (value))
            return value;

        std::string kept;
        bool first = true;

        for (size_t start = 0; start <= value.size();)
        {
            auto lineEnd = value.find ('\n', start);
            const bool last = lineEnd == std::string::npos;

            if (last)
                lineEnd = value.size();

            const auto line = value.substr (start, lineEnd - start);

            if (isUtf8 (line))
            {
                kept += first ? line : "\n" + line;
                first = false;
            }

            start = lineEnd + 1;
        }

        return kept;
    }

    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    //==============================================================================
    /**
        A single forward pass over the text. Every step moves on by at least one byte or
        fails, and nothing is searched for twice, so the time is linear in the size.
        Elements nest two deep at most (the root and its children), so the calls do too.
    */
    class PreferencesParser
    {
    public:
        PreferencesParser (const char* start, size_t size) noexcept
            : p (start), end (start + size)
        {
        }

        std::unique_ptr<juce::XmlElement> parse()
        {
            skipIf ("\xef\xbb\xbf");

            if (! skipMisc (true))
                return {};

            auto root = readElement (true);

            if (root == nullptr || ! skipMisc (false) || p != end)
                return {};

            return root;
        }

    private:
        const char* p;
        const char* const end;

        bool startsWith (const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
        }

        /** Compares ASCII letters without regard to case. */
        bool startsWithIgnoringCase (const char* text) const noexcept
        {
            const auto length = std::strlen (text);

            if ((size_t) (end - p) < length)
                return false;

            for (size_t i = 0; i < length; ++i)
                if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) p[i]) != (juce::juce_wchar) text[i])
                    return false;

            return true;
        }

        bool skipIf (const char* text) noexcept
        {
            if (! startsWith (text))
                return false;

            p += std::strlen (text);
            return true;
        }

        /** Moves past the first occurrence of the text; false when there is none. */
        bool skipPast (const char* text) noexcept
        {
            const auto length = std::strlen (text);

            for (; (size_t) (end - p) >= length; ++p)
            {
                if (std::memcmp (p, text, length) == 0)
                {
                    p += length;
                    return true;
                }
            }

            p = end;
            return false;
        }

        static bool isCleanText (const char* from, const char* to) noexcept
        {
            return isCleanUtf8 (reinterpret_cast<const unsigned char*> (from), reinterpret_cast<const unsigned char*> (to));
        }

        /** Skips white space; true when there was some. */
        bool skipWhiteSpace() noexcept
        {
            const auto start = p;

            while (p < end && isWhiteSpace (*p))
                ++p;

            return p != start;
        }

        /** Skips white space and comments, and processing instructions where allowed;
            false on a comment or instruction that never ends. */
        bool skipMisc (bool processingInstructionsAllowed)
        {
            for (;;)
            {
                skipWhiteSpace();

                const auto start = p;

                if (skipIf ("<!--"))
                {
                    if (! skipPast ("-->") || ! isCleanText (start, p))
                        return false;
                }
                else if (processingInstructionsAllowed && startsWith ("<?"))
                {
                    p += 2;

                    if (! readName().has_value() || ! skipPast ("?>") || ! isCleanText (start, p))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        std::optional<juce::String> readName()
        {
            const auto start = p;

            if (p >= end || ! isNameStart (*p))
                return {};

            while (p < end && isNameBody (*p))
                ++p;

            return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (p));
        }

        /** One element at p, with its children when it is the root. */
        std::unique_ptr<juce::XmlElement> readElement (bool isRoot)
        {
            if (! skipIf ("<"))
                return {};

            const auto name = readName();

            if (! name.has_value())
                return {};

            auto element = std::make_unique<juce::XmlElement> (*name);
            int attributes = 0;

            for (;;)
            {
                const bool spaced = skipWhiteSpace();

                if (skipIf ("/>"))
                    return element;

                if (skipIf (">"))
                    break;

                const auto attributeName = readName();

                if (! spaced || ! attributeName.has_value() || ++attributes > maxAttributesPerElement
                     || element->hasAttribute (*attributeName))
                    return {};

                skipWhiteSpace();

                if (! skipIf ("="))
                    return {};

                skipWhiteSpace();
                std::string value;

                if (! readAttributeValue (value))
                    return {};

                element->setAttribute (*attributeName, juce::String::fromUTF8 (value.data(), (int) value.size()));
            }

            // The content: children of the root only, then the matching closing tag.
            // JUCE's XmlElement appends a child by walking all the others, so the
            // children are kept aside and put in front one by one, last first.
            std::vector<std::unique_ptr<juce::XmlElement>> children;

            for (;;)
            {
                if (! skipMisc (false))
                    return {};

                if (skipIf ("</"))
                {
                    const auto closing = readName();
                    skipWhiteSpace();

                    if (closing != name || ! skipIf (">"))
                        return {};

                    break;
                }

                if (! isRoot || ! startsWith ("<") || end - p < 2 || ! isNameStart (p[1]))
                    return {};

                auto child = readElement (false);

                if (child == nullptr)
                    return {};

                children.push_back (std::move (child));
            }

            for (auto i = children.size(); i > 0; --i)
                element->insertChildElement (children[i - 1].release(), 0);

            return element;
        }

        bool readAttributeValue (std::string& value)
        {
            if (p >= end || (*p != '"' && *p != '\''))
                return false;

            const auto quote = *p++;

            while (p < end)
            {
                const auto c = *p;

                if (c == quote)
                {
                    ++p;
                    value = linesThatAreUtf8 (value);
                    return true;
                }

                if (c == '<' || isControlCharacter ((unsigned char) c))
                    return false;

                if (c == '&')
                {
                    if (! readReference (value))
                        return false;

                    continue;
                }

                value += c;
                ++p;
            }

            return false;
        }

        /** A reference at p ("&amp;", "&#10;", "&#x4E;"): its character goes to value. */
        bool readReference (std::string& value)
        {
            ++p;

            static const struct { const char* name; char character; } named[] =
            {
                { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
            };

            for (auto& n : named)
            {
                if (startsWithIgnoringCase (n.name))
                {
                    p += std::strlen (n.name);
                    value += n.character;
                    return true;
                }
            }

            if (! skipIf ("#"))
                return false;

            const bool hex = skipIf ("x") || skipIf ("X");
            juce::uint32 code = 0;
            int digits = 0;

            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                       : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

                if (digit < 0)
                    return false;

                code = code * (hex ? 16u : 10u) + (juce::uint32) digit;

                if (code > 0x10ffff)
                    return false;
            }

            if (digits == 0 || ! skipIf (";") || code == 0 || (code >= 0xd800 && code <= 0xdfff))
                return false;

            appendUtf8 (value, code);
            return true;
        }
    };
}

std::unique_ptr<juce::XmlElement> parsePreferencesText (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    return PreferencesParser (static_cast<const char*> (data), size).parse();
}
