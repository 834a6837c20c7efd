#pragma once

#include "DvRandom.h"
#include "DvString.h"
#include "RhymeEndings.h"
#include "WordMap.h"
#include "dv_List.h"

//==============================================================================
/**
    One word of a cut-up's word pool: a record of a dv_List (its first field is the
    link), allocated zero-filled with calloc and released by the list.
*/
struct PoolWord
{
    /** The next word of the pool. */
    PoolWord* next;

    /** The word: a NUL-terminated UTF-8 copy, owned by the record. */
    char* text;

    /** The word's rhyme ending, or null. */
    RhymeEnding* rhymeEnding;

    /** That rhyme ending's text, or null; set and cleared together with rhymeEnding. */
    const char* endingText;
};

/** The pool's destroy callback: releases a PoolWord's text and clears the pointer. */
void freePoolWord (void* poolWord);

//==============================================================================
/**
    The cut-up engine: throws the words locked in its grid and the writer's three idea
    texts into one pool and deals them out again, at random, into the grid's shape.

    Locked words keep their cells; the second, fourth, sixth ... lines end in words that
    have a rhyme partner in the pool (the fourth, sixth ... with the second line's ending,
    never the same word), the other lines in words without one; no word repeats within a
    line while the pool holds at least as many words as the line has slots; "A" only
    opens a line and "I" never ends one. Lines end in "," and the last in ".".

    Every random choice is one draw from the engine's generator, exactly one per slot
    that a locked word does not settle, so the same generator state, grid and ideas
    always give the same cut-up.

    The result is at most 32000 bytes, terminator included. When the dealt words would
    not fit, the longest words are cut short at a character boundary, all to the same
    greatest length that lets the text fit (words of locked cells are spared while the
    others can make room), so every line keeps its words and its punctuation.
*/
class Sennic
{
public:
    /** Size of the buffer createCutUp() returns, and the most bytes its text (with the
        terminator) ever takes. */
    static constexpr int resultBufferSize = 32000;

    //==============================================================================
    /** An engine whose generator seeds itself from its own address, with a new grid
        (4 lines of 4 words). */
    Sennic();

    /** Destroys the grid. */
    virtual ~Sennic();

    //==============================================================================
    /** Loads a text into the grid (WordMap::setText). */
    void setText (const DvString& text);

    /** Makes a cut-up of the locked words and the three ideas in the grid's current shape,
        loads it into the grid and returns its text: a NUL-terminated UTF-8 text in a
        zero-filled buffer of resultBufferSize bytes from calloc, which the caller releases
        with free. Null, with the grid and the generator untouched, when the pool is empty. */
    char* createCutUp (const DvString& idea1, const DvString& idea2, const DvString& idea3);

    /** Splits a text into words at " ,\t\n\r\";?).][" and appends them to the pool,
        skipping one-byte words other than "A", "a", "O" and "I". Each word counts in
        wordCount, and a word that ends in one of the table's endings also in taggedCount. */
    static void collectWords (const DvString& text, dv_List& pool, int& wordCount, int& taggedCount,
                              RhymeEnding* table, int tableLength);

    //==============================================================================
    /** The engine's generator; every random choice is one nextInt() on it. */
    DvRandom generator;

    /** The current cut-up and its line rule; the document reads and changes it in place. */
    WordMap grid;

private:
    Sennic (const Sennic&) = delete;
    Sennic& operator= (const Sennic&) = delete;
};
