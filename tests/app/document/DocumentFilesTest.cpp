/*
 * Tests the document's file handling end to end: reading files whole within size and type limits,
 * replacing files through a temporary file that takes the target's place only on commit, saving
 * and loading through sennicComponent, importing plain text, loading idea text, and removing old
 * save leftovers. Each test works in its own ScratchFolder under the temp directory, and the
 * folder is deleted when the test ends. Documents come from newDocument, which pumps the message
 * loop once before handing them over; fill gives every stored part of a document some content.
 * ScriptedDialogs records the boxes that would appear and supplies file-chooser answers, so tests
 * compare titles and messages without any window. Failures come from real system conditions: named
 * pipes, sparse files, tmpfs mounts, umask, read-only modes and RLIMIT_FSIZE.
 */
#include <gtest/gtest.h>

#include "storage/DocumentFormat.h"
#include "storage/MyFileReader.h"
#include "support/ScriptedDialogs.h"
#include "common/WebAddresses.h"
#include "document/sennicComponent.h"

#include <csignal>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <sys/mount.h>
#include <sys/resource.h>

namespace
{
    // The error message that every failed save returns; the replacing tests compare it verbatim.
    const char* const writeFailure = "The file could not be written - is it write protected?";

    // Runs the message loop for ms milliseconds (50 by default), so deferred messages and
    // asynchronous boxes are handled before a test checks their effects.
    void pump (int ms = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** A fresh folder for one test, removed afterwards. */
    struct ScratchFolder
    {
        // The folder name carries a random 64-bit number in hex, so repeated or parallel runs do
        // not share a folder.
        ScratchFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("sennic-files-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
        {
            folder.createDirectory();
        }

        // Deletes the folder with everything in it, including anything a failing test left behind.
        ~ScratchFolder()   { folder.deleteRecursively(); }

        juce::File file (const juce::String& name) const   { return folder.getChildFile (name); }

        /** Files whose names start with "." (temporary files of a save). */
        int countHiddenFiles() const
        {
            // Counts files only, not folders, directly inside the folder and not in subfolders;
            // the save tests expect zero after both success and failure.
            return folder.findChildFiles (juce::File::findFiles, false, ".*").size();
        }

        juce::File folder;
    };

    // Loads the whole file into memory, so two files or two versions can be compared byte for
    // byte.
    juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return block;
    }

    /** A document built as the program builds it, with the deferred rule message delivered. */
    std::unique_ptr<sennicComponent> newDocument()
    {
        auto doc = std::make_unique<sennicComponent>();
        pump();
        return doc;
    }

    // Puts content into every part that a save stores. Ideas hold CRLF, quotes, an ampersand,
    // angle brackets and non-ASCII text, and the second idea is empty. It also adds two history
    // sections, an extra rule "3 3" (id 3) and a cut-up text, then pumps so pending updates
    // settle.
    void fill (sennicComponent& doc)
    {
        doc.TextEditor1->setText (juce::String::fromUTF8 ("Rain & \"snow\" <falls>\r\nit's K\xc3\xa4se"));
        doc.TextEditor2->setText ("");
        doc.TextEditor3->setText ("third idea\n\nwith a gap");
        doc.lyrichistorylistbox->items.addArray ({ "one two three\nfour five six\n", "a b\nc d\n" });
        doc.lyrichistorylistbox->updateContent();
        doc.rulecombobox->addItem ("3 3", 3);
        doc.LyricsTextEditor->setCutUpText ("alpha beta gamma\ndelta epsilon zeta\n");
        pump();
    }
}

//==============================================================================
TEST (FileReading, WholeFilesAndTheirLimits)
{
    ScratchFolder scratch;

    // a missing file
    {
        MyFileReader reader;
        // A missing file fails to read and leaves data null and size zero.
        EXPECT_FALSE (reader.read (scratch.file ("missing.sennic")));
        EXPECT_EQ (reader.data, nullptr);
        EXPECT_EQ (reader.size, 0);
    }

    // an empty file gives a buffer holding one NUL
    {
        const auto empty = scratch.file ("empty.sennic");
        ASSERT_TRUE (empty.create());
        MyFileReader reader;
        ASSERT_TRUE (reader.read (empty));
        EXPECT_EQ (reader.size, 0);
        // The buffer holds the file's bytes plus a terminating NUL, so even a zero-length read
        // gives a usable C string.
        EXPECT_EQ (reader.data[0], 0);
    }

    // a folder is not a readable file
    {
        MyFileReader reader;
        EXPECT_FALSE (reader.read (scratch.folder));
    }

    // a named pipe is neither read nor imported (opening it would wait for a writer)
    for (auto* name : { "pipe.sennic", "pipe.txt" })
    {
        const auto pipe = scratch.file (name);
        // mkfifo makes a named pipe with mode 0600, which isRegularFile must reject.
        ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
        EXPECT_FALSE (isRegularFile (pipe));

        std::int32_t size = 123;
        // Refusing the pipe leaves the caller's size untouched, still 123.
        EXPECT_EQ (openFileForReading (pipe, size), nullptr);
        EXPECT_EQ (size, 123);

        MyFileReader reader;
        EXPECT_FALSE (reader.read (pipe));

        auto doc = newDocument();
        // Neither the import path nor the load path may block on the pipe; both must return false.
        EXPECT_FALSE (doc->importTextFile (pipe)) << name;
        EXPECT_FALSE (doc->loadFromFile (pipe)) << name;
        pipe.deleteFile();
    }

    // a path far longer than 255 bytes reads like any other, and is kept whole
    {
        // Six nested folders, each named with 40 copies of a two-byte UTF-8 character plus a
        // digit: 81 bytes per level, so the full path passes 400 bytes.
        auto deep = scratch.folder;
        for (int i = 0; i < 6; ++i)
            deep = deep.getChildFile (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 40) + juce::String (i));
        ASSERT_TRUE (deep.createDirectory());
        const auto longFile = deep.getChildFile ("long name song.sennic");
        ASSERT_GT (longFile.getFullPathName().getNumBytesAsUTF8(), 400u);
        ASSERT_TRUE (longFile.replaceWithText ("hello", false, false, "\n"));

        MyFileReader reader;
        ASSERT_TRUE (reader.read (longFile));
        // The reader keeps the full path as given, with no shortening.
        EXPECT_EQ (reader.path, longFile.getFullPathName());
        EXPECT_EQ (reader.size, 5);
        EXPECT_STREQ (reader.data.get(), "hello");

        ScriptedDialogs dialogs;    // "hello" is no whole document: a box says so
        auto doc = std::make_unique<sennicComponent>();
        ASSERT_TRUE (doc->loadFromFile (longFile));
        // The document is named after the file without its extension, and its path is the whole
        // long path.
        EXPECT_EQ (doc->documentName, "long name song");
        EXPECT_EQ (doc->documentPath, longFile.getFullPathName());
        // Loading succeeds even though "hello" is not a whole document, and exactly one message
        // box reports that.
        EXPECT_EQ (dialogs.count ("message"), 1);
    }

    // files larger than the editable size are refused before they are read (sparse
    // files): opening one says so in a box, importing one answers false
    const auto sparseFile = [&] (const juce::String& name, juce::int64 bytes)
    {
        // Deletes any earlier file of the same name, creates an empty one, then extends it with
        // truncate to the given size. This makes a sparse file, so even sizes above 4 GB use
        // almost no disk space.
        const auto file = scratch.file (name);
        file.deleteFile();
        EXPECT_TRUE (file.create().wasOk());
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) bytes), 0);
        EXPECT_EQ (file.getSize(), bytes);
        return file;
    };

    // Sizes tried: one byte over the limit; 2^31, one past the largest int32; and 2^32 + 7, whose
    // low 32 bits are 7, so a size cut to 32 bits would look small.
    for (juce::int64 bytes : { largestEditableFileSize + 1, (std::int64_t) 1 << 31, ((std::int64_t) 1 << 32) + 7 })
    {
        for (auto* name : { "huge.sennic", "huge.txt" })
        {
            SCOPED_TRACE (juce::String (name) + " of " + juce::String (bytes) + " bytes");
            const auto huge = sparseFile (name, bytes);
            // checkFileToRead decides from the size alone, before any byte is read.
            EXPECT_EQ (checkFileToRead (huge), FileCheck::tooLarge);

            std::int32_t size = 123;
            EXPECT_EQ (openFileForReading (huge, size), nullptr);
            EXPECT_EQ (readWholeFile (huge, size), nullptr);
            // After these refusals size is 0, while the pipe refusal above left it at 123.
            EXPECT_EQ (size, 0);

            MyFileReader reader;
            EXPECT_FALSE (reader.read (huge));

            juce::String text ("kept");
            // readWholeText reports notRead and leaves the caller's text as it was.
            EXPECT_EQ (readWholeText (huge, text), TextRead::notRead);
            EXPECT_EQ (text, "kept");

            ScriptedDialogs dialogs;
            auto doc = newDocument();
            EXPECT_FALSE (doc->importTextFile (huge));
            // Importing a file that is too large fails without any box.
            EXPECT_TRUE (dialogs.shown.empty());

            EXPECT_FALSE (doc->loadFromFile (huge));
            // Opening it shows exactly one box, titled "File too large". Its message starts with
            // the quoted file name and includes the limit in JUCE's wording for sizes.
            ASSERT_EQ (dialogs.shown.size(), 1u);
            EXPECT_EQ (dialogs.shown[0].title, "File too large");
            EXPECT_TRUE (dialogs.shown[0].message.startsWith ("\"" + juce::String (name) + "\" is "))
                << dialogs.shown[0].message;
            EXPECT_TRUE (dialogs.shown[0].message.contains (juce::File::descriptionOfSizeInBytes (largestEditableFileSize)))
                << dialogs.shown[0].message;
            huge.deleteFile();
        }
    }

    // a file of exactly the editable size is read, opened and imported
    for (auto* name : { "largest.sennic", "largest.txt" })
    {
        SCOPED_TRACE (name);
        // The limit is inclusive: a file of exactly largestEditableFileSize bytes counts as
        // readable.
        const auto largest = sparseFile (name, largestEditableFileSize);
        EXPECT_EQ (checkFileToRead (largest), FileCheck::readable);

        std::int32_t size = 0;
        EXPECT_NE (readWholeFile (largest, size), nullptr);
        // size is an int32, and it receives the whole limit here.
        EXPECT_EQ (size, largestEditableFileSize);

        ScriptedDialogs dialogs;
        auto doc = newDocument();
        EXPECT_TRUE (doc->loadFromFile (largest));

        // Its bytes are all NUL: as a .sennic it is no whole document, and a box says so.
        const bool stored = juce::String (name).endsWith (".sennic");
        // A .sennic file of NUL bytes opens but gets one "Not a whole Sennic document" box, while
        // the .txt import shows none.
        ASSERT_EQ (dialogs.shown.size(), stored ? 1u : 0u);
        if (stored)
            EXPECT_EQ (dialogs.shown[0].title, "Not a whole Sennic document");
        largest.deleteFile();
    }
}

//==============================================================================
// A file's bytes can make more text than themselves: each byte 0x80 is the three bytes
// of U+20AC, each U+4E00 in UTF-16 two bytes that become three. The text is held to the
// editable size in UTF-8, as a paste is: one byte over it, and the file is refused with a
// box on both ways in, the pane left as it was. (It was held to the file's size only:
// 8 MiB of 0x80 gave 24 MB of text in a pane.)
TEST (FileReading, TheTextOfAFileIsHeldToTheEditableSize)
{
    ScratchFolder scratch;

    // The largest number of three-byte UTF-8 characters whose text stays within the limit. For
    // example, a limit of 10 gives 3 characters (9 bytes), and a fourth would make 12.
    const auto largestCount = (size_t) largestEditableFileSize / 3;    // characters of three bytes that fit

    struct Case
    {
        const char* name;
        std::string mark, unit;     // the file: the mark, then the unit repeated
        size_t count;
        bool fits;
    };

    // "euro-whole-size" fills the file up to the limit, so its text is three times the limit. The
    // cjk files start with a two-byte mark, and each repeated unit is two bytes, so the file stays
    // under the limit while the text exceeds it.
    const Case cases[] =
    {
        { "euro-fits.txt",          "",          "\x80",      largestCount,                          true },
        { "euro-over.txt",          "",          "\x80",      largestCount + 1,                      false },
        { "euro-whole-size.txt",    "",          "\x80",      (size_t) largestEditableFileSize,      false },
        { "cjk-fits.txt",           "\xFF\xFE",  std::string ("\x00\x4E", 2),  largestCount,                          true },
        { "cjk-over.txt",           "\xFF\xFE",  std::string ("\x00\x4E", 2),  largestCount + 1,                      false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        std::string bytes (c.mark);
        bytes.reserve (c.mark.size() + c.unit.size() * c.count);

        for (size_t i = 0; i < c.count; ++i)
            bytes += c.unit;

        const auto file = scratch.file (c.name);
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        // The file itself never exceeds the limit, so any refusal here comes from the size of the
        // decoded text.
        ASSERT_LE (file.getSize(), largestEditableFileSize);

        juce::String text ("kept");
        const auto read = readWholeText (file, text);

        if (c.fits)
        {
            EXPECT_EQ (read, TextRead::whole);
            // The text is exactly three bytes per unit; the mark adds no text.
            EXPECT_EQ ((size_t) text.getNumBytesAsUTF8(), 3 * c.count);
            EXPECT_LE ((std::int64_t) text.getNumBytesAsUTF8(), largestEditableFileSize);
            continue;
        }

        EXPECT_EQ (read, TextRead::textTooLarge);
        // A textTooLarge result leaves the caller's text unchanged.
        EXPECT_EQ (text, "kept");

        auto expectTooLargeBox = [&] (const ScriptedDialogs& dialogs)
        {
            // Exactly one box, shown either asynchronously or as a message. Its text says the file
            // "holds more than" the limit, unlike the "is" wording used when the file's own size
            // is over.
            ASSERT_EQ (dialogs.count ("async") + dialogs.count ("message"), 1);
            const auto& box = dialogs.shown.back();
            EXPECT_EQ (box.title, "File too large");
            EXPECT_TRUE (box.message.startsWith ("\"" + juce::String (c.name) + "\" holds more than "
                                                   + juce::File::descriptionOfSizeInBytes (largestEditableFileSize)))
                << box.message;
        };

        // imported: not opened
        {
            ScriptedDialogs dialogs;
            auto doc = newDocument();
            // loadFromFile on a .txt file imports it; the refusal must leave the first idea pane
            // empty.
            EXPECT_FALSE (doc->loadFromFile (file));
            expectTooLargeBox (dialogs);
            EXPECT_TRUE (doc->TextEditor1->isEmpty());
        }

        // loaded into an idea pane: the pane keeps its text
        {
            ScriptedDialogs dialogs;
            auto doc = newDocument();
            doc->TextEditor2->setText ("old", false);
            // fileAnswers queues the file that the chooser returns. The pump lets the load and its
            // box finish before the pane is checked.
            dialogs.fileAnswers.push_back (file);
            doc->TextEditor2->loadIdeaFromFile();
            pump (10);
            EXPECT_EQ (doc->TextEditor2->getText(), "old");
            expectTooLargeBox (dialogs);
        }

        file.deleteFile();
    }
}

//==============================================================================
TEST (FileReplacing, SuccessReplacesInOneStepAndKeepsPermissions)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("song.sennic");
    ASSERT_TRUE (target.replaceWithText ("old", false, false, "\n"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);

    // The stream writes beside the target; the target keeps its old bytes until commit.
    auto stream = openFileForReplacing (target);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (target.loadFileAsString(), "old") << "nothing touches the target before the commit";
    EXPECT_TRUE (stream->write ("new text", 8));
    // commit puts the new content in place. Afterwards no hidden temporary file remains, and the
    // mode 0640 set above is still in force.
    EXPECT_TRUE (stream->commit());
    stream.reset();

    EXPECT_EQ (target.loadFileAsString(), "new text");
    EXPECT_EQ (scratch.countHiddenFiles(), 0);

    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);
}

TEST (FileReplacing, ADocumentKeepsItsModeAndANewOneFollowsTheUmask)
{
    ScratchFolder scratch;

    const auto modeOf = [] (const juce::File& f)
    {
        struct stat info {};
        // If stat fails this returns 01000, a value none of the expected modes below can equal, so
        // a missing file fails the check.
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 01000u;
    };

    const auto save = [] (const juce::File& f)
    {
        auto stream = openFileForReplacing (f);
        // A save counts as done only when opening, writing and committing all succeed; the &&
        // stops at the first failure.
        return stream != nullptr && stream->write ("new text", 8) && stream->commit();
    };

    // (setuid and setgid bits are not carried over to a document)
    const struct { mode_t existing, expected; } kept[] =
    {
        { 0644, 0644 }, { 0600, 0600 }, { 0664, 0664 }, { 0444 | 0200, 0644 }, { 04755, 0755 },
    };

    // Each existing mode should survive the save. For example, 0444 | 0200 is 0644 and stays 0644,
    // while 04755 becomes 0755.
    for (auto& c : kept)
    {
        SCOPED_TRACE (juce::String::formatted ("%o", (unsigned) c.existing));
        const auto target = scratch.file ("kept.sennic");
        ASSERT_TRUE (target.replaceWithText ("old", false, false, "\n"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), c.existing), 0);
        ASSERT_TRUE (save (target));
        EXPECT_EQ (modeOf (target), (unsigned) c.expected);
        EXPECT_EQ (target.loadFileAsString(), "new text");
    }

    // A new file gets 0666 with the umask bits cleared: 022 gives 0644, 002 gives 0664, and 077
    // gives 0600.
    for (const mode_t mask : { (mode_t) 022, (mode_t) 002, (mode_t) 077 })
    {
        SCOPED_TRACE ("umask " + juce::String::formatted ("%o", (unsigned) mask));
        const auto target = scratch.file ("new.sennic");
        target.deleteFile();
        // umask applies to the whole process, so it is restored right after the save and before
        // any assertion could return early.
        const auto before = ::umask (mask);
        const bool saved = save (target);
        ::umask (before);
        ASSERT_TRUE (saved);
        EXPECT_EQ (modeOf (target), 0666u & ~(unsigned) mask);
    }
}

TEST (FileReplacing, LinksAreFollowedToTheFileTheyPointTo)
{
    ScratchFolder scratch;
    const auto real = scratch.file ("real.sennic");
    ASSERT_TRUE (real.replaceWithText ("old", false, false, "\n"));

    const auto link = scratch.file ("link.sennic");
    const auto linkToLink = scratch.file ("link to link.sennic");
    // link holds a relative target, resolved in its own folder, and linkToLink points to link by
    // absolute path, forming a chain of two.
    ASSERT_EQ (::symlink ("real.sennic", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (link.getFullPathName().toRawUTF8(), linkToLink.getFullPathName().toRawUTF8()), 0);

    for (auto& saved : { link, linkToLink })
    {
        auto stream = openFileForReplacing (saved);
        ASSERT_NE (stream, nullptr);
        // getTarget resolves the whole chain to the real file, so the commit rewrites real.sennic
        // and both links stay links.
        EXPECT_EQ (stream->getTarget(), real);
        const juce::String text ("through " + saved.getFileName());
        EXPECT_TRUE (stream->write (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        EXPECT_TRUE (stream->commit());
        stream.reset();

        EXPECT_EQ (real.loadFileAsString(), text);
        EXPECT_TRUE (link.isSymbolicLink() && linkToLink.isSymbolicLink()) << "the links stay links";
    }

    // following a loop of links comes to an end
    const auto loopA = scratch.file ("a.sennic"), loopB = scratch.file ("b.sennic");
    // a.sennic and b.sennic point at each other, so following them never reaches a file.
    ASSERT_EQ (::symlink ("b.sennic", loopA.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("a.sennic", loopB.getFullPathName().toRawUTF8()), 0);
    ScriptedDialogs dialogs;
    // The returned stream is discarded. The test only requires that the call returns and that
    // real.sennic keeps the last text written through the chain; ScriptedDialogs catches any box.
    openFileForReplacing (loopA);
    EXPECT_EQ (real.loadFileAsString(), "through " + linkToLink.getFileName());
}

TEST (FileReplacing, AbandonedStreamLeavesNothing)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("song.sennic");
    ASSERT_TRUE (target.replaceWithText ("old", false, false, "\n"));

    {
        // The stream goes out of scope after a partial write without a commit: the target must
        // still read "old" and no temporary file may remain.
        auto stream = openFileForReplacing (target);
        ASSERT_NE (stream, nullptr);
        stream->write ("half", 4);
    }

    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (scratch.countHiddenFiles(), 0);
}

TEST (FileReplacing, UnreplaceableTargetsShowTheBoxAndFail)
{
    ScratchFolder scratch;
    ScriptedDialogs dialogs;

    const auto readOnly = scratch.file ("locked.sennic");
    ASSERT_TRUE (readOnly.replaceWithText ("keep me", false, false, "\n"));
    ASSERT_TRUE (readOnly.setReadOnly (true));

    // Creating "inside" also creates folder.sennic as a directory, so the save target is a folder
    // rather than a file.
    const auto folderTarget = scratch.file ("folder.sennic");
    ASSERT_TRUE (folderTarget.getChildFile ("inside").create());

    for (auto& target : { readOnly, folderTarget })
    {
        dialogs.shown.clear();

        auto doc = newDocument();
        fill (*doc);
        // For both targets the save fails with writeFailure, shows one "could not be replaced"
        // box, and leaves the document's name empty.
        const auto result = doc->saveDocument (target);

        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), writeFailure);
        ASSERT_EQ (dialogs.shown.size(), 1u);
        EXPECT_EQ (dialogs.shown[0].title, "File could not be replaced");
        EXPECT_EQ (dialogs.shown[0].message, "The file already exists and could not be overwritten!");
        EXPECT_TRUE (doc->documentName.isEmpty()) << "the document keeps its previous name";
        EXPECT_EQ (scratch.countHiddenFiles(), 0);
    }

    EXPECT_EQ (readOnly.loadFileAsString(), "keep me");
    EXPECT_TRUE (folderTarget.getChildFile ("inside").existsAsFile());
    readOnly.setReadOnly (false);
}

TEST (FileReplacing, ExistingFileInAFolderThatTakesNoNewFileShowsTheBox)
{
    ScratchFolder scratch;
    ScriptedDialogs dialogs;

    const auto folder = scratch.file ("locked folder");
    ASSERT_TRUE (folder.createDirectory());
    bool mounted = false;

    if (::geteuid() == 0)
    {
        // root writes into any folder: make the folder a read-only file system instead
        if (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";

        mounted = true;
    }

    const auto target = folder.getChildFile ("song.sennic");
    ASSERT_TRUE (target.replaceWithText ("keep me", false, false, "\n"));

    // The file is written first and only then is the folder made unwritable: the target exists,
    // and only a new file beside it cannot be created.
    if (mounted)
        ASSERT_EQ (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs",
                            MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    else
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    auto doc = newDocument();
    fill (*doc);
    const auto result = doc->saveDocument (target);

    EXPECT_EQ (result.getErrorMessage(), writeFailure);
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "File could not be replaced");
    EXPECT_EQ (dialogs.shown[0].message, "The file already exists and could not be overwritten!");
    EXPECT_EQ (target.loadFileAsString(), "keep me");
    // A failed save leaves the document without a path.
    EXPECT_TRUE (doc->documentPath.isEmpty());

    if (mounted)
        ::umount (folder.getFullPathName().toRawUTF8());
    else
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
}

TEST (FileReplacing, FolderThatCannotTakeFilesFailsWithoutBox)
{
    ScriptedDialogs dialogs;
    auto doc = newDocument();
    fill (*doc);

    // Under /proc no file can be created, so the save returns the error without showing a box,
    // unlike an existing target that cannot be replaced.
    const auto result = doc->saveDocument (juce::File ("/proc/sennic-cannot-be-here.sennic"));
    EXPECT_EQ (result.getErrorMessage(), writeFailure);
    EXPECT_EQ (dialogs.shown.size(), 0u);
}

//==============================================================================
/*  A write that fails part way (disk full, file size limit): the save reports the
    failure and the previous file stays byte for byte. Two real failures of the
    system's writes, no seam: a tiny full tmpfs (where mounting is allowed) and the
    process's file size limit (RLIMIT_FSIZE), which fails write() like a full disk. */
TEST (FileReplacing, FailedWritesKeepThePreviousFileIntact)
{
    enum class Failure { fullFileSystem, fileSizeLimit };

    for (auto failure : { Failure::fullFileSystem, Failure::fileSizeLimit })
    {
        SCOPED_TRACE (failure == Failure::fullFileSystem ? "full file system" : "file size limit");

        ScratchFolder scratch;
        auto folder = scratch.folder;
        bool mounted = false;

        if (failure == Failure::fullFileSystem)
        {
            folder = scratch.file ("tiny");
            folder.createDirectory();

            // A 64 kB tmpfs mounted over the folder gives a file system small enough to fill.
            if (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
            {
                std::cout << "[  SKIPPED ] cannot mount a tmpfs here; the file size limit case still runs\n";
                continue;
            }

            mounted = true;
        }

        const auto target = folder.getChildFile ("song.sennic");

        // the previous version of the document
        auto previousDoc = newDocument();
        previousDoc->TextEditor1->setText ("the previous version");
        // The earlier version is saved first and its bytes are kept, so the file can be checked
        // byte for byte after the failed save.
        ASSERT_TRUE (previousDoc->saveDocument (target).wasOk());
        const auto previousBytes = bytesOf (target);
        ASSERT_GT (previousBytes.getSize(), 0u);

        if (failure == Failure::fullFileSystem)
        {
            // fill the file system up, leaving less room than the new version needs
            const auto filler = folder.getChildFile ("filler");
            juce::FileOutputStream out (filler);
            juce::MemoryBlock chunk (1024, true);
            // Writes zeroed 1 KiB chunks until a write fails, stopping after about 200 KiB in any
            // case; on the 64 kB mount the space runs out first.
            while (out.write (chunk.getData(), chunk.getSize()) && out.getStatus().wasOk())
                if (out.getPosition() > 200 * 1024) break;
            out.flush();
        }

        auto doc = newDocument();
        fill (*doc);
        // 19 characters × 8000 = 152,000 bytes, more than both the 16 KiB size limit and the space
        // left on the filled mount.
        doc->TextEditor2->setText (juce::String::repeatedString ("a much longer text ", 8000));   // about 150 kB

        struct rlimit oldLimit {};
        ::getrlimit (RLIMIT_FSIZE, &oldLimit);
        // SIGXFSZ is ignored so that a write past RLIMIT_FSIZE fails with an error instead of
        // ending the process. The old limit and handler are restored right after the save, before
        // any assertion.
        auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);

        if (failure == Failure::fileSizeLimit)
        {
            struct rlimit small = oldLimit;
            // Only the soft limit is lowered, to 16 KiB; the hard limit is kept, so the old limit
            // can be set again afterwards.
            small.rlim_cur = 16 * 1024;
            ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
        }

        const auto result = doc->saveDocument (target);

        ::setrlimit (RLIMIT_FSIZE, &oldLimit);
        std::signal (SIGXFSZ, oldHandler);

        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), writeFailure);
        // After the failure the old file is unchanged, no hidden temporary file remains, and the
        // document has no path.
        EXPECT_EQ (bytesOf (target), previousBytes) << "the previous file is byte for byte intact";
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";
        EXPECT_TRUE (doc->documentPath.isEmpty());

        MyFileReader reader;
        ASSERT_TRUE (reader.read (target));
        // Parsed back, the file still holds the previous version's first idea.
        EXPECT_EQ (parseStoredDocument (reader.data.get()).ideas[0], "the previous version");

        if (mounted)
            ::umount (folder.getFullPathName().toRawUTF8());
    }
}

//==============================================================================
TEST (DocumentFiles, SaveAndLoadRoundTripThroughTheComponent)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("song.sennic");

    auto doc = newDocument();
    fill (*doc);
    // Saving names the document after the file and records its full path.
    ASSERT_TRUE (doc->saveDocument (file).wasOk());
    EXPECT_EQ (doc->documentName, "song");
    EXPECT_EQ (doc->getName(), "song");
    EXPECT_EQ (doc->documentPath, file.getFullPathName());
    EXPECT_EQ (doc->getFile(), file);

    // the file is exactly the stored line of the document's texts
    const auto stored = file.loadFileAsString();
    EXPECT_TRUE (stored.startsWith (WebAddresses::storedDocumentPrefix));
    // The stored document is one line: it contains neither CR nor LF, even though fill put CRLF
    // into an idea.
    EXPECT_FALSE (stored.containsAnyOf ("\r\n"));

    auto loaded = newDocument();
    ASSERT_TRUE (loaded->loadFromFile (file));
    pump();

    EXPECT_EQ (loaded->TextEditor1->getText(), doc->TextEditor1->getText());
    // The second idea was empty in fill and loads back empty.
    EXPECT_EQ (loaded->TextEditor2->getText(), "");
    EXPECT_EQ (loaded->TextEditor3->getText(), doc->TextEditor3->getText());
    EXPECT_EQ (loaded->lyrichistorylistbox->items, doc->lyrichistorylistbox->items);
    EXPECT_EQ (loaded->LyricsTextEditor->getText(), doc->LyricsTextEditor->getText());
    EXPECT_EQ (loaded->documentName, "song");
    EXPECT_EQ (loaded->getName(), "song");
    EXPECT_EQ (loaded->getFile(), file);
    // Loading a file does not mark the document as changed, and no history row is selected.
    EXPECT_FALSE (loaded->hasChangedSinceSaved());
    EXPECT_EQ (loaded->lyrichistorylistbox->getSelectedRow (0), -1);

    // rules merge into the defaults without doubling them
    juce::StringArray rules;
    for (int i = 0; i < loaded->rulecombobox->getNumItems(); ++i)
        rules.add (loaded->rulecombobox->getItemText (i));
    // An empty document has the two default rules; the stored "3 3" is added once and is the rule
    // shown.
    EXPECT_EQ (rules, juce::StringArray ({ "4 4 4 4", "4 5 4 5", "3 3" }));
    EXPECT_EQ (loaded->rulecombobox->getText(), "3 3") << "the rule of the stored cut-up's shape";

    // saving again gives the same bytes
    const auto again = scratch.file ("again.sennic");
    ASSERT_TRUE (loaded->saveDocument (again).wasOk());
    // Saving the loaded document again gives bytes identical to the first save.
    EXPECT_EQ (bytesOf (again), bytesOf (file));
}

TEST (DocumentFiles, OpeningIsNoChangeWhateverTheLineEnds)
{
    ScratchFolder scratch;
    ScriptedDialogs dialogs;    // the "lyric" element makes its file no whole document

    struct Case { const char* name; const char* xml; };
    const Case cases[] =
    {
        { "crlf-idea.sennic",    "<sennic><text id=\"1\" data=\"one\r\ntwo\"></text></sennic>" },
        { "cr-idea.sennic",      "<sennic><text id=\"2\" data=\"one\rtwo\"></text></sennic>" },
        { "crlf-cutup.sennic",   "<sennic><editor data=\"One two,\r\nThree four.\r\n\"></editor></sennic>" },
        { "crlf-section.sennic", "<sennic><lyric data=\"a b\r\nc d\"></lyric></sennic>" },
    };

    // Each file has CR or CRLF line breaks inside attribute values. Loading must not count as a
    // change, even after 200 ms of pumping lets deferred updates run.
    for (auto& c : cases)
    {
        const auto file = scratch.file (c.name);
        // With a null line-feed argument, replaceWithText writes the text's line ends unchanged.
        ASSERT_TRUE (file.replaceWithText (c.xml, false, false, nullptr));

        auto doc = newDocument();
        ASSERT_TRUE (doc->loadFromFile (file)) << c.name;
        pump (200);
        EXPECT_FALSE (doc->hasChangedSinceSaved()) << c.name;
    }
}

// Only the writer changes a document: opening it, and painting it, scrolling it and
// moving the pointer over it afterwards, leave it unchanged, whatever the length of its
// words. (A word of 65,536 characters or more used to be counted wrong by the text
// editor, whose own late re-reading of the text it had been given then took the same
// text for a new one, and reported it as the writer's change.)
TEST (DocumentFiles, OpeningPaintingScrollingAndPointingAreNoChange)
{
    ScratchFolder scratch;
    ScriptedDialogs dialogs;

    juce::StringArray fifteen;
    // Fifteen words of 100,000 identical letters, 'a' to 'o', joined by spaces: 1,500,014
    // characters in all.
    for (int i = 0; i < 15; ++i)
        fifteen.add (juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('a' + i)), 100000));

    struct Case { const char* name; juce::String idea; };
    const Case cases[] =
    {
        { "plain",           "rain falls on the town\ntonight we dance" },
        { "word-65535",      juce::String::repeatedString ("w", 65535) },
        { "word-65536",      juce::String::repeatedString ("w", 65536) },
        { "words-15x100000", fifteen.joinIntoString (" ") },
        { "word-1000000",    juce::String::repeatedString ("m", 1000000) },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch.file (juce::String (c.name) + ".sennic");
        DocumentContents contents;
        contents.ideas[0] = c.idea;
        // The file is built straight from DocumentContents, so no component is involved in making
        // it.
        const auto stored = buildStoredDocument (contents);
        ASSERT_TRUE (file.replaceWithData (stored.data(), stored.size()));

        auto doc = newDocument();
        ASSERT_TRUE (doc->loadFromFile (file));
        pump (200);
        EXPECT_FALSE (doc->hasChangedSinceSaved()) << "after opening";

        // On screen, with the pointer moving over the first idea pane.
        auto& pane = *doc->TextEditor1;
        doc->setTopLeftPosition (20, 20);
        // addToDesktop with no style flags puts the document on screen, so real painting and mouse
        // moves reach the pane.
        doc->addToDesktop (0);
        doc->setVisible (true);
        pump (100);

        auto mouse = juce::Desktop::getInstance().getMainMouseSource();

        // Moves the pointer to the pane's centre and to offsets from it, shifting x by the offset
        // and y by half of it, and pumps after each move.
        for (const int offset : { 0, 9, -9, 20 })
        {
            mouse.setScreenPosition (pane.getScreenBounds().getCentre().translated (offset, offset / 2).toFloat());
            pump (40);
        }

        // Painted whole, and scrolled down and back up.
        juce::Image image (juce::Image::ARGB, doc->getWidth(), doc->getHeight(), true);
        {
            juce::Graphics g (image);
            // Paints the whole component tree into an offscreen image.
            doc->paintEntireComponent (g, true);
        }

        // The pane's first child is expected to be its Viewport; if it is not, the test fails
        // rather than skipping the scroll.
        if (auto* viewport = dynamic_cast<juce::Viewport*> (pane.getChildComponent (0)))
        {
            // Scrolls down to 400, then to 5000, then back to the top, pumping between steps.
            for (const int y : { 400, 5000, 0 })
            {
                viewport->setViewPosition (0, y);
                pane.repaint();
                pump (40);
            }
        }
        else
        {
            ADD_FAILURE() << "the pane has no viewport to scroll";
        }

        pump (200);
        EXPECT_FALSE (doc->hasChangedSinceSaved()) << "after painting, scrolling and pointing";
        EXPECT_TRUE (pane.getText() == c.idea);
        EXPECT_EQ (pane.getTotalNumChars(), c.idea.length());
    }
}

TEST (DocumentFiles, LoadCases)
{
    ScratchFolder scratch;

    // an empty .sennic file loads as an empty document named after the file
    {
        // An empty .sennic file loads as an empty document named "blank", with no history and the
        // two default rules, and is not marked changed.
        const auto empty = scratch.file ("blank.sennic");
        ASSERT_TRUE (empty.create());
        auto doc = newDocument();
        ASSERT_TRUE (doc->loadFromFile (empty));
        EXPECT_EQ (doc->documentName, "blank");
        EXPECT_EQ (doc->lyrichistorylistbox->getNumRows(), 0);
        EXPECT_EQ (doc->rulecombobox->getNumItems(), 2);
        EXPECT_FALSE (doc->hasChangedSinceSaved());
    }

    // a missing file of either kind: false
    for (auto* name : { "missing.sennic", "missing.txt", "MISSING" })
    {
        auto doc = newDocument();
        EXPECT_FALSE (doc->loadFromFile (scratch.file (name))) << name;
    }

    // parseDocument given null returns false.
    EXPECT_FALSE (newDocument()->parseDocument (nullptr));
}

TEST (DocumentFiles, ImportCases)
{
    ScratchFolder scratch;

    struct Case
    {
        const char* fileName;
        const char* text;
        const char* expectedName;
        const char* expectedStoredName;
        std::vector<const char*> sections;
        const char* idea;
    };

    // For notes.txt: leading blank lines are dropped, and a blank line ends a section. Sections
    // lose leading spaces, while the idea keeps "  third line", and CRLF becomes LF. A "..." line
    // also separates sections and is left out of the idea. Text made only of blank lines and "..."
    // gives no section and an empty idea.
    const Case cases[] =
    {
        { "notes.txt", "\n\nfirst line here\nsecond line\n\n\n  third line\r\nfourth\n\n",
          "notes", "notes.sennic", { "first line here\nsecond line\n", "third line\nfourth\n" },
          "first line here\nsecond line\n  third line\nfourth\n" },
        { "a.b.txt", "one two", "a.b", "a.b.sennic", { "one two\n" }, "one two\n" },
        { "README", "read me\n...\nplease", "README", "README.sennic", { "read me\n", "please\n" }, "read me\nplease\n" },
        { "empty.txt", "\n \n...\n", "empty", "empty.sennic", {}, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = scratch.file (c.fileName);
        ASSERT_TRUE (file.replaceWithText (c.text, false, false, "\n"));

        // as the Open command does it: load at once after construction
        auto doc = std::make_unique<sennicComponent>();
        // loadFromFile imports a text file. The document's path becomes the same name with
        // .sennic, but that file is not written.
        ASSERT_TRUE (doc->loadFromFile (file));
        pump();

        juce::StringArray sections;
        for (auto* s : c.sections)
            sections.add (s);

        EXPECT_EQ (doc->lyrichistorylistbox->items, sections);
        EXPECT_EQ (doc->TextEditor1->getText(), c.idea);
        EXPECT_EQ (doc->documentName, c.expectedName);
        EXPECT_EQ (doc->getName(), c.expectedName);
        EXPECT_EQ (doc->documentPath, scratch.file (c.expectedStoredName).getFullPathName());
        EXPECT_FALSE (scratch.file (c.expectedStoredName).existsAsFile() && juce::String (c.expectedStoredName) != c.fileName)
            << "the stored file is not created by importing";
        EXPECT_FALSE (doc->hasChangedSinceSaved());

        if (! sections.isEmpty())
        {
            // With sections, the first is selected and its first line shows in the cut-up pane;
            // with none, nothing is selected.
            EXPECT_EQ (doc->lyrichistorylistbox->getSelectedRow (0), 0);
            EXPECT_TRUE (doc->LyricsTextEditor->getText().contains (sections[0].upToFirstOccurrenceOf ("\n", false, false)));
        }
        else
        {
            EXPECT_EQ (doc->lyrichistorylistbox->getSelectedRow (0), -1);
        }

        file.deleteFile();
    }

    // a stored file with the extension in other case is imported as text: its line is one section
    {
        // Song.SENNIC is written as a stored document. Because its extension differs in case,
        // loading imports it as text: the one line becomes a single section and the idea. The path
        // then takes a lowercase .sennic extension.
        auto source = newDocument();
        fill (*source);
        const auto mixed = scratch.file ("Song.SENNIC");
        ASSERT_TRUE (source->writeDocument (mixed));
        const auto line = mixed.loadFileAsString();

        auto doc = newDocument();
        ASSERT_TRUE (doc->loadFromFile (mixed));
        ASSERT_EQ (doc->lyrichistorylistbox->getNumRows(), 1);
        EXPECT_EQ (doc->lyrichistorylistbox->items[0], line + "\n");
        EXPECT_EQ (doc->TextEditor1->getText(), line + "\n");
        EXPECT_EQ (doc->documentName, "Song");
        EXPECT_EQ (doc->documentPath, scratch.file ("Song.sennic").getFullPathName());
    }
}

TEST (DocumentFiles, SaveAsQuestions)
{
    ScratchFolder scratch;
    auto doc = newDocument();
    doc->documentName = "Untitled";
    EXPECT_EQ (doc->getDocumentTitle(), "Untitled");
    // loadDocument returns ok for a .sennic path that does not exist.
    EXPECT_TRUE (doc->loadDocument (scratch.file ("x.sennic")).wasOk());

    const auto proposal = scratch.file ("Untitled.txt");
    // A proposed .txt name turns into .sennic. Once that name exists, the suggestion becomes
    // "Untitled(2).sennic", which names no existing file.
    EXPECT_EQ (doc->getSuggestedSaveAsFile (proposal), scratch.file ("Untitled.sennic"));

    ASSERT_TRUE (scratch.file ("Untitled.sennic").create());
    const auto numbered = doc->getSuggestedSaveAsFile (proposal);
    EXPECT_EQ (numbered.getFileName(), "Untitled(2).sennic") << numbered.getFullPathName();
    EXPECT_FALSE (numbered.exists());
}

//==============================================================================
// Idea Text > Open... reads what the document reader reads: regular files only, up to
// the editable size. Whatever is refused leaves the pane as it was.
TEST (IdeaLoading, OnlyRegularFilesUpToTheEditableSize)
{
    ScratchFolder scratch;

    const auto pipe = scratch.file ("pipe.txt");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto zero = scratch.file ("zero.txt");
    // zero.txt is a link to /dev/zero, a device that never ends, which must be refused like the
    // pipe.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));

    const auto huge = scratch.file ("huge.txt");
    ASSERT_TRUE (huge.create().wasOk());
    // One byte over the limit, as a sparse file.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) (largestEditableFileSize + 1)), 0);

    const auto song = scratch.file ("song.txt");
    ASSERT_TRUE (song.replaceWithText (juce::String::fromUTF8 ("line one\nl\xc3\xadnea dos\n"), false, false, "\n"));

    // UTF-16 with a byte order mark reads as JUCE's loadFileAsString reads it
    const auto wide = scratch.file ("wide.txt");
    // With both Unicode flags set, replaceWithText writes UTF-16 with a byte order mark.
    ASSERT_TRUE (wide.replaceWithText (juce::String::fromUTF8 ("K\xc3\xa4se\n"), true, true, "\n"));

    struct Case
    {
        juce::File file;
        juce::String expectedText;    // what the pane then holds
        juce::String boxTitle;        // the box shown, if any
    };

    // Refused inputs keep "old" in the pane, and of these only the too-large file shows a box. A
    // readable file replaces the text, and a missing file leaves the pane empty.
    const Case cases[] = {
        { pipe,                          "old", {} },
        { zero,                          "old", {} },
        { scratch.folder,                "old", {} },
        { huge,                          "old", "File too large" },
        { song,                          juce::String::fromUTF8 ("line one\nl\xc3\xadnea dos\n"), {} },
        { wide,                          juce::String::fromUTF8 ("K\xc3\xa4se\n"), {} },
        { scratch.file ("missing.txt"),  "", {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        ScriptedDialogs dialogs;
        auto doc = newDocument();
        auto& editor = *doc->TextEditor1;
        editor.setText ("old", false);

        dialogs.fileAnswers.push_back (c.file);
        editor.loadIdeaFromFile();
        pump (10);

        EXPECT_EQ (editor.getText(), c.expectedText);
        // The document counts as changed in every case, including those where the pane kept "old".
        EXPECT_TRUE (doc->hasChangedSinceSaved());

        const auto boxes = dialogs.count ("async") + dialogs.count ("message");
        if (c.boxTitle.isEmpty())
        {
            EXPECT_EQ (boxes, 0);
        }
        else
        {
            ASSERT_EQ (boxes, 1);
            EXPECT_EQ (dialogs.shown.back().title, c.boxTitle);
            EXPECT_TRUE (dialogs.shown.back().message.startsWith ("\"huge.txt\" is ")) << dialogs.shown.back().message;
        }
    }

    // Both the link to /dev/zero and the pipe are reported as notRegular.
    EXPECT_EQ (checkFileToRead (zero), FileCheck::notRegular);
    EXPECT_EQ (checkFileToRead (pipe), FileCheck::notRegular);
}

//==============================================================================
// A save cut short leaves its temporary file beside the document. The next save into
// that folder removes those of this program's name pattern that are older than the
// running program, and nothing else.
TEST (SaveLeftovers, TheNextSaveRemovesOnlyOldTemporaryFilesOfTheProgram)
{
    ScratchFolder scratch;
    const auto elsewhere = scratch.file ("elsewhere");
    const auto folder = scratch.file ("songs");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (folder.createDirectory());

    // A time one hour before the program started makes a file older than the running program.
    // Files left at the current time may belong to a save still in progress.
    const auto hourBeforeStart = getProgramStartTime() - juce::RelativeTime::hours (1);
    const auto make = [&] (const juce::File& file, bool old)
    {
        EXPECT_TRUE (file.replaceWithText ("a part of a save"));
        if (old)
            EXPECT_TRUE (file.setLastModificationTime (hourBeforeStart));
        return file;
    };

    struct Case { const char* name; bool old; bool removed; };
    // A file is removed only when it is older than the program and named ".sennic-", then 1 to 16
    // lowercase hex digits, then ".tmp". An empty digit part, a stray letter, uppercase digits, 17
    // digits, an extra suffix or another prefix keep it.
    const Case cases[] = {
        { ".sennic-1a2b3c.tmp",              true,  true  },
        { ".sennic-ffffffffffffffff.tmp",    true,  true  },
        { ".sennic-0.tmp",                   true,  true  },
        { ".sennic-4d5e6f.tmp",              false, false },   // newer than the program: a save may own it
        { ".sennic-.tmp",                    true,  false },
        { ".sennic-1a2b3cx.tmp",             true,  false },
        { ".sennic-1A2B.tmp",                true,  false },
        { ".sennic-1ffffffffffffffff.tmp",   true,  false },   // 17 digits
        { ".sennic-1a2b.tmp.keep",           true,  false },
        { ".other-1a2b.tmp",                 true,  false },
        { "sennic-1a2b.tmp",                 true,  false },
        { "notes.tmp",                       true,  false },
        { "notes.txt",                       true,  false },
    };

    for (auto& c : cases)
        make (folder.getChildFile (c.name), c.old);

    // A folder and a link with the pattern's name, and an old leftover in another folder.
    const auto folderNamedLikeOne = folder.getChildFile (".sennic-abc.tmp");
    // A folder with the pattern's name and an old time must not be removed: only files qualify.
    ASSERT_TRUE (folderNamedLikeOne.createDirectory());
    ASSERT_TRUE (folderNamedLikeOne.setLastModificationTime (hourBeforeStart));
    const auto linkTarget = make (elsewhere.getChildFile ("linked"), true);
    const auto link = folder.getChildFile (".sennic-def.tmp");
    // A link with the pattern's name, pointing at an old file elsewhere: neither the link nor its
    // target may be removed.
    ASSERT_TRUE (linkTarget.createSymbolicLink (link, true));
    // The same leftover name in another folder stays: only the folder being saved into is cleaned.
    const auto otherFolders = make (elsewhere.getChildFile (".sennic-1a2b3c.tmp"), true);

    auto doc = newDocument();
    doc->TextEditor1->setText ("the song");
    const auto target = folder.getChildFile ("song.sennic");
    // The save into the songs folder is what removes the old leftovers there.
    ASSERT_TRUE (doc->saveDocument (target).wasOk());

    for (auto& c : cases)
        EXPECT_EQ (folder.getChildFile (c.name).exists(), ! c.removed) << c.name;

    EXPECT_TRUE (folderNamedLikeOne.isDirectory());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (linkTarget.existsAsFile());
    EXPECT_TRUE (otherFolders.existsAsFile());
    EXPECT_TRUE (target.existsAsFile());

    // Only the document and what was kept are there: the save left nothing of its own.
    int kept = 0;
    for (auto& c : cases)
        kept += c.removed ? 0 : 1;

    // The folder holds exactly the kept cases, the folder and link of the pattern's name, and the
    // document, so the save left no temporary file of its own.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories),
               kept + 2 /* the folder and the link */ + 1 /* the document */);
}
