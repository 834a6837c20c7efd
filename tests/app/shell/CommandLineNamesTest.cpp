// The real program started with file names that are not UTF-8 on its command line (and
// such values in its environment): it shows its window, opens nothing and never touches
// memory it does not own. Built with the sanitizers, the program reports any such touch
// on its error output, which this test reads.

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
    /** A folder of its own (mkdtemp), removed at the end. */
    struct TempFolder
    {
        TempFolder()
        {
            auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("sennic-names.XXXXXX").getFullPathName().toStdString();

            if (::mkdtemp (pattern.data()) != nullptr)
                path = pattern;
        }

        // (removed without JUCE, whose directory walk cannot take the names made here)
        ~TempFolder()
        {
            if (! path.empty())
                ::nftw (path.c_str(), [] (const char* name, const struct stat*, int, FTW*) { return ::remove (name); },
                        16, FTW_DEPTH | FTW_PHYS);
        }

        std::string path;
    };

    /** A document as the program writes it, for the names that must not be opened. */
    bool writeFile (const std::string& path, const std::string& bytes)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        const bool ok = ::write (fd, bytes.data(), bytes.size()) == (ssize_t) bytes.size();
        return (::close (fd) == 0) && ok;
    }

    std::string readFile (const std::string& path)
    {
        std::string text;
        const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return text;

        char buffer[4096];

        for (ssize_t got; (got = ::read (fd, buffer, sizeof (buffer))) > 0;)
            text.append (buffer, (size_t) got);

        ::close (fd);
        return text;
    }

    struct Run
    {
        bool windowShown = false;   // the event log said so within the bound
        bool crashed = false;       // the program ended by itself before it was stopped
        int status = 0;
        std::string log, errors;
    };

    /** Starts the program in folder (its working folder, unless workingFolder is given)
        with its own HOME, runtime folder and event log, and one argument; waits (bounded)
        until the log says the main window shows, and, when awaited is given, until it also
        holds that line; then stops it. */
    Run startProgram (const std::string& folder, const std::string& argument, const std::string& awaited,
                      const std::string& workingFolder = {})
    {
        const auto home = folder + "/home", runtime = folder + "/run";
        const auto logPath = folder + "/events.log", errorPath = folder + "/errors.txt";
        ::mkdir (home.c_str(), 0700);
        ::mkdir (runtime.c_str(), 0700);
        ::unlink (logPath.c_str());

        const std::string program = SENNIC_PROGRAM_PATH;
        const std::vector<std::string> settings =
        {
            "HOME=" + home, "XDG_RUNTIME_DIR=" + runtime, "SENNIC_EVENT_LOG=" + logPath,
            "TMPDIR=" + folder + "/tmp\xE9\xFF", "XDG_CONFIG_HOME=" + home + "/\xC0\xAF" "config"
        };

        std::vector<char*> environment;

        for (char** e = environ; *e != nullptr; ++e)
        {
            bool replaced = false;

            for (auto& s : settings)
                replaced = replaced || std::strncmp (*e, s.c_str(), s.find ('=') + 1) == 0;

            if (! replaced)
                environment.push_back (*e);
        }

        for (auto& s : settings)
            environment.push_back (const_cast<char*> (s.c_str()));

        environment.push_back (nullptr);
        std::vector<char*> arguments { const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr };

        const auto pid = ::fork();

        if (pid == 0)
        {
            const int out = ::open (errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

            if (out >= 0)
            {
                ::dup2 (out, STDOUT_FILENO);
                ::dup2 (out, STDERR_FILENO);
            }

            if (::chdir ((workingFolder.empty() ? folder : workingFolder).c_str()) != 0)
                ::_exit (126);

            ::execve (program.c_str(), arguments.data(), environment.data());
            ::_exit (127);
        }

        Run run;

        if (pid < 0)
            return run;

        // One overall bound for the window and the awaited line: 60 s, for a sanitizer
        // build on a busy machine.
        int status = 0;

        for (int waited = 0; waited < 1200; ++waited)
        {
            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                run.crashed = true;
                run.status = WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status);
                break;
            }

            run.log = readFile (logPath);
            run.windowShown = run.log.find (" window shown Sennic\n") != std::string::npos;

            if (run.windowShown && (awaited.empty() || run.log.find (awaited) != std::string::npos))
                break;

            ::usleep (50 * 1000);
        }

        if (! run.crashed)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
        }

        run.log = readFile (logPath);
        run.errors = readFile (errorPath);
        return run;
    }

    int countOf (const std::string& text, const std::string& part)
    {
        int n = 0;

        for (auto at = text.find (part); at != std::string::npos; at = text.find (part, at + 1))
            ++n;

        return n;
    }
}

//==============================================================================
TEST (CommandLineNames, NamesThatAreNotUtf8OpenNothingAndNeverCrash)
{
    TempFolder temp;
    ASSERT_FALSE (temp.path.empty());

    // A stored document under each name, so that opening it would show in the log.
    const std::string document = "<sennic><text id=\"1\" data=\"rain\"></text></sennic>";
    const auto latin1Folder = temp.path + "/some folder";
    ASSERT_EQ (::mkdir (latin1Folder.c_str(), 0700), 0);

    const std::string latin1Name = latin1Folder + "/\xC0 bient\xF4t.sennic";
    const std::string cutName = "cut\xF0.sennic";
    const std::string goodName = temp.path + "/good.sennic";

    ASSERT_TRUE (writeFile (latin1Name, document));
    ASSERT_TRUE (writeFile (temp.path + "/" + cutName, document));
    ASSERT_TRUE (writeFile (goodName, document));

    struct Case { std::string argument; bool opens; };

    const Case cases[] =
    {
        { latin1Name, false },                              // a Latin-1 name, whole path
        { cutName, false },                                 // a name cut inside a character, relative
        { temp.path + "/\xED\xA0\xBC\xED\xBE\xB5.sennic", false },   // halves of a pair, each encoded
        { goodName, true },                                 // and a proper one, which opens once
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.argument.data(), (int) c.argument.size()));

        const auto opened = "document opened " + c.argument + "\n";
        const auto run = startProgram (temp.path, c.argument, c.opens ? opened : std::string());

        EXPECT_FALSE (run.crashed) << "status " << run.status << "\n" << run.errors;
        EXPECT_TRUE (run.windowShown) << run.log << run.errors;
        EXPECT_EQ (run.errors.find ("Sanitizer"), std::string::npos) << run.errors;
        EXPECT_EQ (run.errors.find ("runtime error"), std::string::npos) << run.errors;

        // The window is shown once the command line has been taken: by then a document
        // named on it has been opened, or never will be.
        EXPECT_EQ (countOf (run.log, " document opened "), c.opens ? 1 : 0) << run.log;

        if (c.opens)
            EXPECT_EQ (countOf (run.log, opened), 1) << run.log;
        else
            EXPECT_NE (run.log.find (" start\n"), std::string::npos) << "the name reached the program\n" << run.log;
    }
}

//==============================================================================
// Started in a folder whose name is not UTF-8, the program shows its window and opens
// a file named by its whole path; a name without its folder opens nothing, and a box
// says why. (It read the folder's name as UTF-8: from CAF\xC9 it never showed a window,
// one core busy for ever; from \xF0 it read past the end of the name.)
TEST (CommandLineNames, AStartInAFolderWhoseNameIsNotUtf8)
{
    TempFolder temp;
    ASSERT_FALSE (temp.path.empty());

    const std::string elsewhere = temp.path + "/elsewhere.txt";
    ASSERT_TRUE (writeFile (elsewhere, "words from elsewhere\n"));

    struct Case { std::string folder, argument; bool opens; };

    const Case cases[] =
    {
        { "CAF\xC9",         "song.txt",     false },     // Latin-1
        { "\xF0",            "a",            false },     // a sequence cut short
        { "x\xC3",           "./song.txt",   false },
        { "Stra\xDF" "e",    "song.txt",     false },
        { "CAF\xC9",         elsewhere,      true },      // a whole path opens from there
        { "\xF0",            elsewhere,      true },
        { "caf\xC3\xA9",      "song.txt",     true },      // and so does a relative name from a UTF-8 one
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.folder.data(), (int) c.folder.size()) + " " + c.argument);

        const auto working = temp.path + "/" + c.folder;
        ::mkdir (working.c_str(), 0700);
        const bool relative = c.argument[0] != '/';

        if (relative)
            ASSERT_TRUE (writeFile (working + "/" + (c.argument[0] == '.' ? c.argument.substr (2) : c.argument), "rain falls\n"));

        // the path of the file that opens: the whole one given, or the one in the folder
        const auto opened = "document opened " + (relative ? working + "/" + c.argument : c.argument) + "\n";
        const auto box = std::string (" window shown File not opened\n");
        const auto run = startProgram (temp.path, c.argument, c.opens ? opened : box, working);

        EXPECT_FALSE (run.crashed) << "status " << run.status << "\n" << run.errors;
        EXPECT_TRUE (run.windowShown) << run.log << run.errors;
        EXPECT_EQ (run.errors.find ("Sanitizer"), std::string::npos) << run.errors;
        EXPECT_EQ (run.errors.find ("runtime error"), std::string::npos) << run.errors;

        EXPECT_EQ (countOf (run.log, " document opened "), c.opens ? 1 : 0) << run.log;
        EXPECT_EQ (countOf (run.log, box), c.opens ? 0 : 1) << run.log;

        if (c.opens)
            EXPECT_EQ (countOf (run.log, opened), 1) << run.log;
    }
}
