#include "Folders.h"

#include <juce_core/juce_core.h>

#include "Windows_windows.h"
#include <shlobj.h>

#include <string>

namespace dvplatform
{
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

    bool getCurrentFolder (std::string& path)
    {
        path.clear();

        const DWORD length = ::GetCurrentDirectoryW (0, nullptr);

        if (length == 0)
            return false;

        std::wstring wide (length, L'\0');
        const DWORD written = ::GetCurrentDirectoryW (length, &wide[0]);

        if (written == 0 || written >= length)
            return false;

        wide.resize (written);

        // Refused for a lone half of a pair, which UTF-8 cannot hold.
        const int size = ::WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, wide.c_str(), (int) wide.size(),
                                                nullptr, 0, nullptr, nullptr);

        if (size <= 0)
            return false;

        std::string name ((size_t) size, '\0');

        if (::WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, wide.c_str(), (int) wide.size(),
                                   &name[0], size, nullptr, nullptr) != size)
            return false;

        path = name;
        return true;
    }
}
