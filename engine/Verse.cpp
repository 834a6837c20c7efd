#include "Verse.h"

#include <string>

//==============================================================================
Verse::Verse (const DvString& text, bool stripPunctuation)
    : lines (text, stripPunctuation)
{
}

Verse::~Verse() = default;

DvString Verse::getText() const
{
    std::string text;

    for (int i = 0; i < lines.getLineCount(); ++i)
    {
        const auto& line = lines.getLine (i);
        text.append (line.getCString(), static_cast<size_t> (line.getByteLength()));
        text += '\n';
    }

    return DvString (text.c_str(), static_cast<int> (text.size()));
}
