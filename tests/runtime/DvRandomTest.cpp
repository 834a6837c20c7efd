/*
 * Checks DvRandom's fixed output for given seeds, that every draw advances the state exactly once
 * whatever its bound, how a zero seed is derived, and how chooseWeighted picks an index by weight.
 */
#include "DvRandom.h"

#include <gtest/gtest.h>

#include <vector>

//==============================================================================
TEST (DvRandom, SequenceVectors)
{
    DvRandom one (1);
    EXPECT_EQ (one.next(), 1015568748u);
    EXPECT_EQ (one.next(), 1586005467u);
    EXPECT_EQ (one.next(), 2165703038u);
    EXPECT_EQ (one.next(), 3027450565u);

    // setSeed(0) is taken as it is and gives a fixed first value, unlike a zero passed to the
    // constructor.
    DvRandom zeroState (5);
    zeroState.setSeed (0);
    EXPECT_EQ (zeroState.next(), 1013904223u);

    DvRandom firstInt (1);
    EXPECT_EQ (firstInt.nextInt (10), 5);

    DvRandom sevens (12345);
    std::vector<int> draws;

    for (int i = 0; i < 5; ++i)
        draws.push_back (sevens.nextInt (7));

    EXPECT_EQ (draws, (std::vector<int> { 0, 6, 0, 1, 5 }));
}

TEST (DvRandom, EveryDrawAdvancesOnce)
{
    DvRandom a (777), b (777);

    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ (a.nextInt (1), 0);
        b.next();
    }

    EXPECT_EQ (a.next(), b.next());

    DvRandom c (99), d (99);
    const std::uint32_t full = d.next();
    // nextIntModulo reduces the whole 32-bit draw, while nextInt drops its low 8 bits first; the
    // expected values are built from d's draws in just those two ways.
    EXPECT_EQ (c.nextIntModulo (1000), static_cast<int> (full % 1000u));
    EXPECT_EQ (c.nextInt (1000), static_cast<int> ((d.next() >> 8) % 1000u));

    // A bound the caller should never pass still draws and answers 0, without a fault.
    DvRandom e (3), f (3);
    EXPECT_EQ (e.nextInt (0), 0);
    EXPECT_EQ (e.nextIntModulo (-4), 0);
    f.next();
    f.next();
    // Each invalid bound still drew once, so after two draws on f both generators stand at the
    // same point.
    EXPECT_EQ (e.next(), f.next());
}

TEST (DvRandom, SeedZeroComesFromTheAddress)
{
    DvRandom a (0), b (0);
    // A zero seed is replaced by twice the low 32 bits of the object's own address, so two objects
    // seeded with 0 give different streams.
    const auto low = static_cast<std::uint32_t> (reinterpret_cast<std::uintptr_t> (&a) & 0xFFFFFFFFu);

    DvRandom reference (1);
    reference.setSeed (low + low);
    EXPECT_EQ (a.next(), reference.next());

    DvRandom afterA (1);
    const auto lowB = static_cast<std::uint32_t> (reinterpret_cast<std::uintptr_t> (&b) & 0xFFFFFFFFu);
    afterA.setSeed (lowB + lowB);
    EXPECT_EQ (b.next(), afterA.next());
}

TEST (DvRandom, ChooseWeighted)
{
    DvRandom r (42), untouched (42);
    const std::int32_t zeros[] = { 0, 0 };
    EXPECT_EQ (r.chooseWeighted (zeros, 2), -1);
    // All-zero weights answer -1 without drawing, so r still matches a generator that never drew.
    EXPECT_EQ (r.next(), untouched.next());

    const std::int32_t onlySecond[] = { 0, 5 };
    const std::int32_t even[] = { 1, 1 };
    int seen[2] = {};

    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (r.chooseWeighted (onlySecond, 2), 1);

    for (int i = 0; i < 200; ++i)
        ++seen[r.chooseWeighted (even, 2)];

    EXPECT_GT (seen[0], 50);
    EXPECT_GT (seen[1], 50);

    const std::int32_t negative[] = { -5, 0, 3 };
    // A negative weight never wins here; only the positive one can be chosen.
    EXPECT_EQ (r.chooseWeighted (negative, 3), 2);
    EXPECT_EQ (r.chooseWeighted (nullptr, 0), -1);
}
