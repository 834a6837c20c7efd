#pragma once

// Text files as other programs write them, and the text Sennic reads from each: shared by
// the runtime's decoder test and the application's import and Idea Text > Open tests.

#include <cstdint>
#include <string>
#include <vector>

namespace textfilecases
{
    /** Code points as UTF-16 code units (pairs for those beyond U+FFFF), with or without
        a byte order mark. */
    inline std::string utf16 (const std::u32string& text, bool bigEndian, bool mark)
    {
        std::string bytes;

        auto unit = [&] (std::uint32_t u)
        {
            const char high = (char) ((u >> 8) & 0xFF), low = (char) (u & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        };

        if (mark)
            unit (0xFEFF);

        for (const auto c : text)
        {
            if (c > 0xFFFF)
            {
                unit (0xD800 + ((c - 0x10000) >> 10));
                unit (0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            else
            {
                unit (c);
            }
        }

        return bytes;
    }

    /** Values as UTF-32, after its byte order mark; the values are written as they are,
        legal or not. */
    inline std::string utf32 (const std::u32string& text, bool bigEndian)
    {
        std::string bytes;

        auto value = [&] (std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                bytes += (char) ((v >> (bigEndian ? 24 - 8 * i : 8 * i)) & 0xFF);
        };

        value (0xFEFF);

        for (const auto c : text)
            value (c);

        return bytes;
    }

    struct Case
    {
        std::string name;
        std::string bytes;
        std::string text;       // what is read, as UTF-8
        bool whole;             // false: a NUL character ended the text before the file's end
        bool recognised = true; // false: in no encoding the reader knows, and nothing is read
    };

    /** Code points as UTF-8. */
    inline std::string utf8 (const std::u32string& text)
    {
        std::string bytes;

        for (const auto c : text)
        {
            if (c < 0x80)
            {
                bytes += (char) c;
                continue;
            }

            const int extra = c < 0x800 ? 1 : (c < 0x10000 ? 2 : 3);
            const unsigned char lead[] = { 0, 0xC0, 0xE0, 0xF0 };
            bytes += (char) (lead[extra] | (c >> (6 * extra)));

            for (int i = extra - 1; i >= 0; --i)
                bytes += (char) (0x80 | ((c >> (6 * i)) & 0x3F));
        }

        return bytes;
    }

    /** UTF-16 without a byte order mark in the scripts texts are written in: each in both
        byte orders, with and without a final line break. */
    inline std::vector<Case> utf16ScriptCases()
    {
        struct Script { const char* name; std::u32string text; };

        const Script scripts[] =
        {
            { "Latin",          U"Rain on the roof, caf\u00E9 au lait" },
            { "Cyrillic",       U"\u0414\u043E\u0436\u0434\u044C \u0438\u0434\u0451\u0442 \u0432\u0441\u044E \u043D\u043E\u0447\u044C" },
            { "Cyrillic, one word", U"\u041F\u0440\u0438\u0432\u0435\u0442" },
            { "Greek",          U"\u0392\u03C1\u03AD\u03C7\u03B5\u03B9 \u03CC\u03BB\u03B7 \u03C4\u03B7 \u03BD\u03CD\u03C7\u03C4\u03B1" },
            { "Greek, one word", U"\u0393\u03B5\u03B9\u03AC" },
            { "CJK",            U"\u4F60\u597D\uFF0C\u4E16\u754C" },
            { "CJK, Japanese",  U"\u96E8\u304C\u964D\u308B\u591C\u3001\u541B\u3092\u601D\u3046" },
            { "emoji",          U"\U0001F3B5 \U0001F327 \u2614 \U0001F3B6" },
            { "mixed",          U"Rain \u96E8 \u0434\u043E\u0436\u0434\u044C \u03B2\u03C1\u03BF\u03C7\u03AE \U0001F3B5" },
            { "Latin with two CJK characters", U"one \u4E00 two \u4E00 three" },
        };

        std::vector<Case> table;

        for (const auto& script : scripts)
        {
            for (const bool bigEndian : { false, true })
            {
                for (const bool lineBreak : { false, true })
                {
                    const auto text = script.text + (lineBreak ? U"\n" : U"");
                    const auto name = std::string ("UTF-16 ") + (bigEndian ? "BE" : "LE") + " without a mark, "
                                        + script.name + (lineBreak ? ", line break" : "");
                    table.push_back ({ name, utf16 (text, bigEndian, false), utf8 (text), true });
                }
            }
        }

        // Control bytes that no text holds, in bytes that are no UTF-16 either: not recognised
        table.push_back ({ "control bytes", "\x01\x02\x03\x04\x05\x06\x07\x08", "", true, false });
        table.push_back ({ "control bytes and letters", "\x01\x02rain\x03\x04 falls\x05\x06\n", "", true, false });

        // 8-bit text with a stray control byte, whose pairs of letters would be CJK
        // characters as UTF-16: read as it is where the byte is one of many, not
        // recognised where it is one of a few
        const std::string longer ("Rain on the roof, rain on the sea,\x01 rain on the hills and rain on me");
        table.push_back ({ "one control byte in a longer text", longer, longer, true });
        table.push_back ({ "one control byte in a short text", "Rain on the roof\x01 at night", "", true, false });

        return table;
    }

    inline std::string withNul (const char* before, const char* after)
    {
        return std::string (before) + '\0' + after;
    }

    /** The file table. */
    inline std::vector<Case> cases()
    {
        const std::string fffd ("\xEF\xBF\xBD");
        const std::string cafe ("Rain on the roof, caf\xC3\xA9 \xF0\x9F\x8E\xB5\n");
        const std::u32string cafe32 (U"Rain on the roof, caf\u00E9 \U0001F3B5\n");

        std::vector<Case> table {
            { "empty file",                         "",                                 "",                                  true },
            { "UTF-8",                              cafe,                               cafe,                                true },
            { "UTF-8 with its signature",           "\xEF\xBB\xBF" + cafe,              cafe,                                true },

            // UTF-8 with a few bytes of another encoding: the UTF-8 stays, each stray byte
            // is its Windows-1252 character
            { "UTF-8 with one stray byte",          "The na\xC3\xAFve caf\xC3\xA9 \x96 a stray dash\n",
                                                    "The na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x93 a stray dash\n",   true },
            { "UTF-8 with a stray last byte",       "na\xC3\xAFve \xC3\xA0 la \xE9",  "na\xC3\xAFve \xC3\xA0 la \xC3\xA9", true },
            { "UTF-8 with an encoded pair and a stray byte",
                                                    "\xED\xA0\xBC\xED\xBE\xB5 \x93la\x94",
                                                    "\xF0\x9F\x8E\xB5 \xE2\x80\x9Cla\xE2\x80\x9D",                 true },
            { "UTF-8 signature and Windows-1252",   "\xEF\xBB\xBF" "caf\xE9",          "caf\xC3\xA9",                       true },

            // Windows-1252: as many stray bytes as bytes in UTF-8 sequences, or more
            { "Windows-1252",                       "cr\xE8me br\xFBl\xE9" "e \x80 5",   "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e \xE2\x82\xAC 5", true },
            { "mostly Windows-1252, one pair that looks like UTF-8",
                                                    "\xAB" "CAF\xC9\xBB cr\xE8me br\xFBl\xE9" "e",
                                                    "\xC2\xAB" "CAF\xC3\x89\xC2\xBB cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e",     true },
            { "half of the high bytes stray",       "na\xC3\xAFve \xE9t\xE9",          "na\xC3\x83\xC2\xAFve \xC3\xA9t\xC3\xA9", true },

            // UTF-16 and UTF-32
            { "UTF-16 LE with its mark",            utf16 (cafe32, false, true),        cafe,                                true },
            { "UTF-16 BE with its mark",            utf16 (cafe32, true, true),         cafe,                                true },
            { "UTF-16 LE without a mark",           utf16 (cafe32, false, false),       cafe,                                true },
            { "UTF-16 BE without a mark",           utf16 (cafe32, true, false),        cafe,                                true },
            { "UTF-16 LE without a mark, with a NUL low byte", utf16 (U"one \u4E00 two", false, false),
                                                    "one \xE4\xB8\x80 two",             true },
            { "UTF-16 BE without a mark, with a NUL low byte", utf16 (U"one \u4E00 two", true, false),
                                                    "one \xE4\xB8\x80 two",             true },
            { "UTF-16 LE without a mark, two letters", std::string ("h\0i\0", 4),      "hi",                                true },
            { "UTF-16 LE without a mark, odd length", std::string ("h\0i\0!", 5),      "hi" + fffd,                         true },
            { "UTF-16 BE with its mark, odd length",  utf16 (U"hi", true, true) + "!",  "hi" + fffd,                         true },
            { "UTF-16 LE without a mark, a NUL inside", utf16 (std::u32string (U"one") + U'\0' + U"two", false, false),
                                                    "one",                              false },
            { "UTF-32 LE with its mark",            utf32 (cafe32, false),              cafe,                                true },
            { "UTF-32 BE with its mark",            utf32 (cafe32, true),               cafe,                                true },
            { "UTF-32 with values that are no characters",
                                                    utf32 (U"a" + std::u32string (1, (char32_t) 0xD800) + U"b"
                                                            + std::u32string (1, (char32_t) 0x110000) + U"c", false),
                                                    "a" + fffd + "b" + fffd + "c",      true },
            { "UTF-32 LE with a cut last value",    utf32 (U"ab", false) + std::string ("c\0", 2),
                                                    "ab" + fffd,                        true },
            { "UTF-32 LE mark alone",               std::string ("\xFF\xFE\0\0", 4),   "",                                  true },

            // NUL characters
            { "a NUL in the middle",                withNul ("verse one\n", "verse two\n"), "verse one\n",                  false },
            { "NULs after the text",                std::string ("verse\n\0\0\0", 9),  "verse\n",                           true },
            { "UTF-32 LE without a mark",           std::string ("h\0\0\0i\0\0\0", 8), "h",                                 false },
            { "a picture opened by mistake",        std::string ("\x89PNG\n\0\0\0\x0DIHDR", 13),
                                                    "\xE2\x80\xB0PNG\n",                 false },
        };

        for (auto& c : utf16ScriptCases())
            table.push_back (c);

        return table;
    }
}
