/*
 * Tests the hand-over by which a second start passes its text to a running instance over a Unix
 * socket, then the application's start, document opening and shutdown. The hand-over tests make a
 * listener under a unique name. They send through InstanceHandOver::send or through raw sockets,
 * and pump the message loop so the listener's callback can run before results are checked. Tests
 * that need another user fork a child that drops to the account nobody, so they run only as root.
 * The Application fixture writes preferences that turn the update check off before the window
 * fixture sets up, and shuts the application down before tearing it down.
 */
#include "support/WindowFixture.h"

#include "InstanceHandOver.h"
#include "sennicApplication.h"

#include <linux/sockios.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <thread>

namespace
{
    juce::String uniqueName()
    {
        // The process id and a counter keep names apart between tests in one run and between test
        // processes running side by side.
        static int counter = 0;
        return "sennic-test-" + juce::String ((int) ::getpid()) + "-" + juce::String (++counter);
    }

    /** The abstract address of a socket name. */
    socklen_t addressOf (const std::string& socketName, sockaddr_un& address)
    {
        address = {};
        address.sun_family = AF_UNIX;
        // sun_path[0] stays zero from the reset above, which puts the name in Linux's abstract
        // namespace. No terminating zero is copied.
        std::memcpy (address.sun_path + 1, socketName.data(), socketName.size());
        // The length covers the family, the leading zero byte and the name exactly. With the
        // two-byte family on Linux, a 30-byte name gives 2 + 1 + 30 = 33.
        return (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + socketName.size());
    }

    /** A raw connection to the listener of a name, as any program of the user could make. */
    int connectTo (const juce::String& name)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        // getSocketName turns the test's name into the same address the listener binds.
        const auto length = addressOf (InstanceHandOver::getSocketName (name), address);

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), length) != 0)
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }
}

//==============================================================================
TEST (InstanceHandOver, ASecondStartsTextReachesTheListener)
{
    const auto name = uniqueName();
    juce::StringArray received;
    InstanceHandOver listener (name, [&] (const juce::String& text) { received.add (text); });
    ASSERT_TRUE (listener.isListening());

    // A hand-over text is the application name, a slash, then the path, as makeHandOverText builds
    // it. Quotes, spaces and non-ASCII letters must arrive unchanged.
    const auto path = juce::String::fromUTF8 ("Sennic//home/me/Lieder \"neu\"/Größe.sennic");
    EXPECT_TRUE (InstanceHandOver::send (name, path));
    // A start with no file still hands over its name and the slash.
    EXPECT_TRUE (InstanceHandOver::send (name, "Sennic/"));
    // The listener delivers on the message thread, so nothing arrives until messages are pumped.
    pumpMessages (200);

    ASSERT_EQ (received.size(), 2);
    EXPECT_EQ (received[0], path);
    EXPECT_EQ (received[1], "Sennic/");

    // Bytes that are not UTF-8 arrive as replacement characters.
    const int fd = connectTo (name);
    ASSERT_GE (fd, 0);
    // Nine bytes: the seven of "Sennic/" and two bytes that are not UTF-8, each expected as one
    // replacement character.
    ASSERT_EQ (::write (fd, "Sennic/\xff\xc3", 9), 9);
    ::close (fd);
    pumpMessages (200);

    ASSERT_EQ (received.size(), 3);
    EXPECT_EQ (received[2], juce::String::fromUTF8 ("Sennic/\xef\xbf\xbd\xef\xbf\xbd"));
}

TEST (InstanceHandOver, TheSocketNameCarriesTheUser)
{
    const auto socketName = InstanceHandOver::getSocketName ("Sennic");
    // The effective user id is part of the name, so each user's instances meet under their own
    // address.
    EXPECT_EQ (socketName, "sennic-hand-over-Sennic-" + std::to_string (::geteuid()));
    EXPECT_NE (InstanceHandOver::getSocketName ("Other"), socketName);
}

TEST (InstanceHandOver, NobodyListeningMeansNothingWasSent)
{
    EXPECT_FALSE (InstanceHandOver::send (uniqueName(), "Sennic/x"));

    // A name already taken cannot be listened on twice.
    const auto name = uniqueName();
    InstanceHandOver first (name, {});
    // The second listener cannot bind an address the first already holds.
    InstanceHandOver second (name, {});
    EXPECT_TRUE (first.isListening());
    EXPECT_FALSE (second.isListening());
}

TEST (InstanceHandOver, AnotherUsersStartIsIgnored)
{
    const passwd* nobody = ::getpwnam ("nobody");

    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root to send as another user";

    const auto name = uniqueName();
    juce::StringArray received;
    InstanceHandOver listener (name, [&] (const juce::String& text) { received.add (text); });

    const uid_t otherUser = nobody->pw_uid;
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        // The group is dropped before the user, since setgid would be refused once root is given
        // up. _exit leaves the child without running the parent's exit handlers.
        const bool sent = ::setgid (nobody->pw_gid) == 0 && ::setuid (otherUser) == 0
                           && InstanceHandOver::send (name, "Sennic//tmp/planted.sennic");
        ::_exit (sent ? 0 : 1);
    }

    int status = 0;

    // The listener must keep being pumped while the child runs, or the child's connection would
    // never be taken.
    while (::waitpid (child, &status, WNOHANG) == 0)
        pumpMessages (20);

    pumpMessages (100);
    // A sender of another user must be dropped without its text reaching the callback.
    EXPECT_TRUE (received.isEmpty());

    // The same user still gets through.
    EXPECT_TRUE (InstanceHandOver::send (name, "Sennic/"));
    pumpMessages (200);
    ASSERT_EQ (received.size(), 1);
}

TEST (InstanceHandOver, HugeTextsAreCut)
{
    const auto name = uniqueName();
    juce::StringArray received;
    InstanceHandOver listener (name, [&] (const juce::String& text) { received.add (text); });

    // send runs on its own thread because it may wait on the listener, which only reads while this
    // thread pumps messages. The text is 1 MiB of 'x'.
    std::thread sender ([name] { InstanceHandOver::send (name, juce::String::repeatedString ("x", 1 << 20)); });
    pumpMessages (500);
    sender.join();
    pumpMessages (100);

    ASSERT_EQ (received.size(), 1);
    // The listener keeps only the first largestText characters.
    EXPECT_EQ (received[0].length(), InstanceHandOver::largestText);
}

TEST (InstanceHandOver, ATricklingSenderDoesNotHoldTheMessageThread)
{
    const auto name = uniqueName();
    juce::StringArray received;
    InstanceHandOver listener (name, [&] (const juce::String& text) { received.add (text); });

    // 16 + 80 + 7 = 103 bytes; at one byte per 100 ms the sender needs over 9 s.
    const std::string text = "Sennic//home/me/" + std::string (80, 'x') + ".sennic";
    auto postedMessageRan = std::make_shared<std::atomic<bool>> (false);
    std::atomic<bool> ranWhileSending { false }, finished { false };

    // Sends one byte every 100 ms. Once the listener has read the first one it is busy
    // with this connection; a message posted then must still run before the sender is
    // through (over 9 s later), and the text still arrives whole.
    std::thread trickler ([&]
    {
        const int fd = connectTo (name);

        if (fd >= 0)
        {
            ::send (fd, text.data(), 1, MSG_NOSIGNAL);

            for (int i = 0; i < 1000; ++i)
            {
                int unread = 0;

                // SIOCOUTQ counts bytes sent but not yet read, so 0 means the listener has taken
                // the first byte. The wait is capped at 1000 × 10 ms.
                if (::ioctl (fd, SIOCOUTQ, &unread) != 0 || unread == 0)
                    break;

                juce::Thread::sleep (10);
            }

            // Posted only once the listener is busy with this connection, so its running proves
            // the message thread is free.
            juce::MessageManager::callAsync ([postedMessageRan] { *postedMessageRan = true; });

            size_t done = 1;

            // Trickles until the posted message has run or the text is used up.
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
    const auto name = uniqueName();
    juce::StringArray received;
    InstanceHandOver listener (name, [&] (const juce::String& text) { received.add (text); });

    // More silent connections than are read at once: the oldest are dropped, and a
    // sender that has something to say still gets through.
    std::vector<int> stalled;

    // Each pump between connections lets the listener accept the new one, so the oldest silent
    // ones get pushed out.
    for (int i = 0; i < 3 * InstanceHandOver::largestConnectionCount; ++i)
    {
        stalled.push_back (connectTo (name));
        pumpMessages (5);
    }

    std::atomic<bool> sent { false };
    std::thread sender ([&] { sent = InstanceHandOver::send (name, "Sennic//home/me/a.sennic"); });

    EXPECT_TRUE (pumpUntil ([&] { return received.size() == 1; }));
    sender.join();
    EXPECT_TRUE (sent);
    ASSERT_EQ (received.size(), 1);
    EXPECT_EQ (received[0], "Sennic//home/me/a.sennic");

    for (auto fd : stalled)
        if (fd >= 0)
            ::close (fd);

    pumpMessages (100);
    // The stalled connections sent nothing, so closing them adds no text.
    EXPECT_EQ (received.size(), 1);
}

TEST (InstanceHandOver, AListenerOfAnotherUserGetsNothing)
{
    const passwd* nobody = ::getpwnam ("nobody");

    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root to listen as another user";

    // A stranger takes this user's name first, then waits for a connection and counts
    // the bytes it gets.
    const auto name = uniqueName();
    sockaddr_un address;
    // Worked out before the fork so the stranger binds exactly the address this user's listener
    // would want.
    const auto length = addressOf (InstanceHandOver::getSocketName (name), address);
    const uid_t otherUser = nobody->pw_uid;
    const gid_t otherGroup = nobody->pw_gid;

    // ready tells the parent the stranger is listening; report carries the count of bytes it
    // received.
    int ready[2], report[2];
    ASSERT_EQ (::pipe (ready), 0);
    ASSERT_EQ (::pipe (report), 0);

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
                pollfd waiting { fd, POLLIN, 0 };

                if (::poll (&waiting, 1, 10000) == 1)
                {
                    const int connection = ::accept (fd, nullptr, nullptr);
                    // A three-second receive timeout lets the child end even if the connection
                    // stays silent.
                    timeval tv { 3, 0 };
                    ::setsockopt (connection, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
                    char buffer[256];
                    got = 0;

                    for (ssize_t n; (n = ::recv (connection, buffer, sizeof (buffer), 0)) > 0;)
                        got += n;
                }
            }
        }

        ::write (report[1], &got, sizeof (got));
        ::_exit (0);
    }

    char flag = 0;
    ASSERT_EQ (::read (ready[0], &flag, 1), 1) << "the stranger could not listen";

    // The name is taken: this user's own listener cannot have it, and a second start
    // finds no listener of its own user, so it writes nothing.
    InstanceHandOver victim (name, {});
    EXPECT_FALSE (victim.isListening());
    EXPECT_FALSE (InstanceHandOver::send (name, "Sennic//home/me/secret.sennic"));

    long got = -1;
    EXPECT_EQ (::read (report[0], &got, sizeof (got)), (ssize_t) sizeof (got));
    // 0 means a connection came but carried no bytes. got stays -1 when no connection came within
    // 10 s or the child could not become nobody.
    EXPECT_EQ (got, 0) << "the stranger got bytes";

    int status = 0;
    ::waitpid (child, &status, 0);

    for (auto fd : { ready[0], ready[1], report[0], report[1] })
        ::close (fd);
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
        // The parent folder is created first so the preferences file can be written.
        home.preferencesIn ("Sennic").replaceWithText ("<sennic><checkforupdateatstart value=\"0\"/></sennic>");
        WindowFixture::SetUp();
    }

    void TearDown() override
    {
        // Shut down before the application object goes and before the fixture's own teardown.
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
    // The window opens at 835 × 585, centred in the primary display's user area.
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

    // Spaces around the path are ignored. Two documents means the untitled one plus the opened
    // file, and the opened file heads the recent list.
    app->initialise ("  " + plain.getFullPathName() + "  ");
    EXPECT_EQ (documentCount(), 2);
    EXPECT_EQ (app->window->recentFiles.getFile (0), plain);
    // Shut down between starts so each initialise begins with a single untitled document.
    app->shutdown();

    // JUCE quotes an argument with a space in it; the quotes are removed.
    app->initialise (spaced.getFullPathName().quoted());
    EXPECT_EQ (documentCount(), 2);
    app->shutdown();

    // A path that cannot be opened leaves just the untitled document, silently.
    app->initialise (home.getFolder().getChildFile ("missing.sennic").getFullPathName());
    // A path that cannot be opened leaves the count at one and shows no dialog.
    EXPECT_EQ (documentCount(), 1);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Application, OpensWhatASecondStartHandsOver)
{
    auto a = home.makeFile ("texts/a.txt", "one two three\n");
    auto b = home.makeFile ("texts/b b.txt", "four five six\n");
    app->initialise ({});

    // An empty hand-over text opens nothing.
    app->anotherInstanceStarted ({});
    EXPECT_EQ (documentCount(), 1);

    app->anotherInstanceStarted (a.getFullPathName());
    EXPECT_EQ (documentCount(), 2);

    // With its quotes removed, b opens and moves to the head of the recent list.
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
    // A missing file and a lone quote open nothing, and neither shows a dialog.
    EXPECT_EQ (documentCount(), 6);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (Application, ShutdownDeletesTheWindowAndWritesThePreferencesOnce)
{
    app->initialise ({});
    const auto prefs = home.preferencesIn ("Sennic");
    // Starting up leaves the preferences file exactly as the fixture wrote it.
    EXPECT_EQ (prefs.loadFileAsString(), "<sennic><checkforupdateatstart value=\"0\"/></sennic>");

    app->shutdown();
    EXPECT_EQ (app->window, nullptr);
    EXPECT_EQ (app->context, nullptr);
    EXPECT_TRUE (prefs.loadFileAsString().contains ("<checkforupdateatstart value=\"0\"/>"));
    // Shutdown rewrites the file as XML with a declaration, keeping the update setting.
    EXPECT_TRUE (prefs.loadFileAsString().startsWith ("<?xml"));

    app->initialise ({});
}

TEST_F (Application, TheSystemsQuitIsRefusedWithUnsavedChanges)
{
    app->initialise ({});
    // Marks the only document as changed so quitting has unsaved work to guard.
    dynamic_cast<sennicComponent*> (app->window->panel->getActiveDocument())->changed();

    app->systemRequestedQuit();
    EXPECT_EQ (dialogs.count ("message"), 1);
    // The quit is refused: one message is shown and no stop message is sent to the message loop.
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}
