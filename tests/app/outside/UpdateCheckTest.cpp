/*
 * Tests the update check end to end: newerVersionOf compares a fetched text with the program's
 * version, fetchNewerVersion fetches it from a local HTTP server, and BackgroundUpdateCheck runs
 * that fetch on its own thread and delivers the answer on the message thread. There,
 * offerNewerVersion shows an OK/Cancel box and may open the download page. One table of fetched
 * bodies and expected offers drives both the pure comparison and the server round trip, so the two
 * paths must agree case by case. Dialogs and the browser are replaced by ScriptedDialogs and a
 * recording launcher, and pumpUntil keeps the message loop running while threads finish. Stalling
 * servers show that a check is bounded in time and that destroying it drops its answer.
 */
#include <gtest/gtest.h>

#include "support/PumpMessages.h"
#include "support/ScriptedDialogs.h"
#include "outside/BackgroundUpdateCheck.h"
#include "outside/UpdateCheck.h"
#include "common/WebAddresses.h"
#include "outside/WebLookup.h"
#include "common/sennicVersion.h"
#include "support/LocalHttpServer.h"
#include "support/StallingHttpServer.h"

#include <juce_events/juce_events.h>

namespace
{
    // One row of versionCases: the body a server sends and the exact text the check should offer
    // for it, compared as C strings.
    struct VersionCase
    {
        const char* fetched;
        const char* offered;    // empty: no offer
    };

    // The fetched texts and what the check makes of them, the program being 1.1.7.
    const VersionCase versionCases[] =
    {
        { "1.1.8",        "1.1.8" },
        { "1.2.0\r\n",    "1.2.0" },
        { "1.2",          "1.2" },
        { "2",            "2" },
        { "1.1.10",       "1.1.10" },
        { "1.1.7",        "" },
        { "1.1.7\r\n",    "" },
        { "1.1.7.9",      "" },
        { "1.1",          "" },
        { "1",            "" },
        { "1.0.99",       "" },
        { "0.9.9",        "" },
        { "version 2",    "" },
        { " 2.0.0",       " 2.0.0" },
        { "1.\n2.0",      "1.2.0" },
        { "",             "" },
        { "<html><body>404 Not Found</body></html>", "" },
        { "1.1.8 beta",   "1.1.8 beta" },
        { "\r\n\r\n",     "" },
        { "1.2.0\xff\xfe", "1.2.0\xff\xfe" },     // bytes that are not UTF-8 stay bytes
    };

    /** Runs the check as the program does, on its thread, until its offer is made. */
    void checkForUpdateAt (const juce::String& address)
    {
        // Passing offerNewerVersion as the answer callback means the scripted dialogs and the
        // recording browser see what a real start would show.
        BackgroundUpdateCheck check (address.toRawUTF8(), [] (const DvString& newer) { offerNewerVersion (newer); });
        // Waiting for hasAnswered and then for hasChecksRunning to turn false ensures the worker
        // thread has ended, so consecutive calls in one test do not leave a thread running into
        // the next.
        EXPECT_TRUE (pumpUntil ([&] { return check.hasAnswered(); }));
        EXPECT_TRUE (pumpUntil ([] { return ! BackgroundUpdateCheck::hasChecksRunning(); }));
    }

    // Each instance replaces the launcher, so a second one alive at once would take over and its
    // destructor would remove the first one's.
    class RecordingBrowser
    {
    public:
        RecordingBrowser()   { setBrowserLauncher ([this] (const juce::String& a) { opened.add (a); }); }
        // An empty launcher is installed again so the recording lambda, which captures this, is
        // not called after the object is gone.
        ~RecordingBrowser()  { setBrowserLauncher ({}); }

        juce::StringArray opened;
    };
}

//==============================================================================
TEST (UpdateCheck, ComparesFetchedVersionsWithTheProgramsOwn)
{
    // Every expected offer in versionCases assumes the program is 1.1.7; this guard fails first if
    // the version changes, instead of producing a screen of misleading mismatches.
    ASSERT_STREQ (sennicVersionText, "1.1.7");

    for (auto& c : versionCases)
    {
        DvString fetched (c.fetched);
        // Every CR and LF is removed before comparing, so "1.\n2.0" becomes "1.2.0" and "\r\n\r\n"
        // becomes empty before newerVersionOf sees it.
        fetched.replaceAll ("\r", "");
        fetched.replaceAll ("\n", "");

        EXPECT_STREQ (newerVersionOf (fetched, sennicVersionText).getCString(), c.offered) << "fetched '" << c.fetched << "'";
    }
}

TEST (UpdateCheck, FetchesTheVersionFileFromAServer)
{
    LocalHttpServer server;
    const auto address = server.url ("/sennic_version.txt");

    for (auto& c : versionCases)
    {
        // The raw bodies still carry their line breaks here, so fetchNewerVersion must strip them
        // itself to match the same expected offers.
        server.setResponse (c.fetched);
        EXPECT_STREQ (fetchNewerVersion (address.toRawUTF8(), sennicVersionText).getCString(), c.offered)
            << "fetched '" << c.fetched << "'";
    }

    const auto requests = server.getRequests();
    // One request per row shows each fetch sends a single request; the first request line shows
    // the path is sent as given over HTTP/1.1.
    ASSERT_EQ (requests.size(), (int) std::size (versionCases));
    EXPECT_EQ (requests[0], "GET /sennic_version.txt HTTP/1.1");
}

TEST (UpdateCheck, AByteOrderMarkBeforeTheVersionIsSkipped)
{
    LocalHttpServer server;
    const auto address = server.url ("/sennic_version.txt");

    // A UTF-8 byte order mark before the digits is dropped, so "1.1.8" comes back without it; a
    // mark alone, or one before the program's own version, gives nothing.
    server.setResponse ("\xEF\xBB\xBF" "1.1.8\r\n");
    EXPECT_STREQ (fetchNewerVersion (address.toRawUTF8(), "1.1.7").getCString(), "1.1.8");

    server.setResponse ("\xEF\xBB\xBF" "1.1.7");
    EXPECT_TRUE (fetchNewerVersion (address.toRawUTF8(), "1.1.7").isEmpty());

    server.setResponse ("\xEF\xBB\xBF");
    EXPECT_TRUE (fetchNewerVersion (address.toRawUTF8(), "1.1.7").isEmpty());
}

TEST (UpdateCheck, AnErrorPageStillDecidesByItsBody)
{
    LocalHttpServer server;

    // The status code does not decide: the 500 gives nothing only because its body is not a
    // version, while the 404 whose body is "9.9.9" is still offered.
    server.setResponse ("<html>Server error</html>", 500);
    EXPECT_TRUE (fetchNewerVersion (server.url ("/v.txt").toRawUTF8(), "1.1.7").isEmpty());

    server.setResponse ("9.9.9", 404);
    EXPECT_STREQ (fetchNewerVersion (server.url ("/v.txt").toRawUTF8(), "1.1.7").getCString(), "9.9.9");
}

TEST (UpdateCheck, ABodyOfZeroBytesOrJunkGivesNoOffer)
{
    LocalHttpServer server;

    juce::MemoryBlock junk;
    // 5000 copies of four bytes make 20000 bytes of invalid UTF-8 with zero bytes, which must give
    // no offer rather than a garbled one.
    for (int i = 0; i < 5000; ++i)
        junk.append ("\xff\xfe\x00\x80", 4);

    server.setResponse (junk);
    EXPECT_TRUE (fetchNewerVersion (server.url ("/v.txt").toRawUTF8(), "1.1.7").isEmpty());

    // A huge body is read only so far (or refused by the HTTP layer): never more than
    // the limit, and when something is read its first numbers decide.
    juce::MemoryBlock huge ("3.0.0", 5);
    // "3.0.0" followed by 1 << 20 bytes of 'x' makes a 1048581-byte body, far beyond what a
    // version file holds.
    huge.append (juce::String::repeatedString ("x", 1 << 20).toRawUTF8(), 1 << 20);
    server.setResponse (huge);
    const auto result = fetchNewerVersion (server.url ("/v.txt").toRawUTF8(), "1.1.7");
    EXPECT_LE (result.getByteLength(), updateCheckLargestBody);

    if (result.isNotEmpty())
        EXPECT_EQ (juce::String (result.getCString()).substring (0, 5), "3.0.0");
}

TEST (UpdateCheck, NoServerIsSilentAndQuick)
{
    int freePort;
    {
        juce::StreamingSocket s;
        // Binding port 0 lets the system pick a free port; closing the listener at the end of the
        // block leaves a port with no listener, so the first fetch meets a refused connection.
        s.createListener (0, "127.0.0.1");
        freePort = s.getBoundPort();
    }

    const auto start = juce::Time::getMillisecondCounter();
    const auto address = "http://127.0.0.1:" + juce::String (freePort) + "/sennic_version.txt";
    EXPECT_TRUE (fetchNewerVersion (address.toRawUTF8(), "1.1.7").isEmpty());
    // A ".invalid" host never resolves, "not an address" cannot be parsed, and a null address must
    // be accepted too; each gives an empty result.
    EXPECT_TRUE (fetchNewerVersion ("http://sennic.invalid/sennic_version.txt", "1.1.7").isEmpty());
    EXPECT_TRUE (fetchNewerVersion ("not an address", "1.1.7").isEmpty());
    EXPECT_TRUE (fetchNewerVersion (nullptr, "1.1.7").isEmpty());
    // All four failures together must finish within three connection timeouts plus two seconds.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) (3 * updateCheckConnectionTimeoutMs + 2000));
}

TEST (UpdateCheck, OffersTheDownloadPageForANewerVersion)
{
    LocalHttpServer server;
    ScriptedDialogs dialogs;
    RecordingBrowser browser;

    server.setResponse ("1.1.8\r\n");
    // Answers are used in order: the first check's box is accepted, the second's cancelled.
    dialogs.okCancelAnswers = { true, false };

    checkForUpdateAt (server.url ("/sennic_version.txt"));
    checkForUpdateAt (server.url ("/sennic_version.txt"));

    // Both checks find 1.1.8, so each shows exactly one OK/Cancel box.
    ASSERT_EQ (dialogs.count ("okcancel"), 2);
    EXPECT_EQ (dialogs.shown[0].title, "Sennic update is available!");
    EXPECT_EQ (dialogs.shown[0].message,
               "Sennic 1.1.8 is now available.\nWould you like to visit the Durvane site to download it?");

    // OK opens the download page once; Cancel opens nothing.
    ASSERT_EQ (browser.opened.size(), 1);
    // Only the accepted box opens a page, and it is downloadPageUrl itself, not an address built
    // from the fetched version.
    EXPECT_EQ (browser.opened[0], WebAddresses::downloadPageUrl);

    // Bytes that are not UTF-8 reach the box as replacement characters.
    server.setResponse ("9.0\xff");
    // Only this check shows a box, so one Cancel answer is enough.
    dialogs.okCancelAnswers = { false };
    checkForUpdateAt (server.url ("/sennic_version.txt"));
    EXPECT_TRUE (dialogs.shown.back().message.startsWith (juce::String::fromUTF8 ("Sennic 9.0\xef\xbf\xbd is now")));

    server.setResponse ("1.1.7");
    // The program's own version gives no offer, so the count stays at the three boxes already
    // shown.
    checkForUpdateAt (server.url ("/sennic_version.txt"));
    EXPECT_EQ (dialogs.count ("okcancel"), 3);
}

TEST (UpdateCheck, ASilentOrTricklingServerNeverHoldsTheMessageThread)
{
    // Each pass gets fresh dialogs, a fresh server and a fresh answer list, so nothing from the
    // silent pass carries into the trickling one.
    for (auto behaviour : { StallingHttpServer::Behaviour::silent, StallingHttpServer::Behaviour::trickling })
    {
        SCOPED_TRACE (behaviour == StallingHttpServer::Behaviour::silent ? "silent server" : "trickling server");
        ScriptedDialogs dialogs;
        StallingHttpServer server (behaviour);
        juce::StringArray answers;
        const auto startedAt = juce::Time::getMillisecondCounter();

        // The callback records every answer, including an empty one, so "gave up" can be told
        // apart from "never answered".
        auto check = std::make_unique<BackgroundUpdateCheck> (server.url ("/sennic_version.txt").toRawUTF8(),
                                                              [&] (const DvString& newer) { answers.add (newer.getCString()); });

        // The request is in and held; meanwhile a posted message runs, and no answer has come.
        ASSERT_TRUE (pumpUntil ([&] { return server.getRequestCount() == 1; }));
        // The shared_ptr keeps the flag alive for the posted lambda; its running proves the
        // message loop keeps dispatching while the request is held.
        auto posted = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([posted] { *posted = true; });
        EXPECT_TRUE (pumpUntil ([&] { return *posted; }));
        EXPECT_FALSE (check->hasAnswered());
        EXPECT_TRUE (server.isHoldingAConnection());

        // The whole check is bounded: it gives up, silently, with no offer.
        EXPECT_TRUE (pumpUntil ([&] { return check->hasAnswered(); }, 30000));
        ASSERT_EQ (answers.size(), 1);
        // Giving up yields exactly one answer, an empty one, and no dialog.
        EXPECT_EQ (answers[0], "");
        EXPECT_TRUE (dialogs.shown.empty());
        // The time taken is only printed; nothing is asserted about it.
        std::cout << "[ figure   ] the check gave up after "
                  << (juce::Time::getMillisecondCounter() - startedAt) << " ms" << std::endl;

        check.reset();
        // Waiting until no checks run keeps the next pass from starting while this pass's thread
        // still runs.
        EXPECT_TRUE (pumpUntil ([] { return ! BackgroundUpdateCheck::hasChecksRunning(); }));
    }
}

TEST (UpdateCheck, QuittingWhileACheckRunsNeitherWaitsNorTakesItsAnswer)
{
    ScriptedDialogs dialogs;
    int answers = 0;

    {
        StallingHttpServer server (StallingHttpServer::Behaviour::silent);
        auto check = std::make_unique<BackgroundUpdateCheck> (server.url ("/sennic_version.txt").toRawUTF8(),
                                                              [&] (const DvString&) { ++answers; });
        ASSERT_TRUE (pumpUntil ([&] { return server.getRequestCount() == 1; }));
        EXPECT_TRUE (BackgroundUpdateCheck::hasChecksRunning());

        // Forgotten while the server holds the request: nothing waits for the network.
        check.reset();
        // The server still holds the connection and the thread still runs after reset, so
        // destroying the check returned without waiting for the network.
        EXPECT_TRUE (server.isHoldingAConnection());
        EXPECT_TRUE (BackgroundUpdateCheck::hasChecksRunning());
    }

    // The server has gone, so the thread ends; its answer reaches no one.
    EXPECT_TRUE (pumpUntil ([] { return ! BackgroundUpdateCheck::hasChecksRunning(); }));
    // Dispatching 100 ms more gives any answer posted by the ended thread the chance to arrive;
    // none may, since its check was destroyed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (answers, 0);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST (UpdateCheck, AnAnswerThatIsNewerComesBackOnTheMessageThread)
{
    LocalHttpServer server;
    server.setResponse ("1.2.0\r\n");

    bool onMessageThread = false;
    juce::String answer;
    BackgroundUpdateCheck check (server.url ("/sennic_version.txt").toRawUTF8(), [&] (const DvString& newer)
    {
        // Recording the thread inside the callback shows the worker's result is posted to the
        // message thread, not called from the worker.
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        answer = newer.getCString();
    });

    EXPECT_TRUE (pumpUntil ([&] { return check.hasAnswered(); }));
    EXPECT_TRUE (pumpUntil ([] { return ! BackgroundUpdateCheck::hasChecksRunning(); }));
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (answer, "1.2.0");
}

TEST (UpdateCheck, TheMakersAddressesUseAReservedHost)
{
    EXPECT_STREQ (WebAddresses::versionFileUrl, "http://" SENNIC_MAKER_HOST "/sennic_version.txt");
    EXPECT_STREQ (WebAddresses::downloadPageUrl, "http://" SENNIC_MAKER_HOST "/index.html");
    // Both addresses are built from SENNIC_MAKER_HOST, which must end in ".example", a reserved
    // name that reaches no real site.
    EXPECT_TRUE (juce::String (SENNIC_MAKER_HOST).endsWith (".example"));
}
