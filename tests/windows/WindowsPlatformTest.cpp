// The runtime's Windows platform layer, checked against Windows itself (run under Wine
// by scripts/test-windows.sh): the 8-bit clipboard text, folder creation, UTF-8 paths.

#include "ClipboardText.h"
#include "DvBase.h"
#include "DvFile.h"
#include "DvMemory.h"
#include "DvStream_WriteOnly_File.h"
#include "DvUtf8.h"

#include <gtest/gtest.h>

#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/Windows_windows.h"
#include "ClipboardHeldElsewhere.h"
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace
{
    std::wstring wide (const std::string& utf8)
    {
        // With a length of -1 the call counts the terminating NUL, so n is one more than the
        // characters; the buffer is sized for it and the resize drops it, an empty text giving n
        // of 1 and an empty result.
        const int n = ::MultiByteToWideChar (CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
        std::wstring result (static_cast<std::size_t> (n), L'\0');
        ::MultiByteToWideChar (CP_UTF8, 0, utf8.c_str(), -1, &result[0], n);
        result.resize (static_cast<std::size_t> (n - 1));
        return result;
    }

    std::string utf8 (const std::wstring& text)
    {
        const int n = ::WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string result (static_cast<std::size_t> (n), '\0');
        ::WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, &result[0], n, nullptr, nullptr);
        result.resize (static_cast<std::size_t> (n - 1));
        return result;
    }

    /** The bytes of the clipboard's CF_TEXT entry up to and including its first NUL,
        or "<none>" when there is no such entry. */
    std::string readClipboardText()
    {
        // A null owner opens the clipboard for this thread; if another program holds it, a marker
        // text comes back that no expected value equals.
        if (! ::OpenClipboard (nullptr))
            return "<clipboard not opened>";

        std::string result = "<none>";

        if (HANDLE block = ::GetClipboardData (CF_TEXT))
        {
            if (const auto* bytes = static_cast<const char*> (::GlobalLock (block)))
            {
                // GlobalSize can report more than the text, so the reading stops at the first NUL
                // and keeps it: a test expecting "kept" compares against 5 bytes, which shows the
                // terminator was written.
                const auto size = ::GlobalSize (block);
                const auto* end = static_cast<const char*> (std::memchr (bytes, 0, size));
                result = end != nullptr ? std::string (bytes, static_cast<std::size_t> (end - bytes) + 1)
                                        : "<no NUL in " + std::to_string (size) + " bytes>";
                ::GlobalUnlock (block);
            }
        }

        ::CloseClipboard();
        return result;
    }

    /** A fresh folder under the Windows temporary folder, removed with its content at the end. */
    class TempFolder
    {
    public:
        // GetTempPathW ends its path with a separator, so the name is appended directly; the
        // process id and tick count keep two runs apart.
        TempFolder()
        {
            wchar_t buffer[MAX_PATH + 1] = {};
            ::GetTempPathW (MAX_PATH, buffer);
            path = utf8 (buffer) + "sennic-win-" + std::to_string (::GetCurrentProcessId())
                     + "-" + std::to_string (::GetTickCount());
            ::CreateDirectoryW (wide (path).c_str(), nullptr);
        }

        // FO_DELETE removes the folder with everything in it, and FOF_NO_UI keeps the shell from
        // asking anything or showing progress.
        ~TempFolder()
        {
            // SHFileOperation wants a double-NUL-terminated list.
            std::wstring from = wide (path);
            // c_str() already ends in one NUL; this second one makes the double-NUL end the list
            // needs.
            from.push_back (L'\0');
            SHFILEOPSTRUCTW op {};
            op.wFunc = FO_DELETE;
            op.pFrom = from.c_str();
            op.fFlags = FOF_NO_UI;
            ::SHFileOperationW (&op);
        }

        // Joins with a backslash only and converts nothing in the name, so tests that want forward
        // slashes build the text themselves.
        std::string operator/ (const std::string& name) const   { return path + "\\" + name; }

        std::string path;
    };

    // A missing path gives INVALID_FILE_ATTRIBUTES, so both this and isPlainFile answer false for
    // it instead of testing stray bits.
    bool isFolder (const std::string& path)
    {
        const DWORD attributes = ::GetFileAttributesW (wide (path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool isPlainFile (const std::string& path)
    {
        const DWORD attributes = ::GetFileAttributesW (wide (path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    void writeFile (const std::string& path, const std::string& content)
    {
        // CREATE_ALWAYS replaces any file of that name; if the open fails, a fatal failure is
        // recorded and nothing is written.
        HANDLE h = ::CreateFileW (wide (path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE (h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile (h, content.data(), static_cast<DWORD> (content.size()), &written, nullptr);
        ::CloseHandle (h);
    }

    /** Puts UTF-16 text on the clipboard as CF_UNICODETEXT, the way JUCE's copy does. */
    bool putUnicodeText (const std::wstring& text)
    {
        // Opened without an owner; EmptyClipboard then removes every earlier format, so only the
        // new text is on offer.
        if (! ::OpenClipboard (nullptr))
            return false;

        ::EmptyClipboard();
        // One unit more for the terminating NUL: an empty text still puts a block holding just the
        // NUL, which the "no text" case uses.
        const auto numUnits = text.size() + 1;
        HGLOBAL block = ::GlobalAlloc (GMEM_MOVEABLE, numUnits * sizeof (wchar_t));
        bool put = false;

        if (block != nullptr)
        {
            if (auto* units = static_cast<wchar_t*> (::GlobalLock (block)))
            {
                std::memcpy (units, text.c_str(), numUnits * sizeof (wchar_t));
                ::GlobalUnlock (block);
                // Once SetClipboardData succeeds the system owns the block; only on failure is it
                // freed here.
                put = ::SetClipboardData (CF_UNICODETEXT, block) != nullptr;
            }

            if (! put)
                ::GlobalFree (block);
        }

        ::CloseClipboard();
        return put;
    }

    std::string readFile (const std::string& path)
    {
        // A file that cannot be opened reads as "<missing>"; a single read of at most 4096 bytes
        // is enough for the short contents these tests write.
        HANDLE h = ::CreateFileW (wide (path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);

        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";

        char buffer[4096];
        DWORD got = 0;
        ::ReadFile (h, buffer, sizeof (buffer), &got, nullptr);
        ::CloseHandle (h);
        return std::string (buffer, got);
    }
}

//==============================================================================
TEST (WindowsPlatform, BasicFacts)
{
    // The layer is expected to be a 64-bit little-endian build with backslash as its separator.
    EXPECT_TRUE (dvIsLittleEndian());
    EXPECT_EQ (dvPathSeparator(), '\\');
    EXPECT_EQ (sizeof (void*), 8u);
}

//==============================================================================
TEST (WindowsClipboard, PutsTheBytesUnchangedAsEightBitText)
{
    const struct { const char* name; std::string text; } cases[] = {
        { "ascii",          "abc" },
        { "non-ASCII",      "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5" },
        { "line ends",      "one\r\ntwo\nthree\r\n\r\n" },
        { "one byte",       "x" },
        { "long",           std::string (100000, 'w') },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 0 means the text was put; the cases include a 100000-byte text and multi-byte UTF-8,
        // which must come back byte for byte.
        EXPECT_EQ (dvSetClipboardText (c.text.c_str()), 0);
        // n bytes and one NUL, no conversion.
        EXPECT_EQ (readClipboardText(), c.text + std::string (1, '\0'));
    }
}

TEST (WindowsClipboard, EmptyTextLeavesTheClipboardAlone)
{
    // "kept" is put first so the failed calls below can be seen to have changed nothing: the
    // reading is its 4 bytes plus the NUL.
    ASSERT_EQ (dvSetClipboardText ("kept"), 0);
    EXPECT_EQ (dvSetClipboardText (""), -1);
    EXPECT_EQ (dvSetClipboardText (nullptr), -1);
    EXPECT_EQ (readClipboardText(), std::string ("kept", 5));
}

TEST (WindowsClipboard, ReplacesEveryEarlierFormat)
{
    // An earlier CF_UNICODETEXT entry is put directly, as another program would, to see whether
    // dvSetClipboardText leaves it behind.
    ASSERT_TRUE (::OpenClipboard (nullptr));
    ::EmptyClipboard();
    const wchar_t unicode[] = L"earlier";
    HGLOBAL block = ::GlobalAlloc (GMEM_MOVEABLE, sizeof (unicode));
    std::memcpy (::GlobalLock (block), unicode, sizeof (unicode));
    ::GlobalUnlock (block);
    ::SetClipboardData (CF_UNICODETEXT, block);
    ::CloseClipboard();

    ASSERT_EQ (dvSetClipboardText ("later"), 0);
    EXPECT_EQ (readClipboardText(), std::string ("later", 6));

    ASSERT_TRUE (::OpenClipboard (nullptr));
    // Only the new text is left (Windows may offer it in formats derived from CF_TEXT).
    UINT format = 0;
    bool onlyText = true;

    // EnumClipboardFormats(0) starts the walk and 0 ends it; any format outside the text ones
    // Windows may derive from CF_TEXT counts as a leftover.
    while ((format = ::EnumClipboardFormats (format)) != 0)
        if (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT && format != CF_LOCALE)
            onlyText = false;

    // If a Unicode entry is still offered, it must be the one derived from "later", not the
    // earlier text put above.
    if (HANDLE derived = ::GetClipboardData (CF_UNICODETEXT))
    {
        EXPECT_EQ (std::wstring (static_cast<const wchar_t*> (::GlobalLock (derived))), L"later");
        ::GlobalUnlock (derived);
    }

    ::CloseClipboard();
    EXPECT_TRUE (onlyText);
}

TEST (WindowsClipboard, HeldOpenElsewhereAnswersMinusOne)
{
    ASSERT_EQ (dvSetClipboardText ("before"), 0);

    {
        // Another program opens the clipboard with a window of its own.
        ClipboardHeldElsewhere held;
        ASSERT_TRUE (held.isHeld()) << "the other thread could not open the clipboard";
        // The other thread's window holds the clipboard open, so this write cannot open it and
        // answers -1.
        EXPECT_EQ (dvSetClipboardText ("during"), -1);
    }

    // The text put before the hold survives the failed write: its 6 bytes and the NUL.
    EXPECT_EQ (readClipboardText(), std::string ("before", 7));
}

TEST (WindowsClipboard, TellsWhetherATextReachedTheClipboard)
{
    const std::string text = "caf\xc3\xa9 \xe2\x80\x94 one\ntwo";
    const std::wstring onClipboard = wide (text);

    // Only the exact text counts: a prefix, an extension, another text of equal length and an
    // empty clipboard all answer false.
    const struct { const char* name; std::wstring put; bool holds; } cases[] =
    {
        { "the text",                    onClipboard,                 true },
        { "a longer text",               onClipboard + L"!",          false },
        { "a shorter text",              onClipboard.substr (0, 4),   false },
        { "another text of that length", std::wstring (onClipboard.size(), L'x'), false },
        { "no text",                     std::wstring(),              false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case replaces what is on the clipboard, so every check sees only that case's entry.
        ASSERT_TRUE (putUnicodeText (c.put));
        EXPECT_EQ (dvplatform::clipboardHoldsText (text.data(), text.size()), c.holds);
    }

    // Bytes that are not UTF-8 are never on the clipboard.
    ASSERT_TRUE (putUnicodeText (L"\xfffd"));
    // \xff decodes to no character, so the answer is false even though the clipboard holds U+FFFD,
    // the usual replacement for such a byte.
    EXPECT_FALSE (dvplatform::clipboardHoldsText ("\xff", 1));

    // Held open by another program: it cannot be looked at, so the text is not known to be there.
    ASSERT_TRUE (putUnicodeText (onClipboard));
    {
        ClipboardHeldElsewhere held;
        ASSERT_TRUE (held.isHeld()) << "the other thread could not open the clipboard";
        // The same text is on the clipboard, but while it is held it cannot be read, so the answer
        // is false; once the holder is gone the check below finds it.
        EXPECT_FALSE (dvplatform::clipboardHoldsText (text.data(), text.size()));
    }
    EXPECT_TRUE (dvplatform::clipboardHoldsText (text.data(), text.size()));
}

//==============================================================================
TEST (WindowsFolders, CreatesEveryMissingLevel)
{
    TempFolder temp;
    // Each case names the path given and the folder that must exist: the forward-slash case builds
    // its path without operator/, and the trailing separator is expected to make trail itself.
    const struct { const char* name; std::string path; std::string expectFolder; } cases[] = {
        { "three levels",      temp / "new\\deeper\\deepest",       temp / "new\\deeper\\deepest" },
        { "forward slashes",   temp.path + "/fwd/a/b",              temp / "fwd\\a\\b" },
        { "non-ASCII names",   temp / "n\xc3\xa9w\\\xe6\xad\x8c",   temp / "n\xc3\xa9w\\\xe6\xad\x8c" },
        { "trailing separator", temp / "trail\\",                   temp / "trail" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every missing level is made in one call: new, new\deeper and new\deeper\deepest all
        // start out missing.
        EXPECT_EQ (dvCreateDirectory (nullptr, c.path.c_str()), 0);
        EXPECT_TRUE (isFolder (c.expectFolder));
    }

    // The UTF-8 name reached Windows as the same characters, not as code-page bytes.
    EXPECT_TRUE (isFolder (utf8 (wide (temp.path) + L"\\n\u00e9w")));
}

TEST (WindowsFolders, ExistingFolderOrFileAnswersZero)
{
    TempFolder temp;
    const auto file = temp / "file.txt";
    writeFile (file, "content");

    // The temp folder already exists and file is a plain file; both calls answer 0, and the file
    // keeps its kind and content.
    EXPECT_EQ (dvCreateDirectory (nullptr, temp.path.c_str()), 0);
    EXPECT_EQ (dvCreateDirectory (nullptr, file.c_str()), 0);
    EXPECT_TRUE (isPlainFile (file));
    EXPECT_EQ (readFile (file), "content");
}

TEST (WindowsFolders, FailuresAnswerTheSystemErrorCode)
{
    TempFolder temp;
    const auto file = temp / "file.txt";
    writeFile (file, "x");

    // A file standing where a parent folder should be.
    EXPECT_NE (dvCreateDirectory (nullptr, (file + "\\below").c_str()), 0);
    // The shell's call wants an absolute path.
    EXPECT_EQ (dvCreateDirectory (nullptr, "relative\\folder"), ERROR_BAD_PATHNAME);
    // The failed relative call must not have made a folder named relative in the current directory
    // either.
    EXPECT_FALSE (isFolder ("relative"));
    // An empty path is a failure, not a no-op.
    EXPECT_NE (dvCreateDirectory (nullptr, ""), 0);
    // Bytes that are not UTF-8 name no folder.
    EXPECT_NE (dvCreateDirectory (nullptr, (temp / "bad\xff\xfe").c_str()), 0);
}

//==============================================================================
TEST (WindowsFiles, TestsAndStreamsTakeUtf8Paths)
{
    TempFolder temp;
    const auto folder = temp / "f\xc3\xbc\x72 Lieder";
    // The target is joined with a forward slash while getPath is expected to give back
    // backslashes, so the path is turned into Windows form.
    const auto target = folder + "/K\xc3\xa4se.dat";

    DvFile file (nullptr, target.c_str());
    EXPECT_FALSE (file.exists());
    EXPECT_STREQ (file.getPath(), (folder + "\\K\xc3\xa4se.dat").c_str());

    // The folder does not exist yet, so with true the call is expected to make it; the next test
    // expects no stream for a missing folder with false.
    DvStream_WriteOnly_File* stream = file.createOutputStream (true);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->write ("lyrics\n", 7), 7);
    stream->release();

    EXPECT_TRUE (file.exists());
    EXPECT_TRUE (file.isFile());
    EXPECT_FALSE (file.isDirectory());
    EXPECT_EQ (readFile (utf8 (wide (temp.path) + L"\\f\u00fcr Lieder\\K\u00e4se.dat")), "lyrics\n");

    DvFile parent = file.getParentFolder();
    EXPECT_TRUE (parent.isDirectory());
    EXPECT_STREQ (parent.getPath(), folder.c_str());

    EXPECT_TRUE (file.remove());
    EXPECT_FALSE (file.exists());
    // Once the file is gone the folder is empty, so removing it is expected to succeed.
    EXPECT_TRUE (parent.remove());
    EXPECT_FALSE (isFolder (folder));
}

TEST (WindowsFiles, MissingFolderOrBadBytesGiveNoStream)
{
    TempFolder temp;
    DvFile missing (nullptr, (temp / "nowhere\\x.dat").c_str());
    EXPECT_EQ (missing.createOutputStream (false), nullptr);

    // \xff is not UTF-8, so this name matches no file and gives no stream.
    DvFile bad (nullptr, (temp / "bad\xff.dat").c_str());
    EXPECT_FALSE (bad.exists());
    EXPECT_EQ (bad.createOutputStream (false), nullptr);
}

TEST (WindowsFiles, NewFilesAreMadeOnlyWhereNothingIsAndRenamesReplace)
{
    TempFolder temp;
    const auto existing = temp / "K\xc3\xa4se.dat";
    const auto fresh = temp / "K\xc3\xa4se.dat.tmp";
    writeFile (existing, "old settings");

    // Nothing that stands at the name is opened: an existing file stays as it was.
    EXPECT_EQ (dvplatform::createNewFileForWriting (existing.c_str()), nullptr);
    EXPECT_EQ (readFile (existing), "old settings");

    // The new file is flushed, synced and closed before the rename, so the replace sees the
    // complete content.
    std::FILE* file = dvplatform::createNewFileForWriting (fresh.c_str());
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (std::fwrite ("new settings", 1, 12, file), 12u);
    EXPECT_EQ (std::fflush (file), 0);
    EXPECT_TRUE (dvplatform::syncFileToDisk (file));
    EXPECT_EQ (std::fclose (file), 0);

    // The rename replaces the existing file in one step.
    EXPECT_TRUE (dvplatform::replaceFileWith (fresh.c_str(), existing.c_str()));
    EXPECT_EQ (readFile (existing), "new settings");
    EXPECT_FALSE (isPlainFile (fresh));
    // fresh was used up by the rename, so a second replace has nothing to move and fails.
    EXPECT_FALSE (dvplatform::replaceFileWith (fresh.c_str(), existing.c_str()));
}

TEST (WindowsFiles, ARenameWaitsBrieflyForATargetHeldOpenElsewhere)
{
    TempFolder temp;
    const auto target = temp / "song.sennic";
    const auto fresh = temp / "song.sennic.tmp";

    // Share mode 0 lets no other handle open, delete or rename the target while it is held.
    const auto holdTarget = [&]
    {
        // As an indexer or a virus scanner holds a file: read, sharing nothing.
        return ::CreateFileW (wide (target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };

    writeFile (target, "old");
    writeFile (fresh, "new");

    // Held for good: the rename gives up after about a second.
    HANDLE held = holdTarget();
    ASSERT_NE (held, INVALID_HANDLE_VALUE);
    // This direct rename probes whether the system refuses at all; if it succeeds, fresh has
    // already replaced target and the timing checks cannot run, hence the skip below.
    const bool refusedAtOnce = ::MoveFileExW (wide (fresh).c_str(), wide (target).c_str(), MOVEFILE_REPLACE_EXISTING) == 0;

    if (refusedAtOnce)
    {
        const auto start = ::GetTickCount64();
        EXPECT_FALSE (dvplatform::replaceFileWith (fresh.c_str(), target.c_str()));
        const auto waited = ::GetTickCount64() - start;
        // Between 0.5 and 5 seconds: long enough to show retries, short enough to show that it
        // gives up.
        EXPECT_GE (waited, 500u);
        EXPECT_LE (waited, 5000u);
    }

    ::CloseHandle (held);

    // The skip comes only after the handle is closed, so no handle outlives the test.
    if (! refusedAtOnce)
        GTEST_SKIP() << "this system renames over a file that is held open: nothing to wait for";

    EXPECT_EQ (readFile (target), "old");

    // Let go after a moment: the rename goes through.
    held = holdTarget();
    ASSERT_NE (held, INVALID_HANDLE_VALUE);
    // The handle is closed after 200 ms, inside the retry window, so a replace that keeps retrying
    // finds the target free.
    std::thread releaser ([held] { ::Sleep (200); ::CloseHandle (held); });
    EXPECT_TRUE (dvplatform::replaceFileWith (fresh.c_str(), target.c_str()));
    releaser.join();
    EXPECT_EQ (readFile (target), "new");
    EXPECT_FALSE (isPlainFile (fresh));
}

TEST (WindowsFiles, ARenameThatWaitingCannotHelpFailsAtOnce)
{
    // Refused for good, not held by another program: no second of retries before the failure.
    struct Target
    {
        const char* what;
        // A plain function pointer: the lambdas below capture nothing, so they convert to it.
        void (*make) (const std::string& path);
    };

    // Clears read-only first so DeleteFileW can work; when the target is a folder, DeleteFileW
    // fails and RemoveDirectoryW removes it.
    const auto removeTarget = [] (const std::string& p)
    {
        ::SetFileAttributesW (wide (p).c_str(), FILE_ATTRIBUTE_NORMAL);

        if (! ::DeleteFileW (wide (p).c_str()))
            ::RemoveDirectoryW (wide (p).c_str());
    };

    const Target targets[] =
    {
        { "a read-only file",
          [] (const std::string& p) { writeFile (p, "old"); ::SetFileAttributesW (wide (p).c_str(), FILE_ATTRIBUTE_READONLY); } },
        { "a folder",
          [] (const std::string& p) { ::CreateDirectoryW (wide (p).c_str(), nullptr); } },
    };

    TempFolder temp;
    int tried = 0;

    for (const auto& t : targets)
    {
        SCOPED_TRACE (t.what);
        const auto target = temp / "song.sennic";
        const auto fresh = temp / "song.sennic.tmp";
        t.make (target);
        writeFile (fresh, "new");

        const auto before = ::GetFileAttributesW (wide (target).c_str());

        // If the system renames over this target, fresh is gone and the target replaced, so there
        // is nothing to time; the target is removed and the next kind is tried.
        if (::MoveFileExW (wide (fresh).c_str(), wide (target).c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        {
            // This system renames over it (Wine over a read-only file): nothing to refuse.
            removeTarget (target);
            continue;
        }

        // Counts the kinds that were really refused, for the skip at the end.
        ++tried;
        const auto start = ::GetTickCount64();
        EXPECT_FALSE (dvplatform::replaceFileWith (fresh.c_str(), target.c_str()));
        const auto took = ::GetTickCount64() - start;

        // Retries would take 19 pauses of 50 ms, 950 ms at the least.
        EXPECT_LT (took, 900u);
        // The failed replace must leave the target's attributes, read-only included, and fresh's
        // content as they were.
        EXPECT_EQ (::GetFileAttributesW (wide (target).c_str()), before) << "the target stays as it was";
        EXPECT_EQ (readFile (fresh), "new");

        // Both names are cleared so the next kind of target is made on an empty spot.
        removeTarget (target);
        ::DeleteFileW (wide (fresh).c_str());
    }

    if (tried == 0)
        GTEST_SKIP() << "this system renames over every one of these targets";
}

TEST (WindowsFiles, ARenameWaitsBrieflyForASourceHeldOpenElsewhere)
{
    // A virus scanner reads the file just written before it is renamed into place.
    TempFolder temp;
    const auto fresh = temp / "song.sennic.tmp";
    writeFile (fresh, "new");

    // Two rounds with different target names: the first to a name that does not exist, the second
    // over an existing file.
    for (const bool targetExists : { false, true })
    {
        SCOPED_TRACE (targetExists ? "over an existing file" : "to a new name");
        const auto target = temp / (targetExists ? "old.sennic" : "new.sennic");

        if (targetExists)
            writeFile (target, "old");

        // Holds the source, not the target, sharing nothing, as a scanner reading the new file
        // would.
        HANDLE held = ::CreateFileW (wide (fresh).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE (held, INVALID_HANDLE_VALUE);

        // A probe as in the target tests: if it succeeds, fresh has moved and there is nothing to
        // wait for.
        if (::MoveFileExW (wide (fresh).c_str(), wide (target).c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        {
            ::CloseHandle (held);
            GTEST_SKIP() << "this system renames a file that is held open: nothing to wait for";
        }

        std::thread releaser ([held] { ::Sleep (200); ::CloseHandle (held); });
        EXPECT_TRUE (dvplatform::replaceFileWith (fresh.c_str(), target.c_str()));
        releaser.join();
        EXPECT_EQ (readFile (target), "new");

        // The file is written again for the next round.
        writeFile (fresh, "new");
    }
}
