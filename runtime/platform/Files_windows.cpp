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
    namespace
    {
        enum class Hold { none, held, refused };

        /** Opens a file for deletion, sharing everything: refused as a sharing violation
            while another program holds it open without sharing deletion, refused otherwise
            when it may not be deleted at all. */
        Hold lookForHolder (const std::wstring& path)
        {
            const HANDLE handle = ::CreateFileW (path.c_str(), DELETE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

            if (handle == INVALID_HANDLE_VALUE)
                return ::GetLastError() == ERROR_SHARING_VIOLATION ? Hold::held : Hold::refused;

            ::CloseHandle (handle);
            return Hold::none;
        }

        /** Whether a rename was refused because another program holds the source or the
            target open for the moment, so that trying again later may succeed. Windows
            answers ERROR_ACCESS_DENIED both for a file held open without delete sharing
            and for a target that can never be replaced (read-only, a folder, no
            permission): the files themselves tell them apart. */
        bool isHeldByAnother (const std::wstring& source, const std::wstring& target, DWORD error)
        {
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
                return true;

            if (error != ERROR_ACCESS_DENIED)
                return false;

            const DWORD attributes = ::GetFileAttributesW (target.c_str());
            const bool targetExists = attributes != INVALID_FILE_ATTRIBUTES;

            if (targetExists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
                return false;

            const auto sourceHold = lookForHolder (source);
            const auto targetHold = targetExists ? lookForHolder (target) : Hold::none;

            if (sourceHold == Hold::held || targetHold == Hold::held)
                return true;

            // Neither held nor refused: the holder has just let go, and the next attempt
            // may go through.
            return sourceHold == Hold::none && targetHold == Hold::none;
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

    std::FILE* createNewFileForWriting (const char* path, bool /*privateToOwner: a user's own folders are private*/)
    {
        std::wstring widePath;

        if (! toWidePath (path, widePath) || widePath.empty())
            return nullptr;

        // CREATE_NEW fails on any existing name; FILE_FLAG_OPEN_REPARSE_POINT makes a
        // reparse point there (a symbolic link or a junction, even a dangling one) be
        // looked at itself rather than followed, so it is an existing name too.
        const HANDLE handle = ::CreateFileW (widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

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

        if (! toWidePath (source, wideSource) || wideSource.empty()
             || ! toWidePath (target, wideTarget) || wideTarget.empty())
            return false;

        // A search indexer or a virus scanner opens a file just written for a moment, and
        // while it holds the target the rename is refused: tried again for up to about a
        // second before the save counts as failed. A refusal that waiting cannot end (a
        // read-only target, a folder, no permission) fails at once.
        constexpr int attempts = 20;
        constexpr DWORD pauseMs = 50;

        for (int attempt = 1;; ++attempt)
        {
            if (::MoveFileExW (wideSource.c_str(), wideTarget.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
                return true;

            const auto error = ::GetLastError();

            if (attempt >= attempts || ! isHeldByAnother (wideSource, wideTarget, error))
                return false;

            ::Sleep (pauseMs);
        }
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
