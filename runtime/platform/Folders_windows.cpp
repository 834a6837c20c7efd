#include "Folders.h"

#include <juce_core/juce_core.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace dvplatform
{
    namespace
    {
        /** The UTF-16 form of a UTF-8 path; false for bytes that aren't UTF-8. */
        bool toWidePath (const char* path, std::wstring& result)
        {
            result.clear();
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

    int createFolderWithParents (const char* path)
    {
        // The shell call wants an absolute path; an empty one names nothing to create.
        if (path == nullptr || *path == 0)
            return ERROR_BAD_PATHNAME;

        std::wstring widePath;

        if (! toWidePath (path, widePath))
            return ERROR_INVALID_NAME;

        const int result = ::SHCreateDirectoryExW (nullptr, widePath.c_str(), nullptr);

        // A folder or a file already standing there counts as success.
        if (result == ERROR_SUCCESS || result == ERROR_FILE_EXISTS || result == ERROR_ALREADY_EXISTS)
            return 0;

        return result;
    }

    std::string getDocumentsFolder()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        return folder.getFullPathName().toStdString();
    }
}
