#include "MyFileReader.h"
#include "Dialogs.h"

#include <cstdio>
#include <limits>
#include <new>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
 #include <unistd.h>
#endif

//==============================================================================
bool MyFileReader::read (const juce::File& file)
{
    path = file.getFullPathName();
    size = 0;
    data = readWholeFile (file, size);
    return data != nullptr;
}

//==============================================================================
bool isRegularFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return false;
   #endif

    return true;
}

std::unique_ptr<juce::FileInputStream> openFileForReading (const juce::File& file, std::int32_t& size)
{
    if (! isRegularFile (file))
        return nullptr;

    const auto fileSize = file.getSize();

    if (fileSize < 0 || fileSize > (juce::int64) std::numeric_limits<std::int32_t>::max())
        return nullptr;     // does not fit the 32-bit sizes: refused as unreadable

    size = (std::int32_t) fileSize;

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->failedToOpen())
        return nullptr;

    return stream;
}

std::unique_ptr<char[]> readWholeFile (const juce::File& file, std::int32_t& size)
{
    size = 0;
    auto stream = openFileForReading (file, size);

    if (stream == nullptr)
        return nullptr;

    std::unique_ptr<char[]> buffer (new (std::nothrow) char[(size_t) size + 1]);

    if (buffer == nullptr)
        return nullptr;

    // The system may hand over a large file in pieces; keep reading until it is all there.
    std::int32_t total = 0;

    while (total < size)
    {
        const auto got = stream->read (buffer.get() + total, (int) (size - total));

        if (got <= 0)
            break;

        total += got;
    }

    if (total < size)
        return nullptr;

    buffer[(size_t) size] = 0;
    return buffer;
}

//==============================================================================
namespace
{
    /** False for a file that must not be overwritten: no write permission at all,
        even for a user who could write anyway. */
    bool isReplaceable (const juce::File& file)
    {
        if (file.isDirectory())
            return false;

        if (! file.existsAsFile())
            return true;

       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        struct stat info;

        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0
             && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return false;
       #endif

        return file.hasWriteAccess();
    }

    /** Opens a new, empty file with a fresh name in the folder; null when none can be made. */
    std::FILE* createTemporaryBeside (const juce::File& target, juce::File& temporary)
    {
        const auto folder = target.getParentDirectory();
        auto& random = juce::Random::getSystemRandom();

        for (int attempt = 0; attempt < 16; ++attempt)
        {
            const auto name = ".sennic-" + juce::String::toHexString (random.nextInt64()) + ".tmp";
            temporary = folder.getChildFile (name);

            // "x": fails when the name exists, so nothing of anyone else's is overwritten
            if (auto* handle = std::fopen (temporary.getFullPathName().toRawUTF8(), "wbx"))
                return handle;

            if (! folder.isDirectory())
                break;
        }

        temporary = juce::File();
        return nullptr;
    }
}

std::unique_ptr<ReplacingFileStream> openFileForReplacing (const juce::File& file)
{
    // Replace the file a link points to, not the link; follow chains of links
    // (a bounded number, so that a loop of links ends).
    auto target = file;

    for (int hops = 0; hops < 40 && target.isSymbolicLink(); ++hops)
        target = target.getLinkedTarget();

    auto refuse = []
    {
        DialogPresenter::get().showMessageBox (juce::MessageBoxIconType::WarningIcon,
                                               "File could not be replaced",
                                               "The file already exists and could not be overwritten!");
        return std::unique_ptr<ReplacingFileStream>();
    };

    if (target.exists() && ! isReplaceable (target))
        return refuse();

    juce::File temporary;
    auto* handle = createTemporaryBeside (target, temporary);

    if (handle == nullptr)
    {
        // An existing file whose folder takes no new file (read-only folder or file
        // system) cannot be replaced either; a new file there is just not written.
        if (target.exists())
            return refuse();

        return nullptr;
    }

    std::setvbuf (handle, nullptr, _IOFBF, 32768);

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // The new file keeps the permissions of the one it replaces.
    struct stat info;

    if (::stat (target.getFullPathName().toRawUTF8(), &info) == 0)
        ::fchmod (::fileno (handle), info.st_mode & 07777);
   #endif

    return std::unique_ptr<ReplacingFileStream> (new ReplacingFileStream (target, temporary, handle));
}

//==============================================================================
ReplacingFileStream::ReplacingFileStream (const juce::File& targetFile, const juce::File& temporaryFile, std::FILE* h)
    : target (targetFile), temporary (temporaryFile), handle (h)
{
}

ReplacingFileStream::~ReplacingFileStream()
{
    if (! committed)
        discard();
}

void ReplacingFileStream::discard()
{
    if (handle != nullptr)
    {
        std::fclose (handle);
        handle = nullptr;
    }

    if (temporary != juce::File())
        temporary.deleteFile();

    failed = true;
}

bool ReplacingFileStream::write (const void* dataToWrite, size_t numberOfBytes)
{
    if (failed || handle == nullptr)
        return false;

    if (numberOfBytes == 0)
        return true;

    if (std::fwrite (dataToWrite, 1, numberOfBytes, handle) != numberOfBytes)
    {
        failed = true;
        return false;
    }

    position += (juce::int64) numberOfBytes;
    return true;
}

void ReplacingFileStream::flush()
{
    if (handle != nullptr && ! failed && std::fflush (handle) != 0)
        failed = true;
}

bool ReplacingFileStream::setPosition (juce::int64 newPosition)
{
    if (failed || handle == nullptr || newPosition < 0)
        return false;

    if (std::fseek (handle, (long) newPosition, SEEK_SET) != 0)
    {
        failed = true;
        return false;
    }

    position = newPosition;
    return true;
}

bool ReplacingFileStream::commit()
{
    if (committed || failed || handle == nullptr)
    {
        discard();
        return false;
    }

    bool ok = std::fflush (handle) == 0;

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    ok = ok && ::fsync (::fileno (handle)) == 0;
   #endif

    ok = (std::fclose (handle) == 0) && ok;
    handle = nullptr;

    if (ok)
        ok = std::rename (temporary.getFullPathName().toRawUTF8(),
                          target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
    {
        discard();
        return false;
    }

    committed = true;
    return true;
}
