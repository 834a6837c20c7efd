#include "support/WindowFixture.h"

#include "InstanceHandOver.h"
#include "sennicApplication.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <thread>

namespace
{
    juce::String uniqueName()
    {
        static int counter = 0;
        return "sennic-test-" + juce::String ((int) ::getpid()) + "-" + juce::String (++counter);
    }
}

//==============================================================================
TEST (InstanceHandOver, ASecondStartsTextReachesTheListener)
{
    const auto name = uniqueName();
    juce::StringArray received;
    InstanceHandOver listener (name, [&] (const juce::String& text) { received.add (text); });
    ASSERT_TRUE (listener.isListening());

    const auto path = juce::String::fromUTF8 ("Sennic//home/me/Lieder \"neu\"/Größe.sennic");
    EXPECT_TRUE (InstanceHandOver::send (name, path));
    EXPECT_TRUE (InstanceHandOver::send (name, "Sennic/"));
    pumpMessages (200);

    ASSERT_EQ (received.size(), 2);
    EXPECT_EQ (received[0], path);
    EXPECT_EQ (received[1], "Sennic/");

    // Bytes that are not UTF-8 arrive as replacement characters.
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto utf8 = ("sennic-hand-over-" + name).toStdString();
    std::memcpy (address.sun_path + 1, utf8.data(), utf8.size());
    ASSERT_EQ (::connect (fd, reinterpret_cast<sockaddr*> (&address), (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + utf8.size())), 0);
    ASSERT_EQ (::write (fd, "Sennic/\xff\xc3", 9), 9);
    ::close (fd);
    pumpMessages (200);

    ASSERT_EQ (received.size(), 3);
    EXPECT_EQ (received[2], juce::String::fromUTF8 ("Sennic/\xef\xbf\xbd\xef\xbf\xbd"));
}

TEST (InstanceHandOver, NobodyListeningMeansNothingWasSent)
{
    EXPECT_FALSE (InstanceHandOver::send (uniqueName(), "Sennic/x"));

    // A name already taken cannot be listened on twice.
    const auto name = uniqueName();
    InstanceHandOver first (name, {});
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
        const bool sent = ::setgid (nobody->pw_gid) == 0 && ::setuid (otherUser) == 0
                           && InstanceHandOver::send (name, "Sennic//tmp/planted.sennic");
        ::_exit (sent ? 0 : 1);
    }

    int status = 0;

    while (::waitpid (child, &status, WNOHANG) == 0)
        pumpMessages (20);

    pumpMessages (100);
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

    std::thread sender ([name] { InstanceHandOver::send (name, juce::String::repeatedString ("x", 1 << 20)); });
    pumpMessages (500);
    sender.join();
    pumpMessages (100);

    ASSERT_EQ (received.size(), 1);
    EXPECT_EQ (received[0].length(), InstanceHandOver::largestText);
}

TEST (InstanceHandOver, ASenderThatStallsDoesNotHoldTheProgram)
{
    const auto name = uniqueName();
    int received = 0;
    InstanceHandOver listener (name, [&] (const juce::String&) { ++received; });

    // Connects and writes nothing for a long time: the listener gives up after a second.
    std::thread staller ([name]
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto utf8 = ("sennic-hand-over-" + name).toStdString();
        std::memcpy (address.sun_path + 1, utf8.data(), utf8.size());
        ::connect (fd, reinterpret_cast<sockaddr*> (&address), (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + utf8.size()));
        juce::Thread::sleep (3000);
        ::close (fd);
    });

    const auto start = juce::Time::getMillisecondCounter();
    pumpMessages (1500);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2500u);
    staller.join();
    EXPECT_EQ (received, 0);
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
    EXPECT_FALSE (app->moreThanOneInstanceAllowed());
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
