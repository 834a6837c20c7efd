#include "Files.h"

#include "Windows_windows.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

/*  Paths are UTF-8; Windows' narrow file calls would read them in the system code page
    and miss every non-ASCII name, so they go through the wide calls instead.
*/
namespace dvplatform
{
    PathKind getPathKind (const char* path)
    {
        std::wstring widePath;

        if (! toWidePath (path, widePath) || widePath.empty())
            return PathKind::missing;

        struct _stat64 info {};

        if (::_wstat64 (widePath.c_str(), &info) != 0)
            return PathKind::missing;

        return (info.st_mode & _S_IFDIR) != 0 ? PathKind::folder : PathKind::file;
    }

    std::FILE* openFileForWriting (const char* path)
    {
        std::wstring widePath;

        if (! toWidePath (path, widePath) || widePath.empty())
            return nullptr;

        return ::_wfopen (widePath.c_str(), L"wb");
    }

    bool removeFile (const char* path)
    {
        std::wstring widePath;
        return toWidePath (path, widePath) && ! widePath.empty() && ::DeleteFileW (widePath.c_str()) != 0;
    }

    bool removeFolder (const char* path)
    {
        std::wstring widePath;
        return toWidePath (path, widePath) && ! widePath.empty() && ::RemoveDirectoryW (widePath.c_str()) != 0;
    }
}
