#pragma once

#include <juce_core/juce_core.h>

#include "common/Fnv1a.h"

//==============================================================================
/**
    What a document last read from its file or wrote to it: the number of bytes and a
    64-bit hash of them (FNV-1a). Before a save writes over the file, the file on the
    disk is compared with it, so that what another document or another program wrote
    there since is not replaced without asking.

    The bytes themselves decide, not the file's modification time: a rewrite within the
    same second and of the same size is still noticed, and a file merely touched, or
    written again with the very same bytes, is not taken for a change. The hash only
    tells accidental changes apart; it is no defence against someone who crafts a file.
*/
class FileStamp
{
public:
    /** A stamp that knows nothing: every file matches it. */
    FileStamp() = default;

    /** The stamp of these bytes, as they stand or were written in the file. */
    static FileStamp ofBytes (const void* data, size_t numBytes);

    /** The stamp of what a file holds now. A file larger than the largest document
        that is opened is stamped by its size and modification time instead of being
        read; something that is not a readable file gives a stamp that knows nothing. */
    static FileStamp ofFile (const juce::File& file);

    /** What a look at a file finds, compared with a stamp. */
    enum class Comparison
    {
        same,       /**< the file holds the stamped bytes, or the stamp knows nothing */
        missing,    /**< nothing stands at the path any more */
        changed     /**< other bytes, something that is not a file, or a file that cannot be read */
    };

    /** Compares the file on the disk with this stamp. A file of another size is not
        read; one of the same size is read once, in pieces. */
    Comparison compareWith (const juce::File& file) const;

    /** The 64-bit FNV-1a hash of the bytes, continuing from a hash so far. */
    static juce::uint64 hashBytes (const void* data, size_t numBytes,
                                   juce::uint64 hashSoFar = initialHash) noexcept
    {
        return Fnv1a::hashBytes (data, numBytes, hashSoFar);
    }

    /** The hash of no bytes at all. */
    static constexpr juce::uint64 initialHash = Fnv1a::initialHash;

private:
    bool known = false;
    bool hashed = true;             // false: too large to read, stamped by its time instead
    juce::int64 size = 0;
    juce::uint64 hash = initialHash;
    juce::Time modified;

    /** Hashes the file's bytes, reading no more than limit + 1 of them; false when it
        cannot be opened. */
    static bool hashFile (const juce::File& file, juce::int64 limit, juce::uint64& hash, juce::int64& numBytes);
};
