#pragma once

#include "DvStream.h"
#include "DvString.h"

#include <cstdio>

class DvFile;

//==============================================================================
/**
    A write-only stream on a file, written through the C library's buffered file
    functions.

    Obtain one with DvFile::createOutputStream, write to it, and end it with
    release() or close(): the last release closes the file (which writes out what
    is still buffered) and deletes the stream. Opening an existing file empties it.
*/
class DvStream_WriteOnly_File  : public DvStream_WriteOnly
{
public:
    /** No file yet: count -999, empty path, last error -1. */
    DvStream_WriteOnly_File();

    /** Closes the file when it is open. */
    ~DvStream_WriteOnly_File() override;

    /** Opens the file for writing (created, or emptied when present). With
        createFolder, the parent folder is created first when missing. The count
        becomes 1 either way; answers whether a file was opened.
    */
    bool open (const DvFile& file, bool createFolder);

    /** Writes through the C library; answers the count that it reports, or -1
        without a file. */
    std::int32_t write (const void* buffer, std::int32_t length) override;

    /** The C library's position, or -1 without a file (or beyond the 32-bit range). */
    std::int32_t getPosition() override;

    /** Moves the C library's position: 0 on success, non-zero on failure, -1 without
        a file. */
    std::int32_t setPosition (std::int32_t offset, std::int32_t origin) override;

    /** 0 when the last write, seek or flush found the file open, -1 otherwise. */
    std::int32_t getLastError() override;

    /** The file's size, the position kept; -1 without a file. */
    std::int32_t getSize() override;

    /** The C library's flush result (0 on success); -1 without a file. */
    std::int32_t flush() override;

    /** Not supported: a file stream is set up by open. Answers false. */
    bool init() override;

    /** The normalised path that was opened (empty until then). */
    const char* getPath() const noexcept     { return path.getCString(); }

private:
    std::FILE* file = nullptr;
    DvString path;
    std::int32_t lastError = -1;

    DvStream_WriteOnly_File (const DvStream_WriteOnly_File&) = delete;
    DvStream_WriteOnly_File& operator= (const DvStream_WriteOnly_File&) = delete;
};
