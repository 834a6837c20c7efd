#include "support/WindowFixture.h"

#include "outside/InstanceHandOver.h"
#include "shell/sennicApplication.h"

#include <linux/sockios.h>
#include <poll.h>
#include <csignal>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <thread>

namespace
{
    /** A fresh folder of this user's, as the single-instance lock uses, deleted at the end;
        with a long name its hand-over address cannot be a socket file. */
    class LockFolder
    {
    public:
        explicit LockFolder (bool longName = false, mode_t mode = 0700)
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getNonexistentChildFile ("sennic-hand-over-test", "", false);

            if (longName)
                folder = folder.getChildFile (juce::String::repeatedString ("long-", 24));

            folder.createDirectory();
            ::chmod (folder.getFullPathName().toRawUTF8(), mode);
        }

        ~LockFolder()
        {
            (longName() ? folder.getParentDirectory() : folder).deleteRecursively();
        }

        bool longName() const   { return folder.getFileName().startsWith ("long-"); }

        juce::File folder;
    };

    /** The socket address of a hand-over address. */
    socklen_t addressOf (const InstanceHandOver::Address& where, sockaddr_un& address)
    {
        address = {};
        address.sun_family = AF_UNIX;

        if (where.file.isNotEmpty())
        {
            std::strcpy (address.sun_path, where.file.toRawUTF8());
            return (socklen_t) (offsetof (sockaddr_un, sun_path) + where.file.getNumBytesAsUTF8() + 1);
        }

        std::memcpy (address.sun_path + 1, where.abstractName.data(), where.abstractName.size());
        return (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + where.abstractName.size());
    }

    /** A raw connection to a hand-over address, as any program could make. */
    int connectTo (const InstanceHandOver::Address& where)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const auto length = addressOf (where, address);

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), length) != 0)
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    /** A raw connection to the listener of a lock folder, as any program of the user could make. */
    int connectTo (const juce::File& folder)
    {
        return connectTo (InstanceHandOver::getAddress (folder, "Sennic"));
    }

    /** A socket file left behind by a listener that ended without removing it. */
    void leaveStaleSocketFile (const juce::String& path)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, path.toRawUTF8());
        ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        ::listen (fd, 1);
        ::close (fd);
    }
}

//==============================================================================
TEST (InstanceHandOver, ASecondStartsTextReachesTheListener)
{
    for (const bool longName : { false, true })
    {
        SCOPED_TRACE (longName ? "abstract address" : "socket file");
        LockFolder place (longName);
        juce::StringArray received;
        InstanceHandOver listener (place.folder, "Sennic", [&] (const juce::String& text) { received.add (text); });
        ASSERT_TRUE (listener.isListening()) << listener.getProblem();

        const auto path = juce::String::fromUTF8 ("Sennic//home/me/Lieder \"neu\"/Größe.sennic");
        EXPECT_TRUE (InstanceHandOver::send (place.folder, "Sennic", path));
        EXPECT_TRUE (InstanceHandOver::send (place.folder, "Sennic", "Sennic/"));
        pumpMessages (200);

        ASSERT_EQ (received.size(), 2);
        EXPECT_EQ (received[0], path);
        EXPECT_EQ (received[1], "Sennic/");

        // Bytes that are not UTF-8 arrive as replacement characters.
        const int fd = connectTo (place.folder);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::write (fd, "Sennic/\xff\xc3", 9), 9);
        ::close (fd);
        pumpMessages (200);

        ASSERT_EQ (received.size(), 3);
        EXPECT_EQ (received[2], juce::String::fromUTF8 ("Sennic/\xef\xbf\xbd\xef\xbf\xbd"));
    }
}

TEST (InstanceHandOver, TheAddressIsBesideTheLock)
{
    LockFolder place, other, longPlace (true), otherLongPlace (true);

    // A socket file in the lock's folder while its path fits a socket address.
    const auto address = InstanceHandOver::getAddress (place.folder, "Sennic");
    EXPECT_EQ (address.file, place.folder.getChildFile ("Sennic.hand-over").getFullPathName());
    EXPECT_TRUE (address.abstractName.empty());
    EXPECT_EQ (InstanceHandOver::getAddress (other.folder, "Sennic").file,
               other.folder.getChildFile ("Sennic.hand-over").getFullPathName());
    EXPECT_EQ (InstanceHandOver::getAddress (place.folder, "Other").file,
               place.folder.getChildFile ("Other.hand-over").getFullPathName());

    // Beyond that, an abstract name of this user, one for each folder and name.
    ASSERT_GT ((int) longPlace.folder.getChildFile ("Sennic.hand-over").getFullPathName().getNumBytesAsUTF8(),
               InstanceHandOver::longestSocketPath);
    const auto longAddress = InstanceHandOver::getAddress (longPlace.folder, "Sennic");
    EXPECT_TRUE (longAddress.file.isEmpty());
    EXPECT_EQ (longAddress.abstractName.rfind ("sennic-hand-over-Sennic-" + std::to_string (::geteuid()) + "-", 0), 0u)
        << longAddress.abstractName;
    EXPECT_LT (longAddress.abstractName.size(), sizeof (sockaddr_un::sun_path));
    EXPECT_EQ (InstanceHandOver::getAddress (longPlace.folder, "Sennic").abstractName, longAddress.abstractName);
    EXPECT_NE (InstanceHandOver::getAddress (otherLongPlace.folder, "Sennic").abstractName, longAddress.abstractName);
    EXPECT_NE (InstanceHandOver::getAddress (longPlace.folder, "Other").abstractName, longAddress.abstractName);

    // No folder, or one that is not there: nowhere to listen or send.
    for (const auto& folder : { juce::File(), place.folder.getChildFile ("missing") })
    {
        EXPECT_FALSE (InstanceHandOver::getAddress (folder, "Sennic").isValid());
        InstanceHandOver listener (folder, "Sennic", {});
        EXPECT_FALSE (listener.isListening());
        EXPECT_TRUE (listener.getProblem().isNotEmpty());
        EXPECT_FALSE (InstanceHandOver::send (folder, "Sennic", "Sennic/x"));
    }
}

TEST (InstanceHandOver, NobodyListeningMeansNothingWasSent)
{
    for (const bool longName : { false, true })
    {
        SCOPED_TRACE (longName ? "abstract address" : "socket file");
        LockFolder place (longName);
        EXPECT_FALSE (InstanceHandOver::send (place.folder, "Sennic", "Sennic/x"));

        // An address already taken cannot be listened on twice.
        InstanceHandOver first (place.folder, "Sennic", {});
        InstanceHandOver second (place.folder, "Sennic", {});
        EXPECT_TRUE (first.isListening());
        EXPECT_FALSE (second.isListening());
        EXPECT_TRUE (second.getProblem().contains (second.getAddress().describe())) << second.getProblem();
    }
}

TEST (InstanceHandOver, TheSocketFileIsReplacedWhenStaleAndRemovedAtTheEnd)
{
    LockFolder place;
    const auto socketFile = place.folder.getChildFile ("Sennic.hand-over");

    // Left by a program that ended without removing it: nobody answers there.
    leaveStaleSocketFile (socketFile.getFullPathName());
    ASSERT_TRUE (socketFile.exists());

    {
        juce::StringArray received;
        InstanceHandOver listener (place.folder, "Sennic", [&] (const juce::String& text) { received.add (text); });
        ASSERT_TRUE (listener.isListening()) << listener.getProblem();
        EXPECT_TRUE (InstanceHandOver::send (place.folder, "Sennic", "Sennic/a"));
        pumpMessages (200);
        EXPECT_EQ (received, juce::StringArray ("Sennic/a"));
    }

    EXPECT_FALSE (socketFile.exists());

    // Something else at that path is left alone, and nobody listens.
    socketFile.replaceWithText ("keep");
    InstanceHandOver listener (place.folder, "Sennic", {});
    EXPECT_FALSE (listener.isListening());
    EXPECT_EQ (socketFile.loadFileAsString(), "keep");
}

TEST (InstanceHandOver, AnotherUsersStartIsIgnored)
{
    const passwd* nobody = ::getpwnam ("nobody");

    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root to send as another user";

    // The abstract address has no permissions at all; a socket file's folder that others
    // may enter leaves only the listener's own check.
    for (const bool longName : { false, true })
    {
        SCOPED_TRACE (longName ? "abstract address" : "socket file");
        LockFolder place (longName, 0711);
        juce::StringArray received;
        InstanceHandOver listener (place.folder, "Sennic", [&] (const juce::String& text) { received.add (text); });
        ASSERT_TRUE (listener.isListening());

        if (! longName)
            ::chmod (listener.getAddress().file.toRawUTF8(), 0777);

        // The address as this user finds it (another user's start would look elsewhere).
        const auto address = listener.getAddress();
        const uid_t otherUser = nobody->pw_uid;
        const pid_t child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            // Connects, writes and closes as nobody: the listener must drop it unread. It
            // may drop the connection before the write, which then fails (and must not end
            // the child by SIGPIPE): reaching the listener is what counts.
            bool connected = false;
            ::signal (SIGPIPE, SIG_IGN);

            if (::setgid (nobody->pw_gid) == 0 && ::setuid (otherUser) == 0)
            {
                const int fd = connectTo (address);

                if (fd >= 0)
                {
                    connected = true;
                    [[maybe_unused]] const auto written = ::write (fd, "Sennic//tmp/planted.sennic", 26);
                    ::close (fd);
                }
            }

            ::_exit (connected ? 0 : 1);
        }

        int status = 0;

        while (::waitpid (child, &status, WNOHANG) == 0)
            pumpMessages (20);

        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the other user could not reach the listener";
        pumpMessages (100);
        EXPECT_TRUE (received.isEmpty());

        // The same user still gets through.
        EXPECT_TRUE (InstanceHandOver::send (place.folder, "Sennic", "Sennic/"));
        pumpMessages (200);
        ASSERT_EQ (received.size(), 1);
    }
}

TEST (InstanceHandOver, HugeTextsAreCut)
{
    LockFolder place;
    juce::StringArray received;
    InstanceHandOver listener (place.folder, "Sennic", [&] (const juce::String& text) { received.add (text); });

    std::thread sender ([&place] { InstanceHandOver::send (place.folder, "Sennic", juce::String::repeatedString ("x", 1 << 20)); });
    pumpMessages (500);
    sender.join();
    pumpMessages (100);

    ASSERT_EQ (received.size(), 1);
    EXPECT_EQ (received[0].length(), InstanceHandOver::largestText);
}

TEST (InstanceHandOver, ASendIsBoundedAsAWhole)
{
    // A listener of this user that takes the connection and never reads: the sender
    // stops after its time limit, however much is left to write.
    LockFolder place;
    const auto address = InstanceHandOver::getAddress (place.folder, "Sennic");
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un socketAddress;
    const auto length = addressOf (address, socketAddress);
    ASSERT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&socketAddress), length), 0);
    ASSERT_EQ (::listen (fd, 4), 0);

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (InstanceHandOver::send (place.folder, "Sennic", juce::String::repeatedString ("x", 8 << 20)));
    const auto took = juce::Time::getMillisecondCounter() - start;
    EXPECT_LT (took, (juce::uint32) InstanceHandOver::sendTimeLimitMs + 1000);
    ::close (fd);
}

TEST (InstanceHandOver, ATricklingSenderDoesNotHoldTheMessageThread)
{
    LockFolder place;
    juce::StringArray received;
    InstanceHandOver listener (place.folder, "Sennic", [&] (const juce::String& text) { received.add (text); });

    const std::string text = "Sennic//home/me/" + std::string (80, 'x') + ".sennic";
    auto postedMessageRan = std::make_shared<std::atomic<bool>> (false);
    std::atomic<bool> ranWhileSending { false }, finished { false };

    // Sends one byte every 100 ms. Once the listener has read the first one it is busy
    // with this connection; a message posted then must still run before the sender is
    // through (over 9 s later), and the text still arrives whole.
    std::thread trickler ([&]
    {
        const int fd = connectTo (place.folder);

        if (fd >= 0)
        {
            ::send (fd, text.data(), 1, MSG_NOSIGNAL);

            for (int i = 0; i < 1000; ++i)
            {
                int unread = 0;

                if (::ioctl (fd, SIOCOUTQ, &unread) != 0 || unread == 0)
                    break;

                juce::Thread::sleep (10);
            }

            juce::MessageManager::callAsync ([postedMessageRan] { *postedMessageRan = true; });

            size_t done = 1;

            for (; done < text.size() && ! *postedMessageRan; ++done)
            {
                juce::Thread::sleep (100);
                ::send (fd, text.data() + done, 1, MSG_NOSIGNAL);
            }

            ranWhileSending = postedMessageRan->load();
            ::send (fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            ::close (fd);
        }

        finished = true;
    });

    pumpUntil ([&] { return finished.load(); }, 30000);
    trickler.join();
    EXPECT_TRUE (ranWhileSending);

    EXPECT_TRUE (pumpUntil ([&] { return received.size() == 1; }));
    ASSERT_EQ (received.size(), 1);
    EXPECT_EQ (received[0], juce::String (text));
}

TEST (InstanceHandOver, SendersThatStallDoNotStopOthers)
{
    LockFolder place;
    juce::StringArray received;
    InstanceHandOver listener (place.folder, "Sennic", [&] (const juce::String& text) { received.add (text); });

    // More silent connections than are read at once: the oldest are dropped, and a
    // sender that has something to say still gets through.
    std::vector<int> stalled;

    for (int i = 0; i < 3 * InstanceHandOver::largestConnectionCount; ++i)
    {
        stalled.push_back (connectTo (place.folder));
        pumpMessages (5);
    }

    std::atomic<bool> sent { false };
    std::thread sender ([&] { sent = InstanceHandOver::send (place.folder, "Sennic", "Sennic//home/me/a.sennic"); });

    EXPECT_TRUE (pumpUntil ([&] { return received.size() == 1; }));
    sender.join();
    EXPECT_TRUE (sent);
    ASSERT_EQ (received.size(), 1);
    EXPECT_EQ (received[0], "Sennic//home/me/a.sennic");

    for (auto fd : stalled)
        if (fd >= 0)
            ::close (fd);

    pumpMessages (100);
    EXPECT_EQ (received.size(), 1);
}

TEST (InstanceHandOver, AListenerOfAnotherUserGetsNothing)
{
    const passwd* nobody = ::getpwnam ("nobody");

    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root to listen as another user";

    // A stranger takes this user's address first (in the abstract namespace anyone may;
    // a socket file only where the folder lets others write), then waits for a
    // connection and counts the bytes it gets.
    for (const bool longName : { false, true })
    {
        SCOPED_TRACE (longName ? "abstract address" : "socket file");
        LockFolder place (longName, 0777);
        sockaddr_un address;
        const auto length = addressOf (InstanceHandOver::getAddress (place.folder, "Sennic"), address);
        const uid_t otherUser = nobody->pw_uid;
        const gid_t otherGroup = nobody->pw_gid;

        int ready[2], report[2], done[2];
        ASSERT_EQ (::pipe (ready), 0);
        ASSERT_EQ (::pipe (report), 0);
        ASSERT_EQ (::pipe (done), 0);

        const pid_t child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            long got = -1;

            if (::setgid (otherGroup) == 0 && ::setuid (otherUser) == 0)
            {
                const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);

                if (::bind (fd, reinterpret_cast<sockaddr*> (&address), length) == 0 && ::listen (fd, 4) == 0)
                {
                    ::write (ready[1], "r", 1);
                    got = 0;

                    // Every connection until the test is done, each read for up to 3 s.
                    for (;;)
                    {
                        pollfd waiting[] { { fd, POLLIN, 0 }, { done[0], POLLIN, 0 } };

                        if (::poll (waiting, 2, 15000) <= 0 || waiting[1].revents != 0)
                            break;

                        const int connection = ::accept (fd, nullptr, nullptr);
                        timeval tv { 3, 0 };
                        ::setsockopt (connection, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
                        char buffer[256];

                        for (ssize_t n; (n = ::recv (connection, buffer, sizeof (buffer), 0)) > 0;)
                            got += n;

                        ::close (connection);
                    }
                }
            }

            ::write (report[1], &got, sizeof (got));
            ::_exit (0);
        }

        char flag = 0;
        ASSERT_EQ (::read (ready[0], &flag, 1), 1) << "the stranger could not listen";

        // The address is taken: this user's own listener cannot have it, and a second
        // start finds no listener of its own user, so it writes nothing.
        InstanceHandOver victim (place.folder, "Sennic", {});
        EXPECT_FALSE (victim.isListening());
        EXPECT_FALSE (InstanceHandOver::send (place.folder, "Sennic", "Sennic//home/me/secret.sennic"));
        ::write (done[1], "d", 1);

        long got = -1;
        EXPECT_EQ (::read (report[0], &got, sizeof (got)), (ssize_t) sizeof (got));
        EXPECT_EQ (got, 0) << "the stranger got bytes";

        int status = 0;
        ::waitpid (child, &status, 0);

        for (auto fd : { ready[0], ready[1], report[0], report[1], done[0], done[1] })
            ::close (fd);
    }
}

//==============================================================================
class Application  : public WindowFixture
{
protected:
    Application()   { buildWindowAtOnce = false; }

    void SetUp() override
    {
        // No version check at start: its network answer is another test's.
        home.preferencesIn ("Sennic").getParentDirectory().createDirectory();
        home.preferencesIn ("Sennic").replaceWithText ("<sennic><checkforupdateatstart value=\"0\"/></sennic>");
        WindowFixture::SetUp();
    }

    void TearDown() override
    {
        app->shutdown();
        app.reset();
        WindowFixture::TearDown();
    }

    int documentCount()     { return app->window->panel->getNumDocuments(); }

    std::unique_ptr<sennicApplication> app = std::make_unique<sennicApplication>();
};

TEST_F (Application, NamesItselfAndAllowsOneInstance)
{
    EXPECT_EQ (app->getApplicationName(), "Sennic");
    EXPECT_EQ (app->getApplicationVersion(), "1.0");
    // On Linux the program keeps one instance per user itself.
    EXPECT_TRUE (app->moreThanOneInstanceAllowed());
    EXPECT_EQ (sennicApplication::makeHandOverText ("Sennic", "/a b/c.sennic"), "Sennic//a b/c.sennic");
    app->initialise ({});
}

TEST_F (Application, StartsWithOneUntitledDocumentInACentredWindow)
{
    app->initialise ({});
    ASSERT_NE (app->window, nullptr);
    ASSERT_NE (app->context, nullptr);
    EXPECT_TRUE (app->window->isVisible());
    EXPECT_EQ (app->window->getWidth(), 835);
    EXPECT_EQ (app->window->getHeight(), 585);
    EXPECT_EQ (app->window->getBounds().getCentre(),
               juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre());
    EXPECT_EQ (documentCount(), 1);
}

TEST_F (Application, OpensTheDocumentNamedOnTheCommandLine)
{
    auto plain = home.makeFile ("texts/notes.txt", "rain on the window\n");
    auto spaced = home.makeFile ("texts/with space/song.txt", "words in the dark\n");

    app->initialise ("  " + plain.getFullPathName() + "  ");
    EXPECT_EQ (documentCount(), 2);
    EXPECT_EQ (app->window->recentFiles.getFile (0), plain);
    app->shutdown();

    // JUCE quotes an argument with a space in it; the quotes are removed.
    app->initialise (spaced.getFullPathName().quoted());
    EXPECT_EQ (documentCount(), 2);
    app->shutdown();

    // A path that cannot be opened leaves just the untitled document, silently.
    app->initialise (home.getFolder().getChildFile ("missing.sennic").getFullPathName());
    EXPECT_EQ (documentCount(), 1);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Application, OpensWhatASecondStartHandsOver)
{
    auto a = home.makeFile ("texts/a.txt", "one two three\n");
    auto b = home.makeFile ("texts/b b.txt", "four five six\n");
    app->initialise ({});

    app->anotherInstanceStarted ({});
    EXPECT_EQ (documentCount(), 1);

    app->anotherInstanceStarted (a.getFullPathName());
    EXPECT_EQ (documentCount(), 2);

    app->anotherInstanceStarted ("\"" + b.getFullPathName() + "\"");
    EXPECT_EQ (documentCount(), 3);
    EXPECT_EQ (app->window->recentFiles.getFile (0), b);

    // Each quote goes on its own: a leading one without a trailing one, and the other way round.
    app->anotherInstanceStarted ("'" + a.getFullPathName());
    EXPECT_EQ (documentCount(), 4);
    app->anotherInstanceStarted (b.getFullPathName() + "\"");
    EXPECT_EQ (documentCount(), 5);
    app->anotherInstanceStarted ("\"" + a.getFullPathName() + "'");
    EXPECT_EQ (documentCount(), 6);

    app->anotherInstanceStarted ("'" + home.getFolder().getChildFile ("none.txt").getFullPathName() + "'");
    app->anotherInstanceStarted ("\"");
    EXPECT_EQ (documentCount(), 6);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Application, ShutdownDeletesTheWindowAndWritesThePreferencesOnce)
{
    app->initialise ({});
    const auto prefs = home.preferencesIn ("Sennic");
    EXPECT_EQ (prefs.loadFileAsString(), "<sennic><checkforupdateatstart value=\"0\"/></sennic>");

    app->shutdown();
    EXPECT_EQ (app->window, nullptr);
    EXPECT_EQ (app->context, nullptr);
    EXPECT_TRUE (prefs.loadFileAsString().contains ("<checkforupdateatstart value=\"0\"/>"));
    EXPECT_TRUE (prefs.loadFileAsString().startsWith ("<?xml"));

    app->initialise ({});
}

TEST_F (Application, TheSystemsQuitIsRefusedWithUnsavedChanges)
{
    app->initialise ({});
    dynamic_cast<sennicComponent*> (app->window->panel->getActiveDocument())->changed();

    app->systemRequestedQuit();
    EXPECT_EQ (dialogs.count ("message"), 1);
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}
