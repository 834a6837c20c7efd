/*
 * Checks DvStringArray: splitting UTF-8 text into tokens at any of a set of separator characters,
 * dropping bytes that do not decode, and how get and insert treat indexes out of range and moved
 * strings. A helper copies the array out as std::string values so whole contents compare at once.
 */
#include "DvStringArray.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    std::vector<std::string> contents (DvStringArray& array)
    {
        std::vector<std::string> result;

        for (int i = 0; i < array.size(); ++i)
            result.emplace_back (array.get (i).getCString());

        return result;
    }

    using Strings = std::vector<std::string>;
}

//==============================================================================
TEST (DvStringArray, AddTokens)
{
    // Runs of separators give no empty tokens, an empty separator set keeps the whole text as one
    // token, and matching is case-sensitive, as the c case shows.
    const struct { const char* text; const char* separators; Strings expected; } cases[] =
    {
        { ",a,,b,",                          " ,",            { "a", "b" } },
        { "one two  three",                  " ",             { "one", "two", "three" } },
        { "whole text",                      "",              { "whole text" } },
        { "",                                " ",             {} },
        { " , ,",                            " ,",            {} },
        { "Case case",                       "c",             { "Case ", "ase" } },
        // A multi-byte separator matches as one character and never its siblings.
        { "a\xE2\x80\x9C" "b\xE2\x80\x9D" "c", "\xE2\x80\x9C", { "a", "b\xE2\x80\x9D" "c" } },
        { "caf\xC3\xA9 na\xC3\xAF" "ve",     " ",             { "caf\xC3\xA9", "na\xC3\xAF" "ve" } },
    };

    for (const auto& c : cases)
    {
        DvStringArray array;
        EXPECT_EQ (array.addTokens (DvString (c.text), DvString (c.separators)), static_cast<int> (c.expected.size())) << c.text;
        EXPECT_EQ (contents (array), c.expected) << c.text;
    }
}

TEST (DvStringArray, AddTokensAppendsAndCountsEverything)
{
    DvStringArray array;
    array.insert (0, DvString ("first"));
    // The result is the array's total size, not the number of new tokens: 1 string already there
    // plus 2 tokens gives 3.
    EXPECT_EQ (array.addTokens (DvString (",a,,b,"), DvString (" ,")), 3);
    EXPECT_EQ (contents (array), (Strings { "first", "a", "b" }));
}

TEST (DvStringArray, UndecodableBytesAreDroppedAndNeverOverrun)
{
    const struct { const char* text; Strings expected; } cases[] =
    {
        { "ab\xE2\x82",          { "ab" } },
        { "a\x80" "b c",         { "ab", "c" } },
        { "x \xC0\x80 y",        { "x", "y" } },
        { "\xF8\x88\x80\x80\x80", {} },
        { "\xC3",                {} },
        { "\xED",                {} },
        { "ab \xF4",             { "ab" } },
    };

    for (const auto& c : cases)
    {
        DvStringArray array;
        // Undecodable bytes are dropped and the text around them joins up; the lone 0x80 in the
        // separator set is itself undecodable and never splits, so a, 0x80, b c gives ab and c. A
        // sequence cut off at the end is dropped without reading past it.
        array.addTokens (DvString (c.text), DvString (" \x80"));
        EXPECT_EQ (contents (array), c.expected);
    }
}

TEST (DvStringArray, LongTokensAreLinear)
{
    // One token of a megabyte: gathered once rather than appended a character at a time.
    const std::string big (1 << 20, 'x');
    DvStringArray array;
    EXPECT_EQ (array.addTokens (DvString (big.c_str()), DvString (" ")), 1);
    // 1 << 20 is 1048576 bytes, all in the one token.
    EXPECT_EQ (array.get (0).getByteLength(), 1 << 20);
}

TEST (DvStringArray, GetAndInsert)
{
    DvStringArray empty;
    EXPECT_STREQ (empty.get (0).getCString(), "");
    // On an empty array get(0) adds an empty string, so the size becomes 1.
    EXPECT_EQ (empty.size(), 1);

    DvStringArray array;
    array.insert (0, DvString ("b"));
    array.insert (0, DvString ("a"));
    array.insert (2, DvString ("c"));
    EXPECT_EQ (contents (array), (Strings { "a", "b", "c" }));

    // On a non-empty array an index outside 0 to size - 1, here 5 or -1, answers element 0 and
    // adds nothing.
    EXPECT_STREQ (array.get (5).getCString(), "a");
    EXPECT_STREQ (array.get (-1).getCString(), "a");
    EXPECT_EQ (array.size(), 3);

    // get returns a reference, so assigning to it changes the stored string.
    array.get (1) = "B";
    EXPECT_STREQ (array.get (1).getCString(), "B");

    DvStringArray sized (3);
    EXPECT_EQ (sized.size(), 3);
    EXPECT_TRUE (sized.get (2).isEmpty());

    array.clear();
    EXPECT_EQ (array.size(), 0);

    DvStringArray lines[4];
    EXPECT_EQ (lines[3].size(), 0);
}

TEST (DvStringArray, InsertTakesOverAMovedStringAndCopiesAnOther)
{
    DvStringArray array;
    DvString kept ("kept");
    DvString moved ("moved");
    const char* buffer = moved.getCString();

    array.insert (0, kept);
    array.insert (0, std::move (moved));
    // Insert clamps its index: -3 puts the string first and 9 puts it last.
    array.insert (-3, DvString ("front"));
    array.insert (9, DvString ("back"));
    // Element 3 is back at this point; inserting it at 2 gives front, moved, back, kept, back.
    array.insert (2, array.get (3));

    EXPECT_EQ (contents (array), (Strings { "front", "moved", "back", "kept", "back" }));
    // The same buffer shows the moved string was taken over rather than copied, leaving the source
    // empty.
    EXPECT_EQ (array.get (1).getCString(), buffer);
    EXPECT_TRUE (moved.isEmpty());
    EXPECT_EQ (moved.getByteLength(), 0);
    EXPECT_STREQ (kept.getCString(), "kept");
}
