#include "FileStamp.h"

#include "MyFileReader.h"

//==============================================================================
FileStamp FileStamp::ofBytes (const void* data, size_t numBytes)
{
    FileStamp stamp;
    stamp.known = true;
    stamp.size = (juce::int64) numBytes;
    stamp.hash = hashBytes (data, numBytes);
    return stamp;
}

juce::uint64 FileStamp::hashBytes (const void* data, size_t numBytes, juce::uint64 hashSoFar) noexcept
{
    auto* bytes = static_cast<const juce::uint8*> (data);

    for (size_t i = 0; i < numBytes; ++i)
    {
        hashSoFar ^= bytes[i];
        hashSoFar *= 0x100000001b3ull;
    }

    return hashSoFar;
}

FileStamp::Comparison FileStamp::compareWith (const juce::File& file) const
{
    if (! known)
        return Comparison::same;

    // Deleted, or a link whose file was deleted: nothing there to lose.
    if (! file.exists())
        return Comparison::missing;

    // A folder, a pipe or a device is not what was written: reading one could block.
    if (! isRegularFile (file) || file.getSize() != size)
        return Comparison::changed;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return Comparison::changed;

    juce::HeapBlock<char> buffer (65536);
    auto hashSoFar = initialHash;
    juce::int64 total = 0;

    // Bounded by the stamped size: a file that grows while it is read is another file.
    while (total <= size)
    {
        const auto got = in.read (buffer.get(), 65536);

        if (got <= 0)
            break;

        hashSoFar = hashBytes (buffer.get(), (size_t) got, hashSoFar);
        total += got;
    }

    return total == size && hashSoFar == hash ? Comparison::same : Comparison::changed;
}
