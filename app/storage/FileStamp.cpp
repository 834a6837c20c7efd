#include "storage/FileStamp.h"

#include "storage/MyFileReader.h"

//==============================================================================
FileStamp FileStamp::ofBytes (const void* data, size_t numBytes)
{
    FileStamp stamp;
    stamp.known = true;
    stamp.size = (juce::int64) numBytes;
    stamp.hash = hashBytes (data, numBytes);
    return stamp;
}

FileStamp FileStamp::ofFile (const juce::File& file)
{
    // A folder, a pipe or a device is not read: reading one could block.
    if (! isRegularFile (file))
        return {};

    FileStamp stamp;

    if (file.getSize() > largestEditableFileSize)
    {
        stamp.known = true;
        stamp.hashed = false;
        stamp.size = file.getSize();
        stamp.modified = file.getLastModificationTime();
        return stamp;
    }

    if (! hashFile (file, largestEditableFileSize, stamp.hash, stamp.size))
        return {};

    stamp.known = true;
    return stamp;
}

bool FileStamp::hashFile (const juce::File& file, juce::int64 limit, juce::uint64& hash, juce::int64& numBytes)
{
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return false;

    juce::HeapBlock<char> buffer (65536);
    hash = initialHash;
    numBytes = 0;

    // Bounded: a file that grows while it is read is another file anyway.
    while (numBytes <= limit)
    {
        const auto got = in.read (buffer.get(), 65536);

        if (got <= 0)
            break;

        hash = hashBytes (buffer.get(), (size_t) got, hash);
        numBytes += got;
    }

    return true;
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

    if (! hashed)
        return file.getLastModificationTime() == modified ? Comparison::same : Comparison::changed;

    juce::uint64 hashNow = initialHash;
    juce::int64 total = 0;

    if (! hashFile (file, size, hashNow, total))
        return Comparison::changed;

    return total == size && hashNow == hash ? Comparison::same : Comparison::changed;
}
