/*
 * Exercises DvString, a byte-buffer string that holds UTF-8 and keeps byte length separate from
 * character count. The tests cover construction from pointers with and without a length, copies
 * that share no storage, and moves that hand over the buffer while leaving the source empty but
 * usable. Appending, printf-style formatting, character-indexed reads and searches, substring and
 * trimming bounds, replacement and in-place case changes follow. The last two tests use cut-off
 * multi-byte sequences and an early terminator to check that every walk stays inside the buffer.
 */
#include "DvString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
    std::string bytesOf (const DvString& s)
    {
        // Takes getByteLength bytes instead of stopping at a terminator, so padding NULs and
        // embedded bytes are compared too.
        return std::string (s.getCString(), static_cast<std::size_t> (s.getByteLength()));
    }

    void expectEmpty (const DvString& s)
    {
        EXPECT_TRUE (s.isEmpty());
        EXPECT_FALSE (s.isNotEmpty());
        EXPECT_EQ (s.getByteLength(), 0);
        EXPECT_EQ (s.length(), 0);
        // EXPECT_STREQ fails on a null pointer, so an empty string must still hand out a readable
        // empty C string.
        EXPECT_STREQ (s.getCString(), "");
    }
}

//==============================================================================
TEST (DvString, ConstructionAndSetting)
{
    expectEmpty (DvString());
    expectEmpty (DvString (nullptr));
    // A zero or negative length gives an empty string, as does a null pointer with any length.
    expectEmpty (DvString ("abc", 0));
    expectEmpty (DvString ("abc", -3));
    expectEmpty (DvString (nullptr, 3));

    EXPECT_STREQ (DvString ("abc", 2).getCString(), "ab");

    // Bytes after an early terminator are zero-filled; the byte length is len.
    DvString padded ("ab", 4);
    EXPECT_EQ (padded.getByteLength(), 4);
    EXPECT_EQ (bytesOf (padded), std::string ("ab\0\0", 4));

    // Constructing from a code point encodes it: 0x20AC becomes three bytes but one character,
    // while 0x110000 is beyond Unicode and gives an empty string.
    DvString euro (0x20AC);
    EXPECT_EQ (bytesOf (euro), "\xE2\x82\xAC");
    EXPECT_EQ (euro.length(), 1);
    expectEmpty (DvString (0x110000));

    DvString s ("hello");
    // set returns the resulting C string, which is "" rather than null after an empty set.
    EXPECT_STREQ (s.set ("abc", 0), "");
    EXPECT_EQ (s.length(), 0);
    s.set ("xyz");
    s.set (nullptr);
    expectEmpty (s);
    s.set ("xyz");
    s.set ("q", -1);
    expectEmpty (s);

    s.setChar ('w');
    EXPECT_STREQ (s.getCString(), "w");
    // setChar(0) clears the string instead of storing a NUL byte.
    s.setChar (0);
    expectEmpty (s);
    s.setInt (-1234);
    EXPECT_STREQ (s.getCString(), "-1234");
    // The count is in characters: 2 takes 'a' plus the two-byte character, three bytes in all.
    s.setFirstChars ("a\xC3\xA9" "bc", 2);
    EXPECT_EQ (bytesOf (s), "a\xC3\xA9");
    s.clear();
    expectEmpty (s);
}

TEST (DvString, CopiesAreDeep)
{
    DvString a ("one");
    DvString b (a);
    DvString c;
    c = a;
    // Changing the source after copying shows that b and c own separate buffers.
    a.append ("!");
    a.replaceChar ('o', 'O');

    EXPECT_STREQ (b.getCString(), "one");
    EXPECT_STREQ (c.getCString(), "one");

    // Self-assignment must keep the text.
    c = c;
    EXPECT_STREQ (c.getCString(), "one");
    c = "two";
    EXPECT_STREQ (c.getCString(), "two");
}

TEST (DvString, MovesTakeTheBufferAndLeaveAnEmptyValidString)
{
    // std::vector moves elements during growth only when the move constructor is noexcept and
    // otherwise copies them, which would change the buffer addresses checked in
    // GrowingArraysKeepEveryText.
    static_assert (std::is_nothrow_move_constructible_v<DvString>, "growing arrays must move, not copy");
    static_assert (std::is_nothrow_move_assignable_v<DvString>, "moves must not allocate");

    DvString a ("caf\xC3\xA9");
    const char* buffer = a.getCString();
    DvString b (std::move (a));

    // The destination holds the very same buffer pointer, so nothing was allocated or copied.
    EXPECT_EQ (b.getCString(), buffer);
    EXPECT_EQ (bytesOf (b), "caf\xC3\xA9");
    EXPECT_EQ (b.length(), 4);
    expectEmpty (a);

    // A moved-from string takes every operation an empty string takes.
    a.replaceChar ('x', 'y');
    a.toUpperCase();
    a.replaceAll ("a", "b");
    expectEmpty (a);
    expectEmpty (a.trimmed());
    expectEmpty (a.substring (0, 3));
    // An empty pattern matches at offset 0 even in a moved-from string.
    EXPECT_EQ (a.indexOf (""), 0);
    EXPECT_TRUE (a.equalsIgnoreCase (DvString()));
    a.append ("x");
    EXPECT_EQ (bytesOf (a), "x");

    DvString c ("old");
    c = std::move (b);
    EXPECT_EQ (c.getCString(), buffer);
    expectEmpty (b);
    b = c;
    EXPECT_EQ (bytesOf (b), "caf\xC3\xA9");
    // Copy assignment allocates its own storage, unlike the move above.
    EXPECT_NE (b.getCString(), buffer);

    DvString& alias = c;
    // A self-move through a reference must keep the content.
    c = std::move (alias);
    EXPECT_EQ (bytesOf (c), "caf\xC3\xA9");

    DvString d;
    // At this point a holds "x", so d takes it. e and a then pass an empty state back and forth
    // before printf writes into a again.
    d = std::move (a);
    DvString e (std::move (a));
    a = std::move (e);
    EXPECT_EQ (bytesOf (d), "x");
    EXPECT_EQ (a.printf ("%d", 12), 2);
    EXPECT_EQ (bytesOf (a), "12");
    expectEmpty (e);
}

TEST (DvString, GrowingArraysKeepEveryText)
{
    std::vector<DvString> strings;
    std::vector<const char*> buffers;

    for (int i = 0; i < 1000; ++i)
    {
        DvString s;
        s.printf ("word %d", i);
        // Each buffer address is recorded before the move. After all the push_backs, including
        // reallocations, each element must still own that same buffer.
        buffers.push_back (s.getCString());
        strings.push_back (std::move (s));
        expectEmpty (s);
    }

    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ (bytesOf (strings[(size_t) i]), "word " + std::to_string (i));
        EXPECT_EQ (strings[(size_t) i].getCString(), buffers[(size_t) i]);
    }
}

TEST (DvString, Appending)
{
    DvString s ("a");
    s.appendChar (0x20AC);
    EXPECT_EQ (bytesOf (s), "a\xE2\x82\xAC");
    EXPECT_EQ (s.length(), 2);
    EXPECT_EQ (s.getByteLength(), 4);

    // Code points above 0x10FFFF, and 0, append nothing, so the byte length stays 4.
    s.appendChar (0x110000);
    s.appendChar (0);
    EXPECT_EQ (s.getByteLength(), 4);

    s.append (nullptr);
    s.append ("");
    s.append ("xyz", 0);
    EXPECT_EQ (s.getByteLength(), 4);

    // A length counts bytes of the source: 2 of "bcd" adds "bc".
    s.append ("bcd", 2);
    EXPECT_EQ (bytesOf (s), "a\xE2\x82\xAC" "bc");
    EXPECT_EQ (s.length(), 4);

    DvString t ("x");
    t += DvString ("y");
    t += "z";
    EXPECT_STREQ (t.getCString(), "xyz");
    EXPECT_STREQ ((DvString ("ab") + DvString ("cd")).getCString(), "abcd");
}

TEST (DvString, Formatting)
{
    DvString s ("old");
    const std::string hundred (100, 'q');

    // printf replaces the old content and returns the bytes it wrote; 100 bytes come from a 3-byte
    // start.
    EXPECT_EQ (s.printf ("%s", hundred.c_str()), 100);
    EXPECT_EQ (bytesOf (s), hundred);

    EXPECT_EQ (s.printf ("%d-%s", 7, "x"), 3);
    EXPECT_STREQ (s.getCString(), "7-x");

    EXPECT_EQ (s.appendf ("%s", ""), 0);
    // appendf returns only the bytes it added: "/%05d" with 42 adds "/00042", 6 bytes, for a total
    // of 9.
    EXPECT_EQ (s.appendf ("/%05d", 42), 6);
    EXPECT_STREQ (s.getCString(), "7-x/00042");

    const std::string big (5000, 'w');
    EXPECT_EQ (s.appendf ("%s", big.c_str()), 5000);
    // 9 existing bytes plus 5000 appended bytes must all be kept.
    EXPECT_EQ (s.getByteLength(), 9 + 5000);
}

TEST (DvString, Reading)
{
    DvString s ("a\xC3\xA9" "b");
    EXPECT_EQ (s.length(), 3);
    EXPECT_EQ (s.getByteLength(), 4);
    // getCharAt takes a character index and decodes the two-byte character to 0xE9. Index 3 (one
    // past the end) and -1 both give 0.
    EXPECT_EQ (s.getCharAt (0), 0x61u);
    EXPECT_EQ (s.getCharAt (1), 0xE9u);
    EXPECT_EQ (s.getCharAt (2), 0x62u);
    EXPECT_EQ (s.getCharAt (3), 0u);
    EXPECT_EQ (s.getCharAt (-1), 0u);

    DvString abc ("abc");
    EXPECT_EQ (abc.indexOf ("b"), 1);
    EXPECT_EQ (abc.indexOf ("x"), -1);
    EXPECT_EQ (abc.indexOf (""), 0);
    EXPECT_EQ (abc.compare ("abc"), 0);
    EXPECT_LT (abc.compare ("abd"), 0);

    EXPECT_TRUE (DvString ("ABC").equalsIgnoreCase (DvString ("abc")));
    // Case folding in equalsIgnoreCase does not reach these two-byte forms, so they compare
    // unequal.
    EXPECT_FALSE (DvString ("\xC3\x89").equalsIgnoreCase (DvString ("\xC3\xA9")));

    DvString path ("a/b/c");
    // findLastChar returns a pointer into the string's own buffer.
    EXPECT_EQ (path.findLastChar ('/'), path.getCString() + 3);
    EXPECT_TRUE (dvStringLess (DvString ("a"), DvString ("b")));
    EXPECT_FALSE (dvStringLess (DvString ("b"), DvString ("b")));
}

TEST (DvString, Substring)
{
    // Offsets and counts are in characters. A count past the end is clipped. An offset at or
    // beyond the end, a negative offset or a non-positive count gives an empty string.
    const struct { int offset, count; const char* expected; } cases[] =
    {
        { 1, 2,  "bc" },
        { 2, 10, "cd" },
        { 0, 4,  "abcd" },
        { 4, 1,  "" },
        { 5, 1,  "" },
        { 1, 0,  "" },
        { 1, -2, "" },
        { -1, 2, "" },
    };

    const DvString s ("abcd");

    for (const auto& c : cases)
        EXPECT_STREQ (s.substring (c.offset, c.count).getCString(), c.expected) << c.offset << "," << c.count;
}

TEST (DvString, Trimmed)
{
    // Space, tab, CR, LF, form feed and vertical tab are trimmed from both ends, but the two-byte
    // sequence C2 A0 is kept. The source string is left unchanged.
    const struct { const char* text; const char* expected; } cases[] =
    {
        { " \tab c\r\n",             "ab c" },
        { "   ",                     "" },
        { "",                        "" },
        { "\x0C" "a",                "a" },
        { "\xC2\xA0" "a\xC2\xA0",    "\xC2\xA0" "a\xC2\xA0" },
        { "a \xE2\x82\xAC \v",       "a \xE2\x82\xAC" },
    };

    for (const auto& c : cases)
    {
        const DvString s (c.text);
        EXPECT_STREQ (s.trimmed().getCString(), c.expected) << c.text;
        EXPECT_STREQ (s.getCString(), c.text);
    }
}

TEST (DvString, ReplaceAll)
{
    // Matches are taken left to right without overlap ("aaa" with "aa" gives "ba") and never start
    // on a continuation byte. Replaced text is not searched again ("abab" doubles only once), and
    // an empty pattern changes nothing.
    const struct { const char* text; const char* find; const char* replacement; const char* expected; } cases[] =
    {
        { "aaa",                  "aa",      "b",    "ba" },
        { "xaxbx",                "x",       "",     "ab" },
        { "a\xE2\x82\xAC" "b",    "\x82\xAC", "X",   "a\xE2\x82\xAC" "b" },
        { "one two one",          "one",     "three", "three two three" },
        { "abab",                 "ab",      "abab", "abababab" },
        { "unchanged",            "zz",      "y",    "unchanged" },
        { "text",                 "",        "y",    "text" },
    };

    for (const auto& c : cases)
    {
        DvString s (c.text);
        s.replaceAll (c.find, c.replacement);
        EXPECT_STREQ (s.getCString(), c.expected) << c.text;
        // The stored byte length must follow every change in size.
        EXPECT_EQ (s.getByteLength(), static_cast<int> (std::strlen (c.expected)));
    }

    DvString s ("Hello HELLO");
    s.replaceAllIgnoreCase ("hello", "bye");
    EXPECT_STREQ (s.getCString(), "bye bye");
    s.replace (DvString ("bye"), DvString ("ok"));
    EXPECT_STREQ (s.getCString(), "ok ok");
    EXPECT_EQ (s.length(), 5);
}

TEST (DvString, ChangesInPlace)
{
    DvString path ("a/b/c");
    path.replaceChar ('/', '\\');
    EXPECT_STREQ (path.getCString(), "a\\b\\c");

    path.replaceChar ('a', 'a');
    EXPECT_STREQ (path.getCString(), "a\\b\\c");

    DvString cut ("abc");
    // Replacing with 0 truncates, and both byte length and character count shrink to the part
    // before it.
    cut.replaceChar ('b', 0);
    EXPECT_STREQ (cut.getCString(), "a");
    EXPECT_EQ (cut.getByteLength(), 1);
    EXPECT_EQ (cut.length(), 1);

    // A byte inside a multi-byte character is not a character start.
    DvString euro ("\xE2\x82\xAC");
    euro.replaceChar ('\x82', 'x');
    EXPECT_STREQ (euro.getCString(), "\xE2\x82\xAC");

    DvString mixed ("AbC\xC3\x89z");
    // Only ASCII letters change case; the two-byte character stays as it is.
    mixed.toLowerCase();
    EXPECT_STREQ (mixed.getCString(), "abc\xC3\x89z");
    mixed.toUpperCase();
    EXPECT_STREQ (mixed.getCString(), "ABC\xC3\x89Z");
}

//==============================================================================
// Texts that end in a lead byte announcing more bytes than remain.
TEST (DvString, CutOffSequencesStayInsideTheBuffer)
{
    const char* cutOffs[] = { "ab\xE2\x82", "\xC3", "x\xF0\x9F", "\xFC\x80" };

    for (const char* bytes : cutOffs)
    {
        DvString s (bytes);
        const int n = s.getByteLength();

        // Each dangling lead byte counts as at least one character, but never more characters than
        // there are bytes.
        EXPECT_GE (s.length(), 1);
        EXPECT_LE (s.length(), n);

        // Probes one index past each end; only staying inside the buffer matters here, not the
        // values returned.
        for (int i = -1; i <= n + 1; ++i)
            s.getCharAt (i);

        // Neither trimming nor an oversized substring drops the dangling bytes.
        EXPECT_EQ (s.trimmed().getByteLength(), n);
        EXPECT_EQ (s.substring (0, 100).getByteLength(), n);

        DvString replaced (s);
        replaced.replaceAll ("zz", "y");
        replaced.replaceAll ("\xE2", "E");
        replaced.replaceAllIgnoreCase ("Q", "y");
        replaced.replaceChar ('/', '\\');
        replaced.toUpperCase();
        // After all the in-place changes, the terminator must sit exactly at the recorded byte
        // length. The "\xE2" replacement alters the first text, so its length is updated too.
        EXPECT_EQ (replaced.findLastChar (0), replaced.getCString() + replaced.getByteLength());
    }
}

TEST (DvString, ASpareTerminatorInsideTheBufferEndsCounting)
{
    // A byte length longer than the text (a pointer-and-length string with an early
    // terminator) still walks only to the first NUL.
    DvString s ("a\xC3", 4);
    EXPECT_EQ (s.getByteLength(), 4);
    // With length 4 the buffer holds 'a', the lone lead byte and two zeros. Counting stops at the
    // NUL, giving 2, and the cut-off lead byte reads as 0.
    EXPECT_EQ (s.length(), 2);
    EXPECT_EQ (s.getCharAt (1), 0u);
    EXPECT_EQ (s.getCharAt (2), 0u);
}
