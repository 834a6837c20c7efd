/*
 * Tests DvFile's path handling, dvCreateDirectory with the error codes it returns, output streams,
 * and paths under the documents folder. Case tables write paths with '|' and '~', which seps turns
 * into this platform's separator and the other one, so one table can describe both Windows and
 * POSIX. There a backslash is an ordinary byte of a name. Fixtures are made and read through
 * std::filesystem rather than through the code under test. On POSIX, permission tests run through
 * runWithoutPrivileges, so they still hold when the suite runs as root. Tests that change HOME,
 * XDG_CONFIG_HOME or the current folder put them back before they end.
 */
#include "DvContext.h"
#include "DvFile.h"
#include "DvStream_WriteOnly_File.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#if defined (_WIN32)
 #include "platform/Windows_windows.h"
#else
 #include <sys/stat.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace
{
   #if defined (_WIN32)
    // native is the platform's own separator and foreign the other one. On POSIX, a foreign '\\'
    // is just a byte of a name.
    constexpr char native = '\\', foreign = '/';
   #else
    constexpr char native = '/', foreign = '\\';
   #endif

    /** The text with every '|' replaced by the native separator and every '~' by the other one. */
    std::string seps (std::string text)
    {
        for (auto& c : text)
        {
            if (c == '|') c = native;
            else if (c == '~') c = foreign;
        }

        return text;
    }

    /** The file system's name for a UTF-8 path (UTF-16 on Windows). */
    fs::path fsPath (const std::string& utf8)
    {
        return fs::u8path (utf8);
    }


    bool isFolder (const std::string& p)
    {
        // The error_code overload makes a missing or unreadable path answer false instead of
        // throwing.
        std::error_code error;
        return fs::is_directory (fsPath (p), error);
    }

    bool makeFolder (const std::string& p)
    {
        std::error_code error;
        // create_directory also answers false when the folder is already there, so callers that
        // assert on it need the path to be new.
        return fs::create_directory (fsPath (p), error);
    }

    void writeFile (const std::string& p, const std::string& content)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the next line uses it.
        std::ofstream (fsPath (p), std::ios::binary) << content;
    }

    std::string readFile (const std::string& p)
    {
        std::ifstream in (fsPath (p), std::ios::binary);
        // Reads the whole file in binary. A missing file yields an empty string.
        return std::string (std::istreambuf_iterator<char> (in), {});
    }

   #if ! defined (_WIN32)
    /** Runs a check that needs file permissions to apply, answering its result (0 when
        all is well). Root ignores permissions, so under root the check runs in a child
        process that has become the unprivileged user "nobody".
    */
    int runWithoutPrivileges (const std::function<int()>& check)
    {
        // A user who is not root is already subject to permissions, so the check runs in this
        // process.
        if (::geteuid() != 0)
            return check();

        const pid_t pid = ::fork();

        if (pid == 0)
        {
            // The group is dropped before the user, because after setuid the process could no
            // longer change its group. Exit code 100 makes a failed drop count as a failure rather
            // than a pass with root rights.
            if (::setgid (65534) != 0 || ::setuid (65534) != 0)
                ::_exit (100);

            ::_exit (check());
        }

        int status = 0;
        ::waitpid (pid, &status, 0);
        // A child that did not exit normally answers 101, also a failure. Only the low 8 bits of
        // check()'s result survive the exit, so checks return small values.
        return WIFEXITED (status) ? WEXITSTATUS (status) : 101;
    }
   #endif
}

//==============================================================================
TEST (DvFile, ConstructionCopyAndAssignment)
{
    DvContext context ("Sennic", false);
    DvFile empty (&context), fromNull (&context, nullptr);
    EXPECT_STREQ (empty.getPath(), "");
    EXPECT_STREQ (fromNull.getPath(), "");
    EXPECT_EQ (empty.getContext(), &context);

    DvFile a (&context, "one/two");
    // A DvFile is a DvBase, so it starts at -999 until init() and reports the base name.
    EXPECT_EQ (a.getRefCount(), -999);
    EXPECT_STREQ (a.getName(), "DvBase");

    a.addRef();
    // The copy starts again at -999 although a, after its addRef, is at -998.
    DvFile b (a);
    EXPECT_EQ (b.getRefCount(), -999);
    EXPECT_STREQ (b.getPath(), "one/two");
    EXPECT_EQ (b.getContext(), &context);

    DvFile c (nullptr, "x");
    c = a;
    EXPECT_STREQ (c.getPath(), "one/two");
    EXPECT_EQ (c.getContext(), &context);
    EXPECT_EQ (c.getRefCount(), -999);
    // Assignment copies the path and context but neither count: c stays at -999 and a at -998.
    EXPECT_EQ (a.getRefCount(), -998);

    // Self-assignment must leave the path intact.
    c = c;
    EXPECT_STREQ (c.getPath(), "one/two");

    c.setPath ("three");
    EXPECT_STREQ (c.getPath(), "three");
    EXPECT_STREQ (a.getPath(), "one/two");   // copies don't share text
}

TEST (DvFile, NormaliseSeparatorsFollowsThePlatform)
{
    struct Case { const char* in; const char* out; };

   #if defined (_WIN32)
    // Slashes become backslashes.
    const Case cases[] = {
        { "C:/x/y.dat", "C:\\x\\y.dat" },
        { "C:\\x/y.dat", "C:\\x\\y.dat" },
        { "plain.dat",  "plain.dat" },
        { "",           "" },
        { "/a b/\xc3\xa9/", "\\a b\\\xc3\xa9\\" },
    };
   #else
    // A backslash is an ordinary byte of a name: nothing changes.
    const Case cases[] = {
        { "C:\\x\\y.dat", "C:\\x\\y.dat" },
        { "/home/a\\b/x.dat", "/home/a\\b/x.dat" },
        { "\\a b/\xc3\xa9\\", "\\a b/\xc3\xa9\\" },
        { "plain.dat",  "plain.dat" },
        { "",           "" },
    };
   #endif

    for (const auto& c : cases)
    {
        DvFile f (nullptr, c.in);
        f.normaliseSeparators();
        EXPECT_STREQ (f.getPath(), c.out) << c.in;
    }

    DvFile g (nullptr, "a\\b/c");
    // toForwardSlashes turns backslashes into slashes on every platform, unlike
    // normaliseSeparators.
    g.toForwardSlashes();
    EXPECT_STREQ (g.getPath(), "a/b/c");
}

TEST (DvFile, ParentFolder)
{
    DvContext context ("Sennic", false);

    struct Case { const char* in; const char* parent; };
    // A trailing separator is dropped, so the parent of "C:|a|" is "C:|a". A name directly under
    // the root, or a bare name, has an empty parent. On POSIX a name that ends in a backslash
    // keeps it, as in "|home|a~".
    const Case cases[] = {
        { "C:|a|b.txt", "C:|a" },
       #if defined (_WIN32)
        { "C:~a~b.txt", "C:|a" },
       #else
        { "C:~a~b.txt", "" },               // one name holding two backslashes
        { "|home|a~b|f.dat", "|home|a~b" },
        { "|home|a~|~f", "|home|a~" },
       #endif
        { "C:|b.txt",   "C:" },
        { "C:|a|",      "C:|a" },
        { "b.txt",      "" },
        { "|b",         "" },
        { "|home|\xc3\xa9 x|f.dat", "|home|\xc3\xa9 x" },
        { "",           "" },
    };

    for (const auto& c : cases)
    {
        const DvFile f (&context, seps (c.in).c_str());
        const DvFile parent = f.getParentFolder();
        EXPECT_EQ (std::string (parent.getPath()), seps (c.parent)) << c.in;
        EXPECT_EQ (parent.getContext(), &context);
        EXPECT_EQ (std::string (f.getPath()), seps (c.in));   // the file itself is unchanged
    }

    // Long paths are handled without a length limit and without overrun.
    const std::string longPath = "/" + std::string (5000, 'x') + "/y";
    // A 5000-byte name checks that the parent is found with no fixed-size buffer in the way.
    EXPECT_TRUE (std::string (DvFile (nullptr, longPath.c_str()).getParentFolder().getPath())
                    == seps ("|") + std::string (5000, 'x'));
}

TEST (DvFile, SameFileIgnoresAsciiCaseOnly)
{
    struct Case { const char* a; const char* b; bool same; };
    // Only ASCII letters compare without case. The two-byte É and é stay different, and a slash is
    // not equated with a backslash.
    const Case cases[] = {
        { "C:\\A", "c:\\a", true },
        { "C:\\a", "C:/a", false },
        { "\xc3\x89", "\xc3\xa9", false },
        { "", "", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DvFile (nullptr, c.a).isSameFile (DvFile (nullptr, c.b)), c.same) << c.a << " " << c.b;
}

TEST (DvFile, IsAbsolute)
{
    struct Case { const char* path; bool absolute; };
    // "/usr" and "c:/x" count as absolute on both platforms. "C:x" has no separator after the
    // drive, and ":/" has no drive letter, so neither is absolute.
    const Case cases[] = {
        { "/usr", true }, { "c:/x", true },
        { "C:x", false }, { "x/y", false }, { "", false }, { ":/", false },
       #if defined (_WIN32)
        { "\\x", true }, { "C:\\x", true },
       #else
        { "\\x", false }, { "C:\\x", false },   // names that begin with a backslash
       #endif
    };

    for (const auto& c : cases)
        EXPECT_EQ (DvFile (nullptr, c.path).isAbsolute(), c.absolute) << c.path;
}

TEST (DvFile, ExistsAndDirectoryNormaliseTheirPath)
{
    TempFolder temp ("dvfile");
    ASSERT_TRUE (makeFolder (temp / "sub dir"));
    writeFile (temp / "f\xc3\xa9.txt", "x");

   #if defined (_WIN32)
    // Found when named with the other separator, and left in the native form.
    DvFile folder (nullptr, (temp.path + foreign + "sub dir").c_str());
    EXPECT_TRUE (folder.exists());
    // On Windows, exists() also rewrites the stored path into the native form.
    EXPECT_EQ (std::string (folder.getPath()), temp.path + native + "sub dir");
   #else
    // A backslash names no folder here: "temp\\sub dir" is a name of its own.
    EXPECT_FALSE (DvFile (nullptr, (temp.path + foreign + "sub dir").c_str()).exists());

    DvFile folder (nullptr, (temp / "sub dir").c_str());
    EXPECT_TRUE (folder.exists());
    EXPECT_EQ (std::string (folder.getPath()), temp / "sub dir");
   #endif

    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (folder.isFile());

    DvFile file (nullptr, (temp / "f\xc3\xa9.txt").c_str());
    EXPECT_TRUE (file.exists());
    EXPECT_TRUE (file.isFile());
    EXPECT_FALSE (file.isDirectory());

    DvFile missing (nullptr, (temp / "none").c_str());
    EXPECT_FALSE (missing.exists());
    EXPECT_FALSE (missing.isDirectory());
    EXPECT_FALSE (missing.isFile());

    DvFile empty (nullptr, "");
    EXPECT_FALSE (empty.exists());

    EXPECT_TRUE (file.remove());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (folder.remove());
    EXPECT_FALSE (folder.exists());
    // Removing a folder that is already gone answers false.
    EXPECT_FALSE (folder.remove());

   #if defined (_WIN32)
    // A drive-letter path written with slashes is found and keeps the backslash form.
    std::string slashed = temp.path;

    // temp.path is turned into slashes only; it still names the same folder.
    for (auto& c : slashed)
        if (c == '\\')
            c = '/';

    DvFile slashedFolder (nullptr, slashed.c_str());
    EXPECT_TRUE (slashedFolder.isDirectory());
    EXPECT_EQ (std::string (slashedFolder.getPath()), temp.path);
   #endif
}

TEST (DvFile, SplitNameAndExtension)
{
    struct Case { const char* path; const char* base; const char* ext; };
    const Case cases[] = {
        { "/a/b.c/name.tar.gz", "name.tar", "gz" },
       #if defined (_WIN32)
        { "C:\\x\\song", "song", "" },
        { "/a\\b.c/x\\song", "song", "" },
       #else
        { "C:\\x\\song", "C:\\x\\song", "" },
        { "/a\\b.c/x\\song.txt", "x\\song", "txt" },
       #endif
        { "/a.b/song", "song", "" },
        { "\xc3\xa9t\xc3\xa9.sennic", "\xc3\xa9t\xc3\xa9", "sennic" },
        { ".hidden", "", "hidden" },
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        // Both outputs are filled in beforehand to show that they are overwritten, even with an
        // empty string.
        DvString base ("old"), ext ("old");
        // Only the last name is split, at its last dot. A dot in a folder name never starts an
        // extension. ".hidden" gives an empty base and the extension "hidden".
        DvFile (nullptr, c.path).splitNameAndExtension (base, ext);
        EXPECT_STREQ (base.getCString(), c.base) << c.path;
        EXPECT_STREQ (ext.getCString(), c.ext) << c.path;
    }
}

//==============================================================================
TEST (dvCreateDirectory, CreatesEveryMissingLevel)
{
    TempFolder temp ("dvfile");
    const auto deepest = temp / "new/deeper/deepest";

    // Success is 0, and all three missing levels are made in one call.
    EXPECT_EQ (dvCreateDirectory (nullptr, deepest.c_str()), 0);
    EXPECT_TRUE (isFolder (temp / "new"));
    EXPECT_TRUE (isFolder (temp / "new/deeper"));
    EXPECT_TRUE (isFolder (deepest));

    // Already there (a folder, or a file): 0.
    EXPECT_EQ (dvCreateDirectory (nullptr, (temp / "new").c_str()), 0);
   #if defined (_WIN32)
    EXPECT_EQ (dvCreateDirectory (nullptr, (temp.path + foreign + "new").c_str()), 0);
   #else
    // A backslash is part of a folder's name.
    EXPECT_EQ (dvCreateDirectory (nullptr, (temp / "back\\slash/in\\name").c_str()), 0);
    EXPECT_TRUE (isFolder (temp / "back\\slash/in\\name"));
    // Only the full name containing backslashes exists; no folder called "back" was made along the
    // way.
    EXPECT_FALSE (isFolder (temp / "back"));
   #endif
    writeFile (temp / "file", "x");
    // A path that already names a file also answers 0.
    EXPECT_EQ (dvCreateDirectory (nullptr, (temp / "file").c_str()), 0);

    // Spaces, non-ASCII letters and a trailing separator.
    const auto odd = temp / "with space/\xc3\xa9t\xc3\xa9 \xe2\x82\xac/";
    EXPECT_EQ (dvCreateDirectory (nullptr, odd.c_str()), 0);
    EXPECT_TRUE (isFolder (temp / "with space/\xc3\xa9t\xc3\xa9 \xe2\x82\xac"));

    DvFile viaFile (nullptr, (temp / "a/b").c_str());
    // The whole path is made as folders, its last name "b" included.
    EXPECT_EQ (viaFile.createDirectory(), 0);
    EXPECT_TRUE (isFolder (temp / "a/b"));
}

TEST (dvCreateDirectory, AnswersThePlatformErrorCode)
{
    TempFolder temp ("dvfile");
    writeFile (temp / "file", "x");

   #if defined (_WIN32)
    // System error codes: a file in the way fails, an empty path is a bad path name.
    EXPECT_NE (dvCreateDirectory (nullptr, (temp / "file/sub/deeper").c_str()), 0);
    // An empty or null path gives ERROR_BAD_PATHNAME. The file in the way is left untouched, as
    // the read below confirms.
    EXPECT_EQ (dvCreateDirectory (nullptr, ""), ERROR_BAD_PATHNAME);
    EXPECT_EQ (dvCreateDirectory (nullptr, nullptr), ERROR_BAD_PATHNAME);
    EXPECT_EQ (readFile (temp / "file"), "x");
   #else
    // On POSIX the result is the errno value: ENOTDIR when a file stands in the path, ENOENT for
    // an empty or null path.
    EXPECT_EQ (dvCreateDirectory (nullptr, (temp / "file/sub/deeper").c_str()), ENOTDIR);
    EXPECT_EQ (dvCreateDirectory (nullptr, ""), ENOENT);
    EXPECT_EQ (dvCreateDirectory (nullptr, nullptr), ENOENT);

    // No write permission in the folder above.
    ASSERT_EQ (::chmod (temp.path.c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((temp / "locked").c_str(), 0555), 0);

    EXPECT_EQ (runWithoutPrivileges ([&]
    {
        // The expected EACCES is mapped to 0, because the child's exit status carries only the
        // check's result.
        return dvCreateDirectory (nullptr, (temp / "locked/new/deeper").c_str()) == EACCES ? 0 : 1;
    }), 0);

    // The failed call leaves no partly made folder behind.
    EXPECT_FALSE (isFolder (temp / "locked/new"));
   #endif
}

//==============================================================================
TEST (DvFile, OutputStreamInAMissingFolder)
{
    TempFolder temp ("dvfile");
    DvContext context ("Sennic", false);

    DvFile inMissing (&context, (temp / "missing/x.dat").c_str());
    // Without the create flag, a missing folder makes the call return null, and nothing is
    // created.
    EXPECT_EQ (inMissing.createOutputStream (false), nullptr);
    EXPECT_FALSE (isFolder (temp / "missing"));

    // Asked to, the stream creates the folder first (on Windows, also when the path is
    // given with slashes).
   #if defined (_WIN32)
    DvFile created (&context, (temp.path + foreign + "m\xc3\xa9 1" + foreign + "m2" + foreign + "x.dat").c_str());
   #else
    DvFile created (&context, (temp / "m\xc3\xa9 1/m2/x.dat").c_str());
   #endif
    auto* stream = created.createOutputStream (true);
    ASSERT_NE (stream, nullptr);
    // The stream is handed back with a count of 1, and the caller must release it.
    EXPECT_EQ (stream->getRefCount(), 1);
    EXPECT_EQ (std::string (stream->getPath()), temp / "m\xc3\xa9 1/m2/x.dat");
    EXPECT_EQ (stream->write ("hi", 2), 2);
    stream->release();

    // The read comes after the last release and expects the two bytes to be on disk by then.
    EXPECT_EQ (readFile (temp / "m\xc3\xa9 1/m2/x.dat"), "hi");
}

#if ! defined (_WIN32)
// A folder whose name holds a backslash, as a HOME may: the preferences are written
// through a file and its stream there, and the path keeps every byte.
TEST (DvFile, BackslashInAFolderNameRoundTripsThroughFileAndStream)
{
    TempFolder temp ("dvfile");
    DvContext context ("Sennic", false);

    const auto home = temp / "us\\er";
    const auto folder = home + "/.config/Sennic";
    const auto target = folder + "/sennic.dat";
    ASSERT_EQ (dvCreateDirectory (&context, folder.c_str()), 0);
    EXPECT_TRUE (isFolder (folder));
    // The folder is made under its full name containing a backslash; no folder "us" appears.
    EXPECT_FALSE (isFolder (temp / "us"));

    DvFile file (&context, target.c_str());
    EXPECT_EQ (std::string (file.getParentFolder().getPath()), folder);

    auto* stream = file.createOutputStream (false);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (std::string (stream->getPath()), target);
    const std::string text = "<?xml version=\"1.0\"?>\n<settings a=\"b\\c\"/>\n";
    // write answers the number of bytes written.
    EXPECT_EQ (stream->write (text.data(), (std::int32_t) text.size()), (std::int32_t) text.size());
    stream->release();

    EXPECT_EQ (readFile (target), text);
    EXPECT_TRUE (file.isFile());
    EXPECT_TRUE (file.exists());
    EXPECT_EQ (std::string (file.getPath()), target);

    // With folder creation, a missing folder whose name holds backslashes is made whole.
    DvFile deeper (&context, (home + "/a\\b\\/c\\.dat").c_str());
    stream = deeper.createOutputStream (true);
    ASSERT_NE (stream, nullptr);
    stream->writeString ("x");
    stream->release();
    // The folder part, whose name ends in a backslash, is made whole. "c\\.dat" stays the file's
    // name.
    EXPECT_TRUE (isFolder (home + "/a\\b\\"));
    EXPECT_EQ (readFile (home + "/a\\b\\/c\\.dat"), "x");
}
#endif

TEST (DvFile, OutputStreamFailures)
{
    TempFolder temp ("dvfile");
    ASSERT_TRUE (makeFolder (temp / "folder"));

    DvFile folder (nullptr, (temp / "folder").c_str());
    // A path that names a folder gives no stream, whether or not folder creation is asked for.
    EXPECT_EQ (folder.createOutputStream (false), nullptr);
    EXPECT_EQ (folder.createOutputStream (true), nullptr);

    DvFile empty (nullptr, "");
    EXPECT_EQ (empty.createOutputStream (false), nullptr);

   #if ! defined (_WIN32)
    // No write permission: a read-only folder, and a read-only file.
    ASSERT_EQ (::chmod (temp.path.c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((temp / "readonly").c_str(), 0555), 0);
    writeFile (temp / "locked.dat", "keep");
    ASSERT_EQ (::chmod ((temp / "locked.dat").c_str(), 0444), 0);

    EXPECT_EQ (runWithoutPrivileges ([&]
    {
        int failures = 0;
        DvFile noRights (nullptr, (temp / "readonly/x.dat").c_str());
        // Each unexpected success adds a different bit (1, 2 or 4), so the returned number shows
        // which open succeeded.
        failures += noRights.createOutputStream (false) != nullptr ? 1 : 0;
        failures += noRights.createOutputStream (true) != nullptr ? 2 : 0;

        DvFile lockedFile (nullptr, (temp / "locked.dat").c_str());
        failures += lockedFile.createOutputStream (false) != nullptr ? 4 : 0;
        return failures;
    }), 0);

    // The failed opens leave the read-only file's content as it was and create no file in the
    // read-only folder.
    EXPECT_EQ (readFile (temp / "locked.dat"), "keep");
    EXPECT_FALSE (DvFile (nullptr, (temp / "readonly/x.dat").c_str()).exists());
   #endif
}

#if defined (_WIN32)
TEST (DvFile, OutputStreamOnAReadOnlyFile)
{
    TempFolder temp ("dvfile");
    const auto locked = temp / "locked.dat";
    writeFile (locked, "keep");
    ASSERT_TRUE (::SetFileAttributesW (fsPath (locked).c_str(), FILE_ATTRIBUTE_READONLY));

    // Wine run by root maps the attribute to Unix rights that root ignores.
    const HANDLE h = ::CreateFileW (fsPath (locked).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);

    // If the handle opens, read-only files are writable here, so the test is skipped rather than
    // failed.
    if (h != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle (h);
        GTEST_SKIP() << "this system lets the user write a read-only file";
    }

    DvFile lockedFile (nullptr, locked.c_str());
    EXPECT_EQ (lockedFile.createOutputStream (false), nullptr);
    EXPECT_EQ (readFile (locked), "keep");
}
#endif

TEST (DvFile, OutputStreamForABareNameGoesToTheCurrentFolder)
{
    TempFolder temp ("dvfile");
    const auto previous = fs::current_path();
    fs::current_path (fsPath (temp.path));

    DvFile bare (nullptr, "x.dat");
    auto* stream = bare.createOutputStream (true);
    // EXPECT rather than ASSERT: the test goes on so that the current folder is put back below
    // even if no stream was returned.
    EXPECT_NE (stream, nullptr);

    if (stream != nullptr)
    {
        stream->writeString ("bare");
        stream->release();
    }

    // The current folder is put back before the check, and readFile uses the full path, so the
    // check does not depend on the current folder.
    fs::current_path (previous);
    EXPECT_EQ (readFile (temp / "x.dat"), "bare");
}

TEST (DvFile, OpeningAnExistingFileEmptiesIt)
{
    TempFolder temp ("dvfile");
    writeFile (temp / "old.dat", "old content");

    DvFile file (nullptr, (temp / "old.dat").c_str());
    auto* stream = file.createOutputStream (false);
    ASSERT_NE (stream, nullptr);
    // Releasing without writing must leave the file in place but empty.
    stream->release();

    EXPECT_TRUE (file.isFile());
    EXPECT_EQ (readFile (temp / "old.dat"), "");
}

//==============================================================================
TEST (DvFile, DocumentsPaths)
{
    TempFolder temp ("dvfile");

   #if defined (_WIN32)
    // The documents folder is the user's shell folder, which no environment setting moves:
    // the test works in a folder of its own name there and removes it at the end.
    const std::string mine = "dv n\xc3\xa9w " + fsPath (temp.path).filename().u8string();
   #else
    // HOME is saved and put back at the end, so later tests see the environment unchanged.
    const char* oldHome = std::getenv ("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv ("HOME", temp.path.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    const std::string mine = "dv n\xc3\xa9w";
   #endif

    const auto resolved = DvFile::resolveInDocuments (nullptr, "sub/song.sennic", false);
    const std::string resolvedPath = resolved.getPath();
    // The suffix "/sub/song.sennic" has the same length in either separator form, so cutting it
    // off leaves the documents folder.
    const auto docs = resolvedPath.substr (0, resolvedPath.size() - std::string ("/sub/song.sennic").size());
    EXPECT_FALSE (docs.empty());
    EXPECT_EQ (resolvedPath, docs + seps ("|sub|song.sennic"));

    EXPECT_STREQ (DvFile::resolveInDocuments (nullptr, "/abs/x", true).getPath(), "/abs/x");
    // With false, even an absolute name is placed under the documents folder. With true, as above,
    // it is returned unchanged.
    EXPECT_EQ (std::string (DvFile::resolveInDocuments (nullptr, "/abs/x", false).getPath()), docs + seps ("|abs|x"));

    // The folder part of a documents path is created; absolute names are left alone.
    EXPECT_EQ (std::string (DvFile::makeDocumentsPath (nullptr, "/abs/x.dat").getCString()), seps ("|abs|x.dat"));

    // The folders up to "inner" are created, but "file.dat" itself is not, as the two checks below
    // confirm.
    const auto made = DvFile::makeDocumentsPath (nullptr, (mine + "/inner/file.dat").c_str());
    EXPECT_EQ (std::string (made.getCString()), docs + seps ("|" + mine + "|inner|file.dat"));
    EXPECT_TRUE (isFolder (docs + seps ("|" + mine + "|inner")));
    EXPECT_FALSE (isFolder (docs + seps ("|" + mine + "|inner|file.dat")));

    const auto inside = DvFile::makeDocumentsPath (nullptr, (docs + "/x.dat").c_str());
    // A path already inside the documents folder is kept as it is, not prefixed a second time.
    EXPECT_EQ (std::string (inside.getCString()), docs + seps ("|x.dat"));

   #if defined (_WIN32)
    std::error_code error;
    // On Windows the folder was made in the user's real documents folder, so it is removed here.
    fs::remove_all (fsPath (docs + native + mine), error);
   #else
    ::setenv ("HOME", savedHome.c_str(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");
   #endif
}
