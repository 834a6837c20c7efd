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
}
