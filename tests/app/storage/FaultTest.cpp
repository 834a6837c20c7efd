// Faults from outside: folders that cannot be written, a disk that fills up while the
// preferences are written, pipes and links where the preferences are written, and
// damaged (cut-off) document files.

#include "support/HangGuard.h"
#include "support/Sanitizers.h"
#include "support/WindowFixture.h"

#include "BinaryData.h"
#include "common/BuiltInPictures.h"
#include "storage/DocumentFormat.h"
#include "storage/MyFileReader.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    const char* const writeFailure = "The file could not be written - is it write protected?";

    juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return block;
    }

    void setMode (const juce::File& f, mode_t mode)
    {
        ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), mode), 0) << f.getFullPathName();
    }

    /**
        While it lives, permission bits apply to this process: run as root (as in CI),
        the effective user becomes "nobody", for whom root's read-only folders and files
        are read-only indeed; run as another user they apply anyway.
    */
    class PermissionsApply
    {
    public:
        PermissionsApply()
        {
            if (::geteuid() == 0)
                lowered = ::seteuid (nobody) == 0;
        }

        ~PermissionsApply()
        {
            if (lowered)
                (void) ::seteuid (0);
        }

        /** False when running as root without the right to change the effective user. */
        bool inForce() const   { return lowered || ::geteuid() != 0; }

    private:
        static constexpr uid_t nobody = 65534;
        bool lowered = false;
    };

    /**
        While it lives, every write that would take a file past the given size fails as
        on a full disk (the file size limit, with its signal ignored so that write()
        reports the failure).
    */
    class DiskFullAfter
    {
    public:
        explicit DiskFullAfter (rlim_t bytes)
        {
            ::getrlimit (RLIMIT_FSIZE, &oldLimit);
            oldHandler = std::signal (SIGXFSZ, SIG_IGN);
            struct rlimit small = oldLimit;
            small.rlim_cur = bytes;
            ok = ::setrlimit (RLIMIT_FSIZE, &small) == 0;
        }

        ~DiskFullAfter()
        {
            ::setrlimit (RLIMIT_FSIZE, &oldLimit);
            std::signal (SIGXFSZ, oldHandler);
        }

        bool ok = false;

    private:
        struct rlimit oldLimit {};
        void (*oldHandler) (int) = nullptr;
    };

    /** Writes the first length bytes as the whole file (an empty file included). */
    bool writeFile (const juce::File& f, const std::string& bytes, size_t length)
    {
        f.deleteFile();
        juce::FileOutputStream out (f);
        return out.openedOk() && out.write (bytes.data(), length) && (out.flush(), out.getStatus().wasOk());
    }

    /** A preferences file as an earlier run wrote it: update check off, one recent file. */
    juce::String oldPreferencesText (const juce::File& recent)
    {
        juce::XmlElement root ("sennic");
        root.createNewChildElement ("mru")->setAttribute ("list", recent.getFullPathName());
        root.createNewChildElement ("checkforupdateatstart")->setAttribute ("value", "0");
        return root.toString();
    }

    /** What a document stores, with every kind of value the format escapes or carries raw. */
    DocumentContents richContents()
    {
        DocumentContents c;
        c.ideas[0] = juce::String::fromUTF8 ("Rain & \"snow\" <falls>\r\nit's K\xc3\xa4se \xe2\x80\x94 \xf0\x9f\x8e\xb5");
        c.ideas[1] = "night light sun flight";
        c.ideas[2] = "third idea\n\nwith a gap";
        c.sections = { "one two three,\nfour five six.\n", "a b,\nc d.\n", "&amp; stays &amp;\n" };
        c.rules = { "4 4 4 4", "4 5 4 5", "3,5 7" };
        c.cutUp = "alpha beta gamma,\ndelta epsilon zeta.\n";
        return c;
    }
}

//==============================================================================
class PreferencesFaults  : public WindowFixture
{
protected:
    PreferencesFaults()   { buildWindowAtOnce = false; }

    /** Puts an earlier run's preferences file in place and builds the window on it. */
    void startWithOldPreferences()
    {
        recent = home.makeFile ("songs/recent.sennic");
        preferences = home.preferencesIn ("Sennic");
        ASSERT_TRUE (preferences.getParentDirectory().createDirectory());
        ASSERT_TRUE (preferences.replaceWithText (oldPreferencesText (recent)));
        oldBytes = bytesOf (preferences);

        makeWindow();
        ASSERT_FALSE (window->checkForUpdateAtStart) << "the old file was read";

        // What the window would write now differs from the old file.
        window->checkForUpdateAtStart = true;
    }

    juce::File recent, preferences;
    juce::MemoryBlock oldBytes;
};

TEST_F (PreferencesFaults, AFullDiskLeavesTheOldPreferencesFile)
{
    startWithOldPreferences();

    {
        DiskFullAfter diskFull (40);
        ASSERT_TRUE (diskFull.ok);
        window->savePreferences();
    }

    EXPECT_EQ (bytesOf (preferences), oldBytes) << "the old preferences file must survive a write that fails";
    EXPECT_EQ (preferences.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1)
        << "no partial or temporary file is left beside it";

    // The next start still finds the old settings.
    destroyWindow();
    makeWindow();
    EXPECT_EQ (window->recentFiles.getNumFiles(), 1);
}

TEST_F (PreferencesFaults, AFolderThatCannotBeWrittenLeavesTheOldPreferencesFile)
{
    startWithOldPreferences();
    const auto folder = preferences.getParentDirectory();

    // A read-only folder with a read-only file: nothing may change. With a writable
    // file in it, the file may be replaced, but only by the whole new text.
    struct Case { mode_t fileMode; bool mayBeReplaced; };
    const Case cases[] = { { 0444, false }, { 0666, true } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.fileMode);
        ASSERT_TRUE (preferences.replaceWithText (oldPreferencesText (recent)));
        setMode (preferences, c.fileMode);
        setMode (folder, 0555);

        {
            PermissionsApply permissions;
            if (! permissions.inForce())
            {
                setMode (folder, 0755);
                GTEST_SKIP() << "running as root without the right to act as another user: folder permissions cannot be tested";
            }

            window->savePreferences();
        }

        setMode (folder, 0755);
        setMode (preferences, 0644);

        const auto now = bytesOf (preferences);
        if (c.mayBeReplaced && now != oldBytes)
            EXPECT_EQ (now.toString(), window->createPreferencesText()) << "replaced, but only whole";
        else
            EXPECT_EQ (now, oldBytes);

        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

TEST_F (PreferencesFaults, PipesAndLinksBesideThePreferencesAreNeitherOpenedNorFollowed)
{
    startWithOldPreferences();
    const auto folder = preferences.getParentDirectory();
    const auto oldTemporary = preferences.getSiblingFile (preferences.getFileName() + ".new");
    const auto notes = home.makeFile ("important.txt", "the writer's own notes");
    const auto nowhere = home.getFolder().getChildFile ("nowhere.txt");
    const auto notesBytes = bytesOf (notes);

    const auto lstatMode = [] (const juce::File& f) -> mode_t
    {
        struct stat info;
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    };

    const auto linkTo = [] (const juce::File& target, const juce::File& at)
    {
        return ::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0;
    };

    // The name an earlier version wrote its settings to before renaming them into place,
    // and the settings file itself.
    struct Case
    {
        const char* name;
        juce::File at;
        std::function<bool()> make;
        mode_t leftAtTheName;      // what stands at the old temporary name afterwards
    };

    const Case cases[] =
    {
        { "a pipe at the old temporary name",            oldTemporary,
          [&] { return ::mkfifo (oldTemporary.getFullPathName().toRawUTF8(), 0600) == 0; }, S_IFIFO },
        { "a link to another file at the old temporary name", oldTemporary,
          [&] { return linkTo (notes, oldTemporary); }, S_IFLNK },
        { "a link to nowhere at the old temporary name", oldTemporary,
          [&] { return linkTo (nowhere, oldTemporary); }, S_IFLNK },
        { "a link to another file in place of the settings", preferences,
          [&] { return preferences.deleteFile() && linkTo (notes, preferences); }, 0 },
    };

    for (auto& c : cases)
    {
        for (bool diskFull : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (diskFull ? ", the disk full" : ""));

            ASSERT_TRUE (preferences.deleteFile());
            ASSERT_TRUE (preferences.replaceWithText (oldPreferencesText (recent)));
            const auto before = bytesOf (preferences);
            ASSERT_TRUE (c.make());

            {
                HangGuard guard (c.name);
                std::unique_ptr<DiskFullAfter> full;

                if (diskFull)
                {
                    full = std::make_unique<DiskFullAfter> (40);
                    ASSERT_TRUE (full->ok);
                }

                window->savePreferences();
            }

            EXPECT_EQ (bytesOf (notes), notesBytes) << "a file that a link points to is never written";
            EXPECT_FALSE (nowhere.existsAsFile()) << "nothing is made where a link points";

            if (c.at == preferences)
            {
                // Replaced by the settings as an ordinary file, or, when they could not be
                // written, left as it was.
                EXPECT_EQ (lstatMode (preferences), diskFull ? (mode_t) S_IFLNK : (mode_t) S_IFREG);
            }
            else
            {
                EXPECT_EQ (lstatMode (c.at), c.leftAtTheName) << "what stood at the name is left alone";
                EXPECT_EQ (lstatMode (preferences), (mode_t) S_IFREG) << "the settings are an ordinary file";

                if (diskFull)
                    EXPECT_EQ (bytesOf (preferences), before) << "a failed write leaves the old settings whole";
            }

            if (! diskFull)
                EXPECT_EQ (preferences.loadFileAsString(), window->createPreferencesText());

            // No temporary file stays behind.
            for (auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
                EXPECT_TRUE (entry == preferences || entry == oldTemporary) << entry.getFullPathName();
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);

            ::unlink (oldTemporary.getFullPathName().toRawUTF8());
        }
    }
}

TEST_F (PreferencesFaults, APreferencesFolderThatIsAFileIsLeftAlone)
{
    // ~/.config/Sennic is a file: nothing can be written below it, nothing is reported,
    // and the read-only fallback file stays as it was.
    const auto blocker = home.makeFile (".config/Sennic", "not a folder");
    const auto fallback = home.preferencesIn ("data");
    ASSERT_TRUE (fallback.getParentDirectory().createDirectory());
    ASSERT_TRUE (fallback.replaceWithText (oldPreferencesText (home.makeFile ("x.sennic"))));
    const auto fallbackBytes = bytesOf (fallback);

    makeWindow();
    EXPECT_FALSE (window->checkForUpdateAtStart) << "the fallback file was read";
    destroyWindow();

    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_EQ (bytesOf (fallback), fallbackBytes);
    EXPECT_TRUE (dialogs.shown.empty());
}

//==============================================================================
class DocumentFaults  : public WindowFixture {};

TEST_F (DocumentFaults, AFolderThatCannotBeWrittenKeepsThePreviousDocument)
{
    const auto folder = home.getFolder().getChildFile ("songs");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("song.sennic");

    DocumentContents previous;
    previous.ideas[0] = "the previous version";
    ASSERT_TRUE (target.replaceWithText (buildStoredDocument (previous)));
    const auto previousBytes = bytesOf (target);

    // The file itself may be written; its folder takes no new file.
    setMode (target, 0666);
    setMode (folder, 0555);

    auto doc = std::make_unique<sennicComponent>();
    doc->TextEditor1->setText ("the new version");

    juce::Result result = juce::Result::ok();
    {
        PermissionsApply permissions;
        if (! permissions.inForce())
        {
            setMode (folder, 0755);
            GTEST_SKIP() << "running as root without the right to act as another user: folder permissions cannot be tested";
        }

        result = doc->saveDocument (target);
    }
    setMode (folder, 0755);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), writeFailure);
    EXPECT_EQ (bytesOf (target), previousBytes);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";
    EXPECT_TRUE (doc->documentPath.isEmpty()) << "the document keeps its previous file";
}

TEST_F (DocumentFaults, AFileCutOffAtAnyByteOpensWithoutACrash)
{
    const auto contents = richContents();
    const auto folder = home.getFolder().getChildFile ("cut");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("cut.sennic");

    /** What the editors and the sections list show after reading a file. */
    struct Shown
    {
        juce::String ideas[3];
        juce::StringArray sections;
    };

    const auto read = [&] (const std::string& bytes, size_t length, Shown& shown)
    {
        ASSERT_TRUE (writeFile (file, bytes, length));

        MyFileReader reader;
        ASSERT_TRUE (reader.read (file));

        sennicComponent doc;
        ASSERT_TRUE (doc.parseDocument (&reader));
        EXPECT_EQ (doc.getName(), "cut");

        shown.ideas[0] = doc.TextEditor1->getText();
        shown.ideas[1] = doc.TextEditor2->getText();
        shown.ideas[2] = doc.TextEditor3->getText();
        shown.sections = doc.lyrichistorylistbox->items;
    };

    // Both forms the reader accepts: the stored line and the plain document text.
    for (const auto& whole : { buildStoredDocument (contents), buildDocumentText (contents) })
    {
        Shown complete;
        read (whole, whole.size(), complete);
        ASSERT_EQ (complete.sections, contents.sections);

        for (size_t length = 0; length < whole.size(); ++length)
        {
            SCOPED_TRACE (length);
            Shown cut;
            read (whole, length, cut);

            // A cut-off file reads as a beginning of the document: each value is
            // either whole or missing, never a damaged piece.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE (cut.ideas[i].isEmpty() || cut.ideas[i] == complete.ideas[i]) << "idea " << i + 1;

            ASSERT_LE (cut.sections.size(), complete.sections.size());
            for (int i = 0; i < cut.sections.size(); ++i)
                EXPECT_EQ (cut.sections[i], complete.sections[i]);
        }
    }

    // The whole way in through the window, at a few lengths.
    const auto stored = buildStoredDocument (contents);
    for (size_t length : { (size_t) 0, (size_t) 5, stored.size() / 3, stored.size() / 2, stored.size() - 1 })
    {
        SCOPED_TRACE (length);
        ASSERT_TRUE (writeFile (file, stored, length));
        auto* opened = window->openDocumentFile (file.getFullPathName());
        ASSERT_NE (opened, nullptr);
        EXPECT_FALSE (opened->hasChangedSinceSaved());
        pumpMessages (10);
    }
}

//==============================================================================
// AddressSanitizer reserves terabytes of address space for its shadow memory at start:
// a process under a cap on its address space (ulimit -v) cannot even start with it.
#if SENNIC_ADDRESS_SANITIZER
 #define SENNIC_SKIP_UNDER_ADDRESS_SANITIZER() \
    GTEST_SKIP() << "an address-space cap cannot be tested under AddressSanitizer, whose shadow memory " \
                    "takes terabytes of address space; the plain build runs this"
#else
 #define SENNIC_SKIP_UNDER_ADDRESS_SANITIZER()
#endif

namespace
{
    const char* const openUnderCapVariable = "SENNIC_TEST_OPEN_UNDER_CAP";
    const char* const headroomVariable = "SENNIC_TEST_HEADROOM_MB";

    /** The process's address space in use now, in bytes. */
    rlim_t addressSpaceInUse()
    {
        long pages = 0;
        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose (statm);
        }
        return (rlim_t) pages * (rlim_t) ::sysconf (_SC_PAGESIZE);
    }

    /** How a test program that opened a file under an address-space cap ended. */
    enum ChildOutcome { opened = 10, refusedWithBox = 20, refusedSilently = 30, crashed = -1, hung = -2 };

    /**
        Starts this test program again, with its own connection to the display, to run
        only MemoryFaultsChild.OpenUnderAnAddressSpaceCap: it opens the file with no more
        than the given megabytes of address space to spare. Tells how it ended.
    */
    ChildOutcome openInChildProcess (const juce::File& file, int headroomMB)
    {
        const std::string self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
        const std::string filter = "--gtest_filter=MemoryFaultsChild.*";
        const std::string fileSetting = std::string (openUnderCapVariable) + "=" + file.getFullPathName().toStdString();
        const std::string headroomSetting = std::string (headroomVariable) + "=" + std::to_string (headroomMB);

        std::vector<char*> arguments { const_cast<char*> (self.c_str()), const_cast<char*> (filter.c_str()), nullptr };
        std::vector<char*> environment;
        for (char** e = environ; *e != nullptr; ++e)
            environment.push_back (*e);
        environment.push_back (const_cast<char*> (fileSetting.c_str()));
        environment.push_back (const_cast<char*> (headroomSetting.c_str()));
        environment.push_back (nullptr);

        std::cout.flush();
        const auto pid = ::fork();

        if (pid == 0)
        {
            const int quiet = ::open ("/dev/null", O_WRONLY);
            if (quiet >= 0)
                ::dup2 (quiet, STDOUT_FILENO);
            ::execve (self.c_str(), arguments.data(), environment.data());
            ::_exit (127);
        }

        if (pid < 0)
            return crashed;

        int status = 0;
        for (int waited = 0; waited < 1200; ++waited)
        {
            if (::waitpid (pid, &status, WNOHANG) == pid)
                return WIFEXITED (status) ? (ChildOutcome) WEXITSTATUS (status) : crashed;
            ::usleep (50 * 1000);
        }

        ::kill (pid, SIGKILL);
        ::waitpid (pid, &status, 0);
        return hung;
    }
}

TEST (MemoryFaults, RunningOutOfMemoryWhileOpeningEndsInABoxNotACrash)
{
    SENNIC_SKIP_UNDER_ADDRESS_SANITIZER();
    TempHome home;

    // Lyrics of a few MB, as a text to import and as a stored document.
    std::string verse;
    for (int i = 0; i < 4; ++i)
        verse += "the rain falls softly on the silver sea tonight\n";

    std::string lyricBytes;
    while (lyricBytes.size() < 3 * 1024 * 1024)
        lyricBytes += verse + "\n";

    const auto lyrics = juce::String::fromUTF8 (lyricBytes.data(), (int) lyricBytes.size());

    const auto text = home.makeFile ("songs/big.txt", lyrics);
    DocumentContents contents;
    contents.ideas[0] = lyrics;
    const auto stored = home.getFolder().getChildFile ("songs/big.sennic");
    const auto storedText = buildStoredDocument (contents);
    ASSERT_TRUE (stored.replaceWithData (storedText.data(), storedText.size()));

    // From too little for anything to plenty: the program opens the file or says that
    // memory ran out; it never crashes, hangs or opens an empty document instead. Near
    // the need either answer is right.
    struct Case { int headroomMB; bool mayOpen, mayRefuse; };
    const Case cases[] = { { 1, false, true }, { 16, false, true }, { 64, false, true },
                           { 160, true, true }, { 200, true, true }, { 300, true, true },
                           { 4096, true, false } };

    for (auto* file : { &text, &stored })
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (file->getFileName() + " with " + juce::String (c.headroomMB) + " MB to spare");
            const auto outcome = openInChildProcess (*file, c.headroomMB);
            EXPECT_TRUE ((c.mayOpen && outcome == opened) || (c.mayRefuse && outcome == refusedWithBox))
                << "outcome " << (int) outcome;
        }
    }
}

// The part of the test above that runs in the started program; skipped otherwise.
TEST (MemoryFaultsChild, OpenUnderAnAddressSpaceCap)
{
    const auto* path = std::getenv (openUnderCapVariable);
    const auto* headroom = std::getenv (headroomVariable);

    if (path == nullptr || headroom == nullptr)
        GTEST_SKIP() << "runs only when started by MemoryFaults.RunningOutOfMemoryWhileOpeningEndsInABoxNotACrash";

    ScriptedDialogs dialogs;
    auto doc = std::make_unique<sennicComponent>();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    const juce::File file (juce::String::fromUTF8 (path));

    struct rlimit cap {};
    cap.rlim_cur = cap.rlim_max = addressSpaceInUse() + (rlim_t) std::atoll (headroom) * 1024 * 1024;
    if (::setrlimit (RLIMIT_AS, &cap) != 0)
        ::_exit (1);

    // An opened document holds the file's text, not an empty one.
    const bool loaded = doc->loadFromFile (file) && doc->TextEditor1->getText().startsWith ("the rain falls");
    const bool box = dialogs.shown.size() == 1 && dialogs.shown[0].title == "Not enough memory"
                       && dialogs.shown[0].message.contains (file.getFileName());
    ::_exit (loaded ? opened : (box ? refusedWithBox : refusedSilently));
}

//==============================================================================
namespace
{
    /** How a start of the program under an address-space cap went. */
    struct StartOutcome
    {
        bool running = false;       // still running when the time was up: the window is up
        bool exited = false;
        int status = 0;             // the exit status, or the signal that ended it
        std::string output;
    };

    /** Starts the program with its own HOME and runtime folder and the given cap on its
        address space (as ulimit -v does); waits until it ends or the time is up. */
    StartOutcome startProgramUnderCap (rlim_t capBytes, const juce::File& folder)
    {
        const auto home = folder.getChildFile ("home"), runtime = folder.getChildFile ("run");
        const auto log = folder.getChildFile ("output.txt");
        home.createDirectory();
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

        const std::string program = SENNIC_PROGRAM_PATH;
        const std::string homeSetting = "HOME=" + home.getFullPathName().toStdString();
        const std::string runtimeSetting = "XDG_RUNTIME_DIR=" + runtime.getFullPathName().toStdString();
        const std::string logPath = log.getFullPathName().toStdString();

        std::vector<char*> environment;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, "HOME=", 5) != 0 && std::strncmp (*e, "XDG_RUNTIME_DIR=", 16) != 0)
                environment.push_back (*e);
        environment.push_back (const_cast<char*> (homeSetting.c_str()));
        environment.push_back (const_cast<char*> (runtimeSetting.c_str()));
        environment.push_back (nullptr);
        std::vector<char*> arguments { const_cast<char*> (program.c_str()), nullptr };

        std::cout.flush();
        const auto pid = ::fork();

        if (pid == 0)
        {
            const int out = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0)
            {
                ::dup2 (out, STDOUT_FILENO);
                ::dup2 (out, STDERR_FILENO);
            }
            struct rlimit cap {};
            cap.rlim_cur = cap.rlim_max = capBytes;
            if (::setrlimit (RLIMIT_AS, &cap) != 0)
                ::_exit (126);
            ::execve (program.c_str(), arguments.data(), environment.data());
            ::_exit (127);
        }

        StartOutcome outcome;

        if (pid < 0)
            return outcome;

        // The start-up picture shows at once and goes after 3 s: a start still running
        // after 6 s has painted its window and the picture several times.
        int status = 0;
        for (int waited = 0; waited < 120 && ! outcome.exited; ++waited)
        {
            if (::waitpid (pid, &status, WNOHANG) == pid)
                outcome.exited = true;
            else
                ::usleep (50 * 1000);
        }

        if (! outcome.exited)
        {
            outcome.running = true;
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
        }
        else
        {
            outcome.status = WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status);
        }

        outcome.output = log.loadFileAsString().toStdString();
        return outcome;
    }
}

TEST (MemoryFaults, StartingUnderAnAddressSpaceCapShowsTheWindowOrEndsWithAMessage)
{
    SENNIC_SKIP_UNDER_ADDRESS_SANITIZER();
    TempHome temp;

    // Caps (MB, as ulimit -v takes them) from too little for the program's libraries to
    // plenty; those around 30 and 50 to 75 crashed inside JUCE's PNG reader and painting.
    // Each start either shows its window or ends with status 1 and a message; the
    // dynamic loader may refuse the smallest with 127. Never a signal.
    const int capsMB[] = { 24, 28, 30, 32, 40, 49, 56, 64, 70, 74, 100 };

    for (auto mb : capsMB)
    {
        SCOPED_TRACE (juce::String (mb) + " MB");
        const auto folder = temp.getFolder().getChildFile ("cap-" + juce::String (mb));
        ASSERT_TRUE (folder.createDirectory());

        const auto outcome = startProgramUnderCap ((rlim_t) mb * 1024 * 1024, folder);

        if (outcome.running)
            continue;

        ASSERT_TRUE (outcome.exited);
        EXPECT_GE (outcome.status, 0) << "ended by signal " << -outcome.status << "\n" << outcome.output;

        if (outcome.status == 1)
            EXPECT_TRUE (juce::String (outcome.output).contains ("not enough memory")) << outcome.output;
        else
            EXPECT_EQ (outcome.status, 127) << outcome.output;
    }

    // With plenty of memory the program runs.
    const auto plenty = temp.getFolder().getChildFile ("plenty");
    ASSERT_TRUE (plenty.createDirectory());
    EXPECT_TRUE (startProgramUnderCap (RLIM_INFINITY, plenty).running);
}

TEST (MemoryFaults, ABuiltInPictureThatCannotBeMadeIsLeftOut)
{
    // Made with plenty of memory, the pictures hold what JUCE's own reader gives.
    struct Picture { const char* data; int size; };
    const Picture pictures[] = { { BinaryData::splash_background_png, BinaryData::splash_background_pngSize },
                                 { BinaryData::product_picture_png, BinaryData::product_picture_pngSize },
                                 { BinaryData::panel_logo_png, BinaryData::panel_logo_pngSize },
                                 { BinaryData::document_icon_png, BinaryData::document_icon_pngSize } };

    for (auto& p : pictures)
    {
        const auto ours = decodePngPicture (p.data, (size_t) p.size);
        const auto juces = juce::ImageFileFormat::loadFrom (p.data, (size_t) p.size);
        ASSERT_TRUE (ours.isValid());
        ASSERT_EQ (ours.getBounds(), juces.getBounds());

        int differing = 0;
        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                differing += ours.getPixelAt (x, y) != juces.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);

        // Damaged data gives no picture.
        EXPECT_FALSE (decodePngPicture (p.data, (size_t) p.size / 2).isValid());
    }

    // The start-up picture (2.4 MB decoded) in a process with almost nothing to spare: no
    // picture, and no crash. JUCE's reader wrote into the memory it was refused.
    SENNIC_SKIP_UNDER_ADDRESS_SANITIZER();
    std::cout.flush();
    const auto pid = ::fork();

    if (pid == 0)
    {
        struct rlimit cap {};
        cap.rlim_cur = cap.rlim_max = addressSpaceInUse() + 4 * 1024 * 1024;
        if (::setrlimit (RLIMIT_AS, &cap) != 0)
            ::_exit (1);

        // Everything to spare is taken in small pieces, the memory freed earlier in this
        // process included; a few pieces are given back for the reader's own needs.
        std::vector<void*> held;
        while (auto* piece = std::malloc (64 * 1024))
            held.push_back (piece);
        for (int i = 0; i < 4 && ! held.empty(); ++i)
        {
            std::free (held.back());
            held.pop_back();
        }

        const auto picture = decodePngPicture (BinaryData::splash_background_png, (size_t) BinaryData::splash_background_pngSize);
        ::_exit (picture.isValid() ? 2 : 3);
    }

    ASSERT_GT (pid, 0);
    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 3);
}
