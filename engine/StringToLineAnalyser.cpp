/*
 * Turns a text into lines and per-line word lists. prepareText normalises line breaks and can
 * strip punctuation; analyse splits the result at each line feed into lines, then runs splitWords
 * over each line to fill the matching entry of words. lines, words and wordArrayCount share one
 * line index and are reset together by clear(). Every getter checks its indexes against
 * wordArrayCount and answers the member empty string or 0 outside them. Separators are ASCII
 * whitespace and the listed punctuation codes only, so a non-ASCII character always belongs to a
 * word.
 */
#include "StringToLineAnalyser.h"

#include "DvUtf8.h"

#include <cstring>
#include <string>

//==============================================================================
bool dvIsPunctuation (std::uint32_t codePoint)
{
    switch (codePoint)
    {
        case 9:   case 34:  case 40:  case 41:  case 42:  case 43:
        case 44:  case 46:  case 47:  case 58:  case 59:  case 61:
        case 62:  case 63:  case 91:  case 92:  case 93:
            return true;

        default:
            return false;
    }
}

namespace
{
    // The code point < 128 test comes first, so the narrowing cast to char never sees the value of
    // a multi-byte character.
    bool isWordSeparator (std::uint32_t codePoint)
    {
        return codePoint < 128
            && (dvIsWhitespace (static_cast<char> (codePoint)) || dvIsPunctuation (codePoint));
    }

    /** Appends the words of one line (a NUL-terminated text of byteLength bytes). */
    void splitWords (const char* text, int byteLength, DvStringArray& words)
    {
        // wordStart is the byte offset of the word being read, or -1 between words: a separator
        // closes the open word, and the first non-separator after one opens the next.
        int wordStart = -1;
        int pos = 0;

        while (pos < byteLength)
        {
            const auto step = dvUtf8StepLengthWithin (text + pos, byteLength - pos);
            const auto codePoint = dvUtf8DecodeChar (text + pos, nullptr);

            if (isWordSeparator (codePoint))
            {
                if (wordStart >= 0)
                    words.insert (words.size(), DvString (text + wordStart, pos - wordStart));

                wordStart = -1;
            }
            else if (wordStart < 0)
            {
                wordStart = pos;
            }

            // Advancing by the whole UTF-8 step keeps a multi-byte character inside one word; for
            // "hi, you" the comma at offset 2 closes "hi" and "you" opens at offset 4.
            pos += step;
        }

        // A word that runs to the end of the line has no separator after it, so it is added here.
        if (wordStart >= 0)
            words.insert (words.size(), DvString (text + wordStart, byteLength - wordStart));
    }
}

//==============================================================================
StringToLineAnalyser::StringToLineAnalyser (const DvString& text, bool stripPunctuation)
{
    analyse (text, stripPunctuation);
}

StringToLineAnalyser::~StringToLineAnalyser()
{
    clear();
}

//==============================================================================
void StringToLineAnalyser::analyse (const DvString& text, bool stripPunctuation)
{
    // Clearing first makes a second analysis replace the previous lines and words rather than add
    // to them.
    clear();

    const auto copy = prepareText (text, stripPunctuation);

    // Every line is kept, blank ones included: k line breaks give k + 1 lines.
    const auto* start = copy.getCString();
    const auto* end = start + copy.getByteLength();

    for (;;)
    {
        // The search is bounded by end, so it finds the next line feed or stops at the end of the
        // copy; "a\n\nb" gives the lines "a", "" and "b".
        const auto* lineFeed = static_cast<const char*> (std::memchr (start, '\n', static_cast<size_t> (end - start)));
        const auto* lineEnd = lineFeed != nullptr ? lineFeed : end;

        lines.insert (lines.size(), DvString (start, static_cast<int> (lineEnd - start)));

        if (lineFeed == nullptr)
            break;

        start = lineFeed + 1;
    }

    wordArrayCount = lines.size();
    // One word array per line, sized after the loop so words and lines always have the same
    // length.
    words = std::make_unique<DvStringArray[]> (static_cast<size_t> (wordArrayCount));

    for (int i = 0; i < wordArrayCount; ++i)
    {
        const auto& line = lines.get (i);
        splitWords (line.getCString(), line.getByteLength(), words[i]);
    }
}

DvString StringToLineAnalyser::prepareText (const DvString& text, bool stripPunctuation)
{
    DvString copy (text);
    copy.replaceAll ("\r\n", "\n");
    copy.replaceAll ("\r", "\n");

    // Tab is in the punctuation set, so without this step it would be deleted and join its
    // neighbours: "a\tb" becomes two words, "a b", rather than "ab".
    if (stripPunctuation)
        copy.replaceAll ("\t", " ");

    copy = copy.trimmed();

    if (stripPunctuation)
    {
        const auto* source = copy.getCString();
        const auto length = copy.getByteLength();
        std::string kept;
        kept.reserve (static_cast<size_t> (length));

        for (int pos = 0; pos < length;)
        {
            const auto step = dvUtf8StepLengthWithin (source + pos, length - pos);

            if (! dvIsPunctuation (dvUtf8DecodeChar (source + pos, nullptr)))
                kept.append (source + pos, static_cast<size_t> (step));

            pos += step;
        }

        // Trimmed again because removing punctuation can leave spaces at either end, as "( hi )"
        // becomes " hi ".
        copy = DvString (kept.c_str(), static_cast<int> (kept.size())).trimmed();
    }

    return copy;
}

bool StringToLineAnalyser::lineHasWords (const char* line, int byteLength)
{
    for (int pos = 0; pos < byteLength;)
    {
        // Returns at the first non-separator, so only an empty line or one made only of separators
        // gives false.
        if (! isWordSeparator (dvUtf8DecodeChar (line + pos, nullptr)))
            return true;

        pos += dvUtf8StepLengthWithin (line + pos, byteLength - pos);
    }

    return false;
}

void StringToLineAnalyser::clear()
{
    words.reset();
    wordArrayCount = 0;
    lines.clear();
}

//==============================================================================
int StringToLineAnalyser::getLineCount() const
{
    return wordArrayCount;
}

const DvString& StringToLineAnalyser::getLine (int lineIndex) const
{
    // An index outside the lines gets a reference to the member empty string, which stays valid as
    // long as the analyser does.
    if (lineIndex < 0 || lineIndex >= wordArrayCount)
        return empty;

    return lines.get (lineIndex);
}

int StringToLineAnalyser::getWordCount (int lineIndex) const
{
    if (lineIndex < 0 || lineIndex >= wordArrayCount)
        return 0;

    return words[lineIndex].size();
}

const DvString& StringToLineAnalyser::getWord (int lineIndex, int wordIndex) const
{
    if (lineIndex < 0 || lineIndex >= wordArrayCount
         || wordIndex < 0 || wordIndex >= words[lineIndex].size())
        return empty;

    return words[lineIndex].get (wordIndex);
}
