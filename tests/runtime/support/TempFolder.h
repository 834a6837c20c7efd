#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

//==============================================================================
/**
    A fresh folder in the system's temporary folder for one test, removed with
    everything in it at the end (rights that a test took away are given back first:
    read-only files can't be deleted on Windows). Paths are UTF-8 texts.
*/
class TempFolder
{
public:
    explicit TempFolder (const std::string& prefix = "sennic-test")
    {
        namespace fs = std::filesystem;
        static std::atomic<unsigned> counter { 0 };
        const auto base = fs::temp_directory_path();
        const auto stamp = static_cast<unsigned long long> (std::chrono::steady_clock::now().time_since_epoch().count());

        for (unsigned attempt = 0; attempt < 1000; ++attempt)
        {
            const auto candidate = base / (prefix + "-" + std::to_string (stamp) + "-" + std::to_string (counter++));
            std::error_code error;

            if (fs::create_directory (candidate, error))
            {
                path = candidate.u8string();
                return;
            }
        }

        ADD_FAILURE() << "no temporary folder could be made in " << base.u8string();
    }

    ~TempFolder()
    {
        namespace fs = std::filesystem;

        if (path.empty())
            return;

        const auto root = fs::u8path (path);
        std::error_code error, ignored;
        fs::permissions (root, fs::perms::owner_all, fs::perm_options::add, ignored);

        for (fs::recursive_directory_iterator it (root, error), end; ! error && it != end; it.increment (error))
            fs::permissions (it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);

        fs::remove_all (root, ignored);
    }

    /** The name inside the folder, its slashes turned into the platform's separators. */
    std::string operator/ (std::string name) const
    {
       #if defined (_WIN32)
        constexpr char native = '\\';
       #else
        constexpr char native = '/';
       #endif

        for (auto& c : name)
            if (c == '/')
                c = native;

        return path + native + name;
    }

    std::string path;

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;
};
