#pragma once

#include <string>
#include <utility>

//==============================================================================
/** The first bytes of a UTF-8 text, at most the given number, ending on a whole
    character (a character cut by the limit is left out). */
inline std::string wholeCharactersOf (std::string text, size_t bytes)
{
    if (text.size() > bytes)
        text.resize (bytes);

    while (! text.empty() && (static_cast<unsigned char> (text.back()) & 0xc0) == 0x80)
        text.pop_back();

    if (! text.empty() && static_cast<unsigned char> (text.back()) >= 0xc0)
        text.pop_back();

    return text;
}

/** A lyric-like text of about the given size in bytes (never ending inside a character),
    with characters of 2 to 4 bytes, so that the pieces and parts a large text goes
    between programs in split characters as well as lines. */
inline std::string lyricText (size_t bytes)
{
    std::string text;
    text.reserve (bytes + 64);

    for (int line = 0; text.size() < bytes; ++line)
        text += "verse " + std::to_string (line) + " caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac \xf0\x9f\x8e\xb5 the river runs cold\n";

    return wholeCharactersOf (std::move (text), bytes);
}
