/*
 * Carries out the platform file calls on Linux through POSIX and the C library. Each call turns a
 * null path or stream into failure (missing, null or false) instead of passing it to the system.
 */
#include "Files.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dvplatform
{
    PathKind getPathKind (const char* path)
    {
        struct stat info {};

        if (path == nullptr || ::stat (path, &info) != 0)
            return PathKind::missing;

        return S_ISDIR (info.st_mode) ? PathKind::folder : PathKind::file;
    }

    std::FILE* openFileForWriting (const char* path)
    {
        if (path == nullptr)
            return nullptr;

        return std::fopen (path, "wb");
    }

    std::FILE* createNewFileForWriting (const char* path, bool privateToOwner)
    {
        if (path == nullptr)
            return nullptr;

        // O_CREAT with O_EXCL fails on any existing name, and O_NOFOLLOW keeps a link there from
        // being followed. The mode is still narrowed by the process umask.
        const int fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                               privateToOwner ? 0600 : 0666);

        if (fd < 0)
            return nullptr;

        // If fdopen fails, the descriptor is closed and the empty file just made is unlinked, so
        // no stray file is left.
        if (auto* file = ::fdopen (fd, "wb"))
            return file;

        ::close (fd);
        ::unlink (path);
        return nullptr;
    }

    bool syncFileToDisk (std::FILE* file)
    {
        return file != nullptr && ::fsync (::fileno (file)) == 0;
    }

    bool replaceFileWith (const char* source, const char* target)
    {
        return source != nullptr && target != nullptr && std::rename (source, target) == 0;
    }

    bool removeFile (const char* path)
    {
        return path != nullptr && ::unlink (path) == 0;
    }

    bool removeFolder (const char* path)
    {
        return path != nullptr && ::rmdir (path) == 0;
    }
}
