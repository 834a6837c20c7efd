#pragma once

#include "DvString.h"

#include <vector>

//==============================================================================
/**
    An ordered array of owned DvString copies, with a splitter that adds the words
    of a text.
*/
class DvStringArray
{
public:
    /** An array of n empty strings. */
    explicit DvStringArray (int n = 0);

    virtual ~DvStringArray();

    /** Number of strings. */
    int size() const noexcept;

    /** The string at an index, as a reference that stays valid until the array next
        changes. An index outside the array gives element 0; when the array is empty an
        empty string is appended first, and it stays. */
    DvString& get (int index);

    /** Inserts a copy before position index; the size (or any index beyond it) appends,
        and a negative index inserts at the front. */
    void insert (int index, const DvString& s);

    /** As insert (int, const DvString&), but takes the string over instead of copying
        it; s is left empty. */
    void insert (int index, DvString&& s);

    /** Removes every string. */
    void clear();

    /** Appends the tokens of text split at any character of separators (compared as
        code points, case-sensitive); empty tokens are never added. Bytes that do not
        decode are dropped. Returns the array's new size. */
    int addTokens (const DvString& text, const DvString& separators);

private:
    std::vector<DvString> strings;
};
