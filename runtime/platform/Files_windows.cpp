#include "Files.h"

#include "Windows_windows.h"

#include <fcntl.h>
#include <io.h>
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

    std::FILE* createNewFileForWriting (const char* path)
    {
        std::wstring widePath;

        if (! toWidePath (path, widePath) || widePath.empty())
            return nullptr;

        // CREATE_NEW fails on any existing name, and a reparse point there is never followed.
        const HANDLE handle = ::CreateFileW (widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;

        const int fd = ::_open_osfhandle ((intptr_t) handle, _O_WRONLY | _O_BINARY);

        if (fd < 0)
        {
            ::CloseHandle (handle);
            ::DeleteFileW (widePath.c_str());
            return nullptr;
        }

        if (auto* file = ::_fdopen (fd, "wb"))
            return file;

        ::_close (fd);
        ::DeleteFileW (widePath.c_str());
        return nullptr;
    }

    bool syncFileToDisk (std::FILE* file)
    {
        return file != nullptr && ::_commit (::_fileno (file)) == 0;
    }

    bool replaceFileWith (const char* source, const char* target)
    {
        std::wstring wideSource, wideTarget;

        return toWidePath (source, wideSource) && ! wideSource.empty()
            && toWidePath (target, wideTarget) && ! wideTarget.empty()
            && ::MoveFileExW (wideSource.c_str(), wideTarget.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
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
