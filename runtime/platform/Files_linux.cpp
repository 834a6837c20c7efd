#include "Files.h"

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

    bool removeFile (const char* path)
    {
        return path != nullptr && ::unlink (path) == 0;
    }

    bool removeFolder (const char* path)
    {
        return path != nullptr && ::rmdir (path) == 0;
    }
}
