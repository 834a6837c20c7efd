#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/**
    The 64-bit FNV-1a hash: what a document's file stamp keeps of the file's bytes, and
    what the instance hand-over names its socket by. It tells accidental changes apart;
    it is no defence against someone who crafts the bytes.
*/
namespace Fnv1a
{
    /** The hash of no bytes at all. */
    inline constexpr juce::uint64 initialHash = 0xcbf29ce484222325ull;

    /** The hash of the bytes, continuing from a hash so far. */
    inline juce::uint64 hashBytes (const void* data, size_t numBytes,
                                   juce::uint64 hashSoFar = initialHash) noexcept
    {
        auto* bytes = static_cast<const juce::uint8*> (data);

        for (size_t i = 0; i < numBytes; ++i)
        {
            hashSoFar ^= bytes[i];
            hashSoFar *= 0x100000001b3ull;
        }

        return hashSoFar;
    }
}
