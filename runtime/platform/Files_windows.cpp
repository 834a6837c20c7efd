#include "Files.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

/*  Paths are UTF-8; Windows' narrow file calls would read them in the system code page
    and miss every non-ASCII name, so they go through the wide calls instead.
*/
namespace dvplatform
{
    namespace
    {
        /** The UTF-16 form of a UTF-8 path; false for a null path or bytes that aren't UTF-8. */
        bool toWidePath (const char* path, std::wstring& result)
        {
            result.clear();

            if (path == nullptr)
                return false;

            if (*path == 0)
                return true;

            const int length = ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);

            if (length <= 0)
                return false;

            result.resize (static_cast<std::size_t> (length));

            if (::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &result[0], length) != length)
                return false;

            result.resize (static_cast<std::size_t> (length - 1));
            return true;
        }
    }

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
