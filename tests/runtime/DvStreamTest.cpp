/*
 * Checks the write-only file stream that DvFile::createOutputStream returns: byte and text writes,
 * seeking and size, the operations it refuses, reference counting with close and release, and its
 * answers with no file or when writes fail. Each fixture test opens a fresh stream on a file with
 * a non-ASCII UTF-8 name in its own temporary folder, and TearDown releases it unless the test has
 * released or closed it and set the pointer to null. Whether the file was really closed is judged
 * by ClosedFileProbe, which compares the file's open state before and after.
 */
#include "DvFile.h"
#include "DvStream_WriteOnly_File.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#if defined (_WIN32)
 #include "platform/Windows_windows.h"
#else
 #include <dirent.h>
#endif

namespace fs = std::filesystem;

namespace
{
   #if defined (_WIN32)
    constexpr char native = '\\';
    const char* const nullDevice = "NUL";
   #else
    constexpr char native = '/';
    const char* const nullDevice = "/dev/null";
   #endif


    std::string readFile (const std::string& p)
    {
        // u8path makes the UTF-8 path reach the file system as UTF-8 on Windows too; a file that
        // cannot be opened reads as an empty string.
        std::ifstream in (fs::u8path (p), std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), {});
    }

    /** Tells whether a file that was open when the probe was made has been closed since. */
    class ClosedFileProbe
    {
    public:
        explicit ClosedFileProbe (const std::string& p)
            : path (p), before (openNow())
        {
        }

        bool closedSince() const
        {
           #if defined (_WIN32)
            return before && ! openNow();
           #else
            // Exactly one descriptor fewer counts as closed: 7 before and 6 now gives true. Files
            // opened or closed by other threads between the two counts would upset it.
            return openNow() == before - 1;
           #endif
        }

    private:
       #if defined (_WIN32)
        /** An open C library file shares the file with other openers, but not its deletion:
            an opening that asks for delete access fails while it is open. */
        bool openNow() const
        {
            // Asking only for delete access, with every share flag set, succeeds unless another
            // open handle refuses shared deletion, which is how an open C library file shows.
            const HANDLE h = ::CreateFileW (fs::u8path (path).c_str(), DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

            // Any failure other than a sharing violation, such as a missing file, counts as not
            // open.
            if (h == INVALID_HANDLE_VALUE)
                return ::GetLastError() == ERROR_SHARING_VIOLATION;

            ::CloseHandle (h);
            return false;
        }

        std::string path;
        bool before;
       #else
        /** The number of the process's open file descriptors. */
        int openNow() const
        {
            int count = 0;

            // The listing also holds entries for the folder itself and for the descriptor opendir
            // uses, but these appear in every count and cancel in the difference. If the folder
            // cannot be read the count is 0 both times, and closedSince answers false.
            if (auto* dir = ::opendir ("/proc/self/fd"))
            {
                while (::readdir (dir) != nullptr)
                    ++count;

                ::closedir (dir);
            }

            return count;
        }

        std::string path;
        int before;
       #endif
    };

    /** A stream opened on a file in its own temporary folder. */
    class DvStreamFileTest  : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            path = temp / "out file \xc3\xa9.dat";
            stream = DvFile (nullptr, path.c_str()).createOutputStream (false);
            ASSERT_NE (stream, nullptr);
        }

        void TearDown() override
        {
            // Tests that release or close the stream themselves set it to null, so it is not
            // released twice.
            if (stream != nullptr)
                stream->release();
        }

        std::string contents()  { return readFile (path); }

        TempFolder temp { "dvstream" };
        std::string path;
        DvStream_WriteOnly_File* stream = nullptr;
    };
}

//==============================================================================
TEST_F (DvStreamFileTest, WritePositionAndSize)
{
    EXPECT_EQ (stream->getRefCount(), 1);
    // The last error is -1 until an operation has run on the open file, then 0.
    EXPECT_EQ (stream->getLastError(), -1);
    EXPECT_EQ (stream->getPosition(), 0);
    EXPECT_EQ (stream->getSize(), 0);

    EXPECT_EQ (stream->write ("hello", 5), 5);
    EXPECT_EQ (stream->getLastError(), 0);
    EXPECT_EQ (stream->getPosition(), 5);
    EXPECT_EQ (stream->getSize(), 5);
    EXPECT_EQ (stream->getPosition(), 5);   // getSize keeps the position

    EXPECT_EQ (stream->write ("", 0), 0);

    // Seek back and overwrite; the size stays.
    EXPECT_EQ (stream->setPosition (1, 0), 0);
    EXPECT_EQ (stream->write ("E", 1), 1);
    // The second argument picks the origin: 0 the start, 1 the current position, 2 the end. With a
    // size of 5, -1 from the end gives 4, and -2 from there gives 2.
    EXPECT_EQ (stream->setPosition (-1, 2), 0);
    EXPECT_EQ (stream->getPosition(), 4);
    EXPECT_EQ (stream->setPosition (-2, 1), 0);
    EXPECT_EQ (stream->getPosition(), 2);
    // A failed seek leaves the last error at 0, so only its result shows the failure.
    EXPECT_NE (stream->setPosition (-10, 0), 0);   // before the start
    EXPECT_EQ (stream->getLastError(), 0);
    EXPECT_EQ (stream->getSize(), 5);

    // Written bytes sit in the C library's buffer until flushed, so the file is read only
    // afterwards.
    EXPECT_EQ (stream->flush(), 0);
    EXPECT_EQ (contents(), "hEllo");
}

TEST_F (DvStreamFileTest, TextOperations)
{
    EXPECT_EQ (stream->writeString ("abc"), 3);
    EXPECT_EQ (stream->writeString (reinterpret_cast<const unsigned char*> ("\xc3\xa9")), 2);
    EXPECT_EQ (stream->writeByte ('x'), 1);
    EXPECT_EQ (stream->writeByte (static_cast<unsigned char> (0)), 1);
    EXPECT_EQ (stream->printf ("%d", 42), 2);

    const std::string hundred (100, 'z');
    EXPECT_EQ (stream->printf ("%s", hundred.c_str()), 100);
    EXPECT_EQ (stream->printf ("%s", ""), 0);

    // 3 + 2 + 1 + 1 + 2 + 100 = 109 bytes, the zero byte from writeByte included.
    EXPECT_EQ (stream->getSize(), 3 + 2 + 1 + 1 + 2 + 100);
    EXPECT_EQ (stream->flush(), 0);
    EXPECT_EQ (contents(), std::string ("abc\xc3\xa9x") + '\0' + "42" + hundred);
}

TEST_F (DvStreamFileTest, UnsupportedOperations)
{
    stream->write ("abc", 3);

    char buffer[4] = { 'q', 'q', 'q', 'q' };
    // The read fails with -1 and touches neither the buffer nor the position.
    EXPECT_EQ (stream->read (buffer, 4), -1);
    EXPECT_EQ (buffer[0], 'q');
    EXPECT_EQ (stream->getPosition(), 3);

    EXPECT_FALSE (stream->ownsData());

    std::int32_t size = 77;
    // detachData answers null and leaves the size it was given unchanged.
    EXPECT_EQ (stream->detachData (&size), nullptr);
    EXPECT_EQ (size, 77);

    EXPECT_FALSE (stream->init());
    EXPECT_EQ (stream->getRefCount(), 1);

    EXPECT_EQ (stream->constantOne(), 1);
    EXPECT_STREQ (stream->getName(), "DvBase");
}

TEST_F (DvStreamFileTest, ReleaseClosesTheFile)
{
    stream->write ("kept", 4);
    EXPECT_EQ (contents(), "");   // still in the C library's buffer

    // The probe is made while the stream still has the file open, so its starting state counts
    // that handle.
    const ClosedFileProbe probe (path);
    stream->release();
    stream = nullptr;

    EXPECT_TRUE (probe.closedSince());
    // The text reaches the file only now, so releasing the last reference flushes and closes it.
    EXPECT_EQ (contents(), "kept");
}

TEST_F (DvStreamFileTest, CloseWithTwoHoldersKeepsTheStream)
{
    stream->addRef();
    EXPECT_EQ (stream->getRefCount(), 2);

    // With two holders, close only drops one reference and keeps the file open for more writing.
    EXPECT_EQ (stream->close(), 0);
    EXPECT_EQ (stream->getRefCount(), 1);
    EXPECT_EQ (stream->write ("ab", 2), 2);

    const ClosedFileProbe probe (path);
    // With the count now 1, this close shuts the file, and the stream is not touched afterwards.
    EXPECT_EQ (stream->close(), 0);
    stream = nullptr;

    EXPECT_TRUE (probe.closedSince());
    EXPECT_EQ (contents(), "ab");
}

TEST_F (DvStreamFileTest, ReleasingWithoutWritingLeavesAnEmptyFile)
{
    stream->release();
    stream = nullptr;

    // Creating the stream already made the file, even with nothing written.
    EXPECT_TRUE (fs::is_regular_file (fs::u8path (path)));
    EXPECT_EQ (contents(), "");
}

//==============================================================================
TEST (DvStream_WriteOnly_File, WithoutAFileEveryOperationAnswersMinusOne)
{
    DvStream_WriteOnly_File stream;
    // With no file opened the count is not 1, and every call in the table below leaves the last
    // error at -1.
    EXPECT_EQ (stream.getRefCount(), -999);
    EXPECT_EQ (stream.getLastError(), -1);
    EXPECT_STREQ (stream.getPath(), "");

    struct Step { const char* name; std::function<std::int32_t()> run; bool setsLastError; };
    const Step steps[] = {
        { "write",       [&] { return stream.write ("x", 1); },       true },
        { "writeString", [&] { return stream.writeString ("x"); },    true },
        { "writeByte",   [&] { return stream.writeByte ('x'); },      true },
        { "setPosition", [&] { return stream.setPosition (0, 0); },   true },
        { "flush",       [&] { return stream.flush(); },              true },
        { "getSize",     [&] { return stream.getSize(); },            true },
        { "getPosition", [&] { return stream.getPosition(); },        false },
        { "printf",      [&] { return stream.printf ("%d", 7); },     false },   // answers the formatted length
    };

    for (const auto& step : steps)
    {
        const auto result = step.run();

        // printf is the exception: it answers the length of the formatted text, 1 for the 7, with
        // no file to write to.
        if (std::string (step.name) == "printf")
            EXPECT_EQ (result, 1);
        else
            EXPECT_EQ (result, -1) << step.name;

        EXPECT_EQ (stream.getLastError(), -1) << step.name;
    }
}

TEST (DvStream_WriteOnly_File, FailedOpenKeepsCountOneAndNoFile)
{
    auto* stream = new DvStream_WriteOnly_File();
    // The folder does not exist, so open fails; the count stays 1, writes answer -1, and the
    // caller still releases it once.
    EXPECT_FALSE (stream->open (DvFile (nullptr, "/nonexistent-folder-dv/x.dat"), false));
    EXPECT_EQ (stream->getRefCount(), 1);
    EXPECT_EQ (stream->write ("x", 1), -1);
    stream->release();
}

//==============================================================================
// /dev/full, a device that refuses every write, exists on Linux only.
#if ! defined (_WIN32)
TEST (DvStream_WriteOnly_File, FailedWritesShowInTheResults)
{
    auto* stream = DvFile (nullptr, "/dev/full").createOutputStream (false);
    ASSERT_NE (stream, nullptr);

    // A small write lands in the C library's buffer; pushing it out fails.
    EXPECT_EQ (stream->write ("hello", 5), 5);
    EXPECT_NE (stream->flush(), 0);

    // A write larger than the buffer goes straight to the device and comes back short.
    const std::string big (1 << 20, 'x');
    EXPECT_LT (stream->write (big.data(), (std::int32_t) big.size()), (std::int32_t) big.size());

    // The last error only says that a file was open.
    EXPECT_EQ (stream->getLastError(), 0);
    stream->release();

    // Closing reports a final flush that failed.
    stream = DvFile (nullptr, "/dev/full").createOutputStream (false);
    ASSERT_NE (stream, nullptr);
    // printf reports 4 because the text only goes into the buffer; the failure shows when close
    // flushes.
    EXPECT_EQ (stream->printf ("%s", "lost"), 4);
    EXPECT_EQ (stream->close(), -1);
}
#endif

TEST (DvStream_WriteOnly_File, NegativeOrNullWritesAreRefused)
{
    auto* stream = DvFile (nullptr, nullDevice).createOutputStream (false);
    ASSERT_NE (stream, nullptr);
    // A negative length or null data is refused with -1, while a null string writes 0 bytes.
    EXPECT_EQ (stream->write ("abc", -3), -1);
    EXPECT_EQ (stream->write (nullptr, 3), -1);
    EXPECT_EQ (stream->writeString (static_cast<const char*> (nullptr)), 0);
    // The null device takes every write, so the flush at close succeeds and answers 0.
    EXPECT_EQ (stream->close(), 0);
}
