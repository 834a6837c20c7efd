#pragma once

#include <cstdio>

//==============================================================================
/*  The platform's file calls under DvFile and the file stream. Paths are UTF-8
    with the platform's separators.
*/
namespace dvplatform
{
    /** What a path names. */
    enum class PathKind
    {
        missing,   /**< nothing, or a path the platform can't look at */
        file,      /**< something that isn't a folder */
        folder
    };

    /** Asks the C library's stat what the path names. */
    PathKind getPathKind (const char* path);

    /** Opens the file for binary writing, creating it or cutting it to length 0
        (fopen with "wb"); null on failure. */
    std::FILE* openFileForWriting (const char* path);

    /** Deletes a file; true on success. */
    bool removeFile (const char* path);

    /** Removes an empty folder; true on success. */
    bool removeFolder (const char* path);
}
