// The platform's file calls that replace a file safely: a new file is made only where
// nothing stands, and a rename replaces what stands at the target, a link included.

#include "platform/Files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
 #include <cstdio>
 #include <cstdlib>
 #include <string>
 #include <sys/stat.h>
 #include <unistd.h>

namespace
{
    // Returns an empty string when mkdtemp fails, which each test turns into a failed assertion
    // before any path is built on it.
    std::string makeFolder()
    {
        // The buffer must be writable, since mkdtemp replaces the trailing six X's in place.
        char name[] = "/tmp/sennic-platform-XXXXXX";
        return ::mkdtemp (name) != nullptr ? name : "";
    }

    std::string readAll (const std::string& path)
    {
        std::string text;
        // A file that cannot be opened reads as empty text.
        if (auto* f = std::fopen (path.c_str(), "rb"))
        {
            char buffer[256];
            size_t got;
            while ((got = std::fread (buffer, 1, sizeof (buffer), f)) > 0)
                text.append (buffer, got);
            std::fclose (f);
        }
        return text;
    }

    // lstat reports a link as S_IFLNK rather than its target's type; 0 means nothing stands at the
    // path or lstat failed.
    mode_t typeAt (const std::string& path)
    {
        struct stat info;
        return ::lstat (path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }
}

TEST (PlatformFiles, NewFilesAreMadeOnlyWhereNothingStands)
{
    const auto folder = makeFolder();
    ASSERT_FALSE (folder.empty());
    const auto notes = folder + "/notes.txt", name = folder + "/name";

    if (auto* f = std::fopen (notes.c_str(), "wb"))
    {
        std::fputs ("notes", f);
        std::fclose (f);
    }

    // Each maker puts one kind of thing at the path; left is the type that must still stand there
    // after the refused creation.
    struct Case { const char* what; bool (*make) (const std::string& notes, const std::string& at); mode_t left; };
    const Case cases[] =
    {
        { "a file",           [] (const std::string&, const std::string& at) { auto* made = std::fopen (at.c_str(), "wb"); return made != nullptr && std::fclose (made) == 0; }, S_IFREG },
        { "a pipe",           [] (const std::string&, const std::string& at) { return ::mkfifo (at.c_str(), 0600) == 0; }, S_IFIFO },
        { "a link to a file", [] (const std::string& n, const std::string& at) { return ::symlink (n.c_str(), at.c_str()) == 0; }, S_IFLNK },
        { "a dangling link",  [] (const std::string& n, const std::string& at) { return ::symlink ((n + ".gone").c_str(), at.c_str()) == 0; }, S_IFLNK },
    };

    // The unlink at the end of each pass clears the path, so the next maker finds nothing in its
    // way.
    for (auto& c : cases)
    {
        ASSERT_TRUE (c.make (notes, name)) << c.what;
        EXPECT_EQ (dvplatform::createNewFileForWriting (name.c_str()), nullptr) << c.what;
        EXPECT_EQ (typeAt (name), c.left) << c.what;
        EXPECT_EQ (readAll (notes), "notes") << c.what;
        // A creation that followed the dangling link would make notes.gone, so its absence shows
        // the link was not followed.
        EXPECT_EQ (typeAt (notes + ".gone"), (mode_t) 0) << c.what;
        ::unlink (name.c_str());
    }

    // Where nothing stands, the file is made, written and synced.
    auto* f = dvplatform::createNewFileForWriting (name.c_str());
    ASSERT_NE (f, nullptr);
    EXPECT_GE (std::fputs ("settings", f), 0);
    EXPECT_EQ (std::fflush (f), 0);
    // The flush comes first so the written bytes have left the stdio buffer before the sync.
    EXPECT_TRUE (dvplatform::syncFileToDisk (f));
    std::fclose (f);

    // A rename over a link replaces the link, not the file it points to.
    const auto link = folder + "/link";
    ASSERT_EQ (::symlink (notes.c_str(), link.c_str()), 0);
    // The first argument is moved onto the second: afterwards the link is a plain file, name is
    // gone and the linked notes are unchanged.
    EXPECT_TRUE (dvplatform::replaceFileWith (name.c_str(), link.c_str()));
    EXPECT_EQ (typeAt (link), (mode_t) S_IFREG);
    EXPECT_EQ (readAll (notes), "notes");
    EXPECT_EQ (typeAt (name), (mode_t) 0);

    ::unlink (link.c_str());
    ::unlink (notes.c_str());
    ::rmdir (folder.c_str());
}

TEST (PlatformFiles, APrivateNewFileIsTheOwnersAloneFromItsCreation)
{
    const auto folder = makeFolder();
    ASSERT_FALSE (folder.empty());
    const auto name = folder + "/private";

    // Even under a umask that would let everyone read and write.
    for (const bool privateToOwner : { true, false })
    {
        // With umask 0 only the mode chosen at creation decides the bits; the old umask is
        // restored at once.
        const auto before = ::umask (0);
        auto* f = dvplatform::createNewFileForWriting (name.c_str(), privateToOwner);
        ::umask (before);
        ASSERT_NE (f, nullptr);
        std::fclose (f);

        struct stat info {};
        ASSERT_EQ (::lstat (name.c_str(), &info), 0);
        // Masking with 07777 drops the file-type bits, leaving 0600 for a private file and 0666
        // otherwise.
        EXPECT_EQ (info.st_mode & 07777, privateToOwner ? 0600u : 0666u);
        ::unlink (name.c_str());
    }

    ::rmdir (folder.c_str());
}
#endif
