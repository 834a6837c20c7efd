#include "Folders.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace dvplatform
{
    int createFolderWithParents (const char* path)
    {
        if (path == nullptr || *path == 0)
            return ENOENT;

        const std::string full (path);
        std::size_t pos = 0;

        // Make each level in turn, from the first one below the root.
        for (;;)
        {
            pos = full.find ('/', pos + 1);
            const auto level = full.substr (0, pos);

            if (! level.empty() && level.back() != '/')
            {
                if (::mkdir (level.c_str(), 0777) != 0 && errno != EEXIST)
                    return errno;
            }

            if (pos == std::string::npos)
                break;
        }

        // A file standing at the last level counts as already there, as on Windows.
        return 0;
    }

    std::string getDocumentsFolder()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        return folder.getFullPathName().toStdString();
    }
}
