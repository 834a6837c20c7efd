/*
 * Writes to a file opened by open through the C library's FILE functions and records in lastError
 * whether the last write, seek or flush found a file open. getSize is built from getPosition and
 * setPosition. The destructor closes the file, which makes the C library write out its buffer.
 * init is refused, so the count is set only through open.
 */
#include "DvStream_WriteOnly_File.h"

#include "DvFile.h"
#include "platform/Files.h"

#include <climits>

//==============================================================================
DvStream_WriteOnly_File::DvStream_WriteOnly_File() = default;

DvStream_WriteOnly_File::~DvStream_WriteOnly_File()
{
    if (file != nullptr)
    {
        std::fclose (file);
        file = nullptr;
    }
}

bool DvStream_WriteOnly_File::open (const DvFile& target, bool createFolder)
{
    // The count is set before the checks, so it is 1 even when opening fails and the caller must
    // still release.
    if (! DvStream_WriteOnly::init())
        return false;

    // A stream that already has a file refuses a second open.
    if (file != nullptr)
        return false;

    DvFile normalised (target);
    normalised.normaliseSeparators();
    path = normalised.getPathString();

    if (createFolder == true)
    {
        auto parent = target.getParentFolder();

        // The parent folder comes from the target as given. A target that is its own parent, such
        // as a root, creates nothing.
        if (! parent.isSameFile (target))
            parent.createDirectory();
    }

    file = dvplatform::openFileForWriting (path.getCString());
    return file != nullptr;
}

std::int32_t DvStream_WriteOnly_File::write (const void* buffer, std::int32_t length)
{
    if (file == nullptr)
    {
        lastError = -1;
        return -1;
    }

    // Any call that finds a file resets lastError, even when the length is then refused: 0 bytes
    // answer 0, and a negative length or null buffer answers -1.
    lastError = 0;

    if (length <= 0 || buffer == nullptr)
        return length == 0 ? 0 : -1;

    // fwrite may report fewer bytes than were asked for.
    return static_cast<std::int32_t> (std::fwrite (buffer, 1, static_cast<std::size_t> (length), file));
}

std::int32_t DvStream_WriteOnly_File::getPosition()
{
    if (file == nullptr)
        return -1;

    const long position = std::ftell (file);

    // ftell returns a long, and positions that don't fit in 32 bits are reported as -1.
    if (position < 0 || position > INT32_MAX)
        return -1;

    return static_cast<std::int32_t> (position);
}

std::int32_t DvStream_WriteOnly_File::setPosition (std::int32_t offset, std::int32_t origin)
{
    if (file == nullptr)
    {
        lastError = -1;
        return -1;
    }

    lastError = 0;

    int whence = SEEK_SET;

    switch (origin)
    {
        case 0:  whence = SEEK_SET; break;
        case 1:  whence = SEEK_CUR; break;
        case 2:  whence = SEEK_END; break;
        // An unknown origin answers -1 but leaves lastError at 0.
        default: return -1;
    }

    return std::fseek (file, offset, whence) == 0 ? 0 : -1;
}

std::int32_t DvStream_WriteOnly_File::getLastError()
{
    return lastError;
}

std::int32_t DvStream_WriteOnly_File::getSize()
{
    // Example: at position 10 in a 100-byte file the size is 100 and the position goes back to 10.
    const auto position = getPosition();
    setPosition (0, 2);
    const auto size = getPosition();
    setPosition (position, 0);
    return size;
}

std::int32_t DvStream_WriteOnly_File::flush()
{
    if (file == nullptr)
    {
        lastError = -1;
        return -1;
    }

    return std::fflush (file) == 0 ? 0 : -1;
}

bool DvStream_WriteOnly_File::init()
{
    dvAssert (false);
    return false;
}
