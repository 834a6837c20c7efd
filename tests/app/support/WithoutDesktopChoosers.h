#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

//==============================================================================
/**
    While this exists, the PATH finds no desktop chooser (zenity, kdialog): JUCE looks them
    up by name there (`which zenity`), once a process, and shows its own file chooser when
    neither is found. Each folder of the PATH that holds one is replaced by a folder of
    this object's own with links to everything else in it, so every other program is
    still found. Make it before anything asks JUCE which chooser it has.

    The PATH's bytes are kept as they are: nothing of them becomes text.
*/
class WithoutDesktopChoosers
{
public:
    WithoutDesktopChoosers()
    {
        namespace fs = std::filesystem;

        const auto* path = std::getenv ("PATH");
        hadPath = path != nullptr;
        oldPath = hadPath ? path : "";

        std::string templ = (fs::temp_directory_path() / "sennic-path.XXXXXX").string();

        if (::mkdtemp (templ.data()) == nullptr)
            return;

        links = templ;
        std::string newPath;
        size_t start = 0;

        for (;;)
        {
            const auto end = oldPath.find (':', start);
            auto folder = oldPath.substr (start, end == std::string::npos ? std::string::npos : end - start);

            if (holdsAChooser (folder))
            {
                const auto replacement = links / std::to_string (numReplaced++);
                std::error_code error;
                fs::create_directory (replacement, error);

                for (const auto& entry : fs::directory_iterator (folder, error))
                {
                    const auto name = entry.path().filename();

                    if (! isAChooser (name))
                        fs::create_symlink (fs::absolute (entry.path(), error), replacement / name, error);
                }

                folder = replacement.string();
            }

            newPath += (start == 0 ? "" : ":") + folder;

            if (end == std::string::npos)
                break;

            start = end + 1;
        }

        ::setenv ("PATH", newPath.c_str(), 1);
    }

    ~WithoutDesktopChoosers()
    {
        if (hadPath)
            ::setenv ("PATH", oldPath.c_str(), 1);
        else
            ::unsetenv ("PATH");

        std::error_code error;

        if (! links.empty())
            std::filesystem::remove_all (links, error);
    }

    /** How many folders of the PATH held a desktop chooser. */
    int foldersReplaced() const     { return numReplaced; }

private:
    static bool isAChooser (const std::filesystem::path& name)
    {
        return name == "zenity" || name == "kdialog";
    }

    static bool holdsAChooser (const std::filesystem::path& folder)
    {
        std::error_code error;
        return std::filesystem::exists (folder / "zenity", error) || std::filesystem::exists (folder / "kdialog", error);
    }

    std::string oldPath;
    bool hadPath = false;
    std::filesystem::path links;
    int numReplaced = 0;

    WithoutDesktopChoosers (const WithoutDesktopChoosers&) = delete;
    WithoutDesktopChoosers& operator= (const WithoutDesktopChoosers&) = delete;
};
