#pragma once

#include <cstdint>

//==============================================================================
/**
    A 32-bit linear congruential generator: state = state * 1664525 + 1013904223
    (mod 2^32). Every draw advances the state exactly once, so two generators that
    start from the same state and make the same calls give the same draws.
*/
class DvRandom
{
public:
    static constexpr std::uint32_t multiplier = 1664525u;
    static constexpr std::uint32_t increment  = 1013904223u;

    /** A non-zero seed becomes the state; seed 0 makes the state twice the low 32 bits
        of this object's own address, so generators alive together start apart. */
    explicit DvRandom (std::uint32_t seed);

    /** The state becomes the value, 0 included; no draw is made. */
    void setSeed (std::uint32_t value) noexcept;

    /** Advances the state once and returns it. */
    std::uint32_t next() noexcept;

    /** One draw: (new state >> 8) mod n, for 0 < n < 0xFFFFFF. A bound of 0 or less
        still draws and answers 0. */
    int nextInt (int n) noexcept;

    /** One draw: new state mod n, for n > 0. A bound of 0 or less still draws and
        answers 0. */
    int nextIntModulo (int n) noexcept;

    /** An index drawn with probability proportional to its weight, or -1 without a
        draw when the weights sum to 0 or less. Negative weights count as 0. */
    int chooseWeighted (const std::int32_t* weights, int count) noexcept;

private:
    std::uint32_t state = 0;
};
