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

    /** Creates a new, empty file for binary writing, only when nothing at all stands at
        the path: an existing file, folder, pipe or link (even a dangling one) makes it
        fail, so nothing that someone else put there is opened or followed. A private file
        is readable and writable by its owner alone from its creation (where the platform
        has such permissions); any other gets the permissions new files get. Null on failure. */
    std::FILE* createNewFileForWriting (const char* path, bool privateToOwner = false);

    /** Hands what was written to the file to the disk before it returns (fsync); true on
        success. The stream's own buffer must have been flushed first. */
    bool syncFileToDisk (std::FILE* file);

    /** Renames a file over another in one step: the target, when there is one, is
        replaced (a link there is replaced itself, not the file it points to); true on
        success. On Windows a target that another program holds open for a moment (an
        indexer, a virus scanner) is tried again for up to about a second; a read-only
        target, or one that may not be replaced, fails at once. */
    bool replaceFileWith (const char* source, const char* target);

    /** Deletes a file; true on success. */
    bool removeFile (const char* path);

    /** Removes an empty folder; true on success. */
    bool removeFolder (const char* path);
}
