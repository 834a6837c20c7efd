/*
 * Implements the linear congruential generator and derives bounded integers and weighted indices
 * from one state step per draw.
 */
#include "DvRandom.h"

#include "DvUtf8.h"

//==============================================================================
DvRandom::DvRandom (std::uint32_t seed)
{
    if (seed == 0)
    {
        // Seed 0 is replaced by twice the value dvPointerToInt gives for this object's address.
        const std::uint32_t address = dvPointerToInt (reinterpret_cast<std::uintptr_t> (this));
        seed = address + address;
    }

    setSeed (seed);
}

void DvRandom::setSeed (std::uint32_t value) noexcept
{
    state = value;
}

std::uint32_t DvRandom::next() noexcept
{
    state = state * multiplier + increment;
    return state;
}

int DvRandom::nextInt (int n) noexcept
{
    // The low 8 bits are dropped before the modulo.
    const std::uint32_t value = next() >> 8;
    return n > 0 ? static_cast<int> (value % static_cast<std::uint32_t> (n)) : 0;
}

int DvRandom::nextIntModulo (int n) noexcept
{
    const std::uint32_t value = next();
    return n > 0 ? static_cast<int> (value % static_cast<std::uint32_t> (n)) : 0;
}

int DvRandom::chooseWeighted (const std::int32_t* weights, int count) noexcept
{
    std::uint64_t sum = 0;

    for (int i = 0; i < count; ++i)
        if (weights[i] > 0)
            sum += static_cast<std::uint64_t> (weights[i]);

    if (sum == 0)
        return -1;

    // Example: weights 2, -1, 3 sum to 5. With r = 3 the running total is 2 at index 0, stays 2
    // past the negative weight, and reaches 5 at index 2, which is returned.
    const std::uint64_t r = next() % sum;
    std::uint64_t runningTotal = 0;

    for (int i = 0; i < count; ++i)
    {
        if (weights[i] > 0)
            runningTotal += static_cast<std::uint64_t> (weights[i]);

        if (runningTotal > r)
            return i;
    }

    return count - 1;
}
