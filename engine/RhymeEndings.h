#pragma once

#include <cstdint>

//==============================================================================
/**
    Working record of one rhyme ending, made afresh for every cut-up.
*/
struct RhymeEnding
{
    /** The ending's constant lower-case text. */
    const char* ending;

    /** The ending's length in bytes. */
    std::int32_t length;

    /** Text of the first pool word found with this ending, or null. */
    const char* firstWord;

    /** 1 when at least two different words of the pool (ignoring case) have this ending. */
    std::int32_t hasRhyme;
};

/** The number of rhyme endings. */
constexpr int numRhymeEndings = 107;

/** Makes the table of rhyme endings in list order (a word takes the first ending that it
    ends with), each with no first word and hasRhyme 0, and sets count to its length.
    The table is released with std::free. Null, with a count of 0, when no memory can be had. */
RhymeEnding* buildRhymeEndingTable (int& count);
