#include "Folders.h"
#include "DvStringJuce.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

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

    bool getCurrentFolder (std::string& path)
    {
        path.clear();

        // (a path longer than 1 MiB is taken as none: no file system makes one)
        for (std::size_t size = 4096; size <= ((std::size_t) 1 << 20); size *= 2)
        {
            std::vector<char> buffer (size);

            if (::getcwd (buffer.data(), buffer.size()) != nullptr)
            {
                const std::string name (buffer.data());

                if (name.empty() || name[0] != '/' || ! dvIsProperUtf8 (name.data(), name.size()))
                    return false;

                path = name;
                return true;
            }

            if (errno != ERANGE)
                return false;
        }

        return false;
    }
}
