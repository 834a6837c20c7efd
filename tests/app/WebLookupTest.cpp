/*
 * Checks how lookup addresses are built and opened. It covers the fixed URL constants, word
 * lookups that put a percent-encoded word into a template, and the all-words search that joins
 * runs of letters and digits with plus signs. It also covers length limits, and checks that
 * nothing in a word reaches a shell unescaped. RecordingLauncher replaces the browser launcher for
 * the life of one object, so each address is captured instead of opened. One test instead puts its
 * own xdg-open script first on PATH to see what the real launcher passes on.
 */
#include <gtest/gtest.h>

#include "WebAddresses.h"
#include "WebLookup.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    /** Installs a launcher that records addresses instead of opening a browser. */
    struct RecordingLauncher
    {
        // The lambda captures this, so the destructor clears the launcher before the vector it
        // writes to goes away.
        RecordingLauncher()   { setBrowserLauncher ([this] (const juce::String& a) { addresses.push_back (a); }); }
        ~RecordingLauncher()  { setBrowserLauncher ({}); }

        std::vector<juce::String> addresses;
    };

    bool endsWith (const juce::String& s, const char* tail)   { return s.endsWith (juce::String (tail)); }

    /** Characters that mean something to a shell inside double quotes, or end the quotes. */
    bool holdsShellCharacters (const juce::String& s)
    {
        // Backtick, dollar, double quote and backslash keep a special meaning inside double quotes
        // in a POSIX shell, and a line break can end a command.
        return s.containsAnyOf ("`$\"\\") || s.containsAnyOf ("\n\r");
    }
}

//==============================================================================
TEST (WebLookup, TemplatesHaveTheirFixedPathsAndKeys)
{
    const std::string maker = std::string ("http://") + WebAddresses::makerHost;

    EXPECT_EQ (std::string (WebAddresses::makerSiteUrl), maker);
    EXPECT_EQ (std::string (WebAddresses::storedDocumentPrefix), maker + "/?snc2");
    EXPECT_EQ (std::string (WebAddresses::versionFileUrl), maker + "/sennic_version.txt");
    EXPECT_EQ (std::string (WebAddresses::downloadPageUrl), maker + "/index.html");
    EXPECT_EQ (std::string (WebAddresses::userGuideUrl), maker + "/tools/sennic/doc/index.html");
    EXPECT_EQ (std::string (WebAddresses::forumUrl), maker + "/forum/redirs/sennic.html");
    EXPECT_EQ (std::string (WebAddresses::licenseUrl), maker + "/company/eula.html");

    // The search template and the search-all prefix agree up to and including "q=".
    const std::string search (WebAddresses::searchLookupUrl);
    // find gives the index of "q=", and adding 2 takes those two characters into the compared
    // prefix.
    EXPECT_EQ (search.substr (0, search.find ("q=") + 2), std::string (WebAddresses::searchAllLookupUrlPrefix));
}

TEST (WebLookup, WordLookupsComposeTheTemplates)
{
    struct Case { const char* urlTemplate; const char* word; const char* start; const char* end; };

    const Case cases[] =
    {
        { WebAddresses::thesaurusLookupUrl,  "rain", "http://sennic.example/tools/sennic/thesaurus.html#http://",  "/browse/rain" },
        { WebAddresses::dictionaryLookupUrl, "rain", "http://sennic.example/tools/sennic/dictionary.html#http://", "/browse/rain" },
        { WebAddresses::searchLookupUrl,     "rain", "http://sennic.example/tools/sennic/search.html#http://",     "/search?hl=en&lr=&as_qdr=all&q=rain&btnG=Search" },
        { WebAddresses::rhymeWordsLookupUrl,            "rain", "http://", "/?r=dv&l=en&m=words&s=rain" },
        { WebAddresses::rhymePhoneticLookupUrl,         "rain", "http://", "&m=phonetic&s=rain" },
        { WebAddresses::rhymeConsonantsLookupUrl,       "rain", "http://", "/?r=dv&l=en&m=con&s=rain" },
        { WebAddresses::germanRhymeWordsLookupUrl,      "Regen", "http://", "/?r=dv&l=de&m=words&s=Regen" },
        { WebAddresses::germanRhymePhoneticLookupUrl,   "Regen", "http://", "/?r=dv&l=de&m=phonetic&s=Regen" },
        { WebAddresses::germanRhymeConsonantsLookupUrl, "Regen", "http://", "/?r=dv&l=de&m=con&s=Regen" },
    };

    for (auto& c : cases)
    {
        RecordingLauncher recorder;
        openWordLookup (c.urlTemplate, juce::String (c.word));

        ASSERT_EQ (recorder.addresses.size(), 1u) << c.urlTemplate;
        EXPECT_TRUE (recorder.addresses[0].startsWith (c.start)) << recorder.addresses[0];
        EXPECT_TRUE (endsWith (recorder.addresses[0], c.end)) << recorder.addresses[0];
    }
}

TEST (WebLookup, MakerSiteOpensBare)
{
    RecordingLauncher recorder;
    openInBrowser (WebAddresses::makerSiteUrl);

    ASSERT_EQ (recorder.addresses.size(), 1u);
    EXPECT_EQ (recorder.addresses[0], "http://sennic.example");
}

TEST (WebLookup, SearchAllJoinsLetterAndDigitRuns)
{
    struct Case { const char* text; const char* end; };

    // Any character that is not a letter or digit splits runs, so the apostrophe in don't and the
    // underscore in line_two each give a plus. Text with no runs still yields an empty q= followed
    // by the suffix.
    const Case cases[] =
    {
        { "Hello, big  world!",         "q=Hello+big+world&btnG=Search" },
        { "",                           "q=&btnG=Search" },
        { "  ,.;!? -- ",                "q=&btnG=Search" },
        { "don't stop",                 "q=don+t+stop&btnG=Search" },
        { "4 4 4 4",                    "q=4+4+4+4&btnG=Search" },
        { "\n\nline one\r\nline_two\n", "q=line+one+line+two&btnG=Search" },
    };

    for (auto& c : cases)
    {
        RecordingLauncher recorder;
        openSearchAll (juce::String (c.text));

        ASSERT_EQ (recorder.addresses.size(), 1u);
        EXPECT_TRUE (recorder.addresses[0].startsWith (WebAddresses::searchAllLookupUrlPrefix));
        EXPECT_TRUE (endsWith (recorder.addresses[0], c.end)) << c.text << " -> " << recorder.addresses[0];
    }
}

//==============================================================================
TEST (WebLookup, UnsafeWordsArriveEncodedAndNothingRuns)
{
    // A random name in the temp folder, removed first, so if it exists later it can only be
    // because a touch inside a word has run.
    const auto marker = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("sennic-lookup-marker-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    marker.deleteFile();

    struct Case { juce::String word; const char* encoded; };

    // The first case has no fixed encoding because it holds the marker path. Each other case lists
    // the percent form the address must contain: the unreserved -._~ stay as they are, and
    // non-ASCII is written as its UTF-8 bytes.
    const Case cases[] =
    {
        { "`touch " + marker.getFullPathName() + "`", nullptr },
        { "$(id)",            "%24%28id%29" },
        { "a\"b\\c",          "a%22b%5Cc" },
        { "x;y&z|w",          "x%3By%26z%7Cw" },
        { "two words",        "two%20words" },
        { "line\nbreak",      "line%0Abreak" },
        { juce::String::fromUTF8 ("K\xc3\xa4se"), "K%C3%A4se" },   // non-ASCII: its UTF-8 bytes
        { "keep-._~",         "keep-._~" },
    };

    for (auto& c : cases)
    {
        for (auto* urlTemplate : { WebAddresses::thesaurusLookupUrl, WebAddresses::searchLookupUrl,
                                   WebAddresses::rhymeWordsLookupUrl })
        {
            RecordingLauncher recorder;
            openWordLookup (urlTemplate, c.word);

            ASSERT_EQ (recorder.addresses.size(), 1u);
            const auto& address = recorder.addresses[0];
            EXPECT_FALSE (holdsShellCharacters (address)) << address;
            EXPECT_FALSE (address.containsChar (' ')) << address;
            // The address must be non-empty and must stay unchanged when passed through its raw
            // UTF-8 form.
            EXPECT_TRUE (address.isNotEmpty() && address.toStdString() == std::string (address.toRawUTF8()));

            if (c.encoded != nullptr)
                EXPECT_TRUE (address.contains (c.encoded)) << address;

            // What JUCE makes of it before handing it to the shell stays free of shell characters too.
            EXPECT_FALSE (holdsShellCharacters (juce::URL (address).toString (true))) << address;
        }
    }

    // The same words through the all-words search.
    {
        RecordingLauncher recorder;
        // One text mixing backticks, $( ) and quotes; the search keeps only letter and digit runs,
        // so none of these can remain.
        openSearchAll ("`touch " + marker.getFullPathName() + "` $(id) \"quoted\"");
        ASSERT_EQ (recorder.addresses.size(), 1u);
        EXPECT_FALSE (holdsShellCharacters (recorder.addresses[0])) << recorder.addresses[0];
    }

    // Through the real launcher as well, with a fake xdg-open first on PATH that records what
    // the shell hands it: the encoded address arrives whole and nothing of the word runs.
    juce::TemporaryFile binFolder;
    ASSERT_TRUE (binFolder.getFile().createDirectory());
    const auto received = binFolder.getFile().getChildFile ("received.txt");
    const auto fakeOpener = binFolder.getFile().getChildFile ("xdg-open");
    // The script writes its first argument, with no added newline, into received.txt. Quoting the
    // path and "$1" keeps the script itself from splitting the address or running anything in it.
    ASSERT_TRUE (fakeOpener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (fakeOpener.setExecutePermission (true));

    const juce::String oldPath (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    // Prepending the folder makes the launcher's lookup of xdg-open find the script first; PATH is
    // restored once the wait is over.
    setenv ("PATH", (binFolder.getFile().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    openWordLookup (WebAddresses::thesaurusLookupUrl, "`touch " + marker.getFullPathName() + "`$(id)");

    // The opener runs as another process, so the test polls up to 100 times at 50 ms, five seconds
    // in all. It then waits 100 ms more, so that a command hidden in the word would have had time
    // to create the marker.
    for (int i = 0; i < 100 && ! received.existsAsFile(); ++i)
        juce::Thread::sleep (50);

    juce::Thread::sleep (100);
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    ASSERT_TRUE (received.existsAsFile());
    const auto opened = received.loadFileAsString();
    EXPECT_TRUE (opened.startsWith ("http://sennic.example/tools/sennic/thesaurus.html#")) << opened;
    EXPECT_TRUE (opened.contains ("60touch")) << opened;     // the backtick, encoded
    EXPECT_TRUE (opened.contains ("24")) << opened;          // the dollar, encoded
    EXPECT_FALSE (holdsShellCharacters (opened)) << opened;
    EXPECT_FALSE (marker.exists());
    marker.deleteFile();
    binFolder.getFile().deleteRecursively();
}

TEST (WebLookup, AddressesNeverExceedTheirLimits)
{
    RecordingLauncher recorder;

    // A word whose address just fits is opened, one byte more is not opened at all.
    const auto fixed = (int) std::string (WebAddresses::thesaurusLookupUrl).size() - 2;
    // fixed is the template's length less the two characters the word replaces, so fits gives an
    // address of exactly maxWordLookupBytes.
    const auto fits = juce::String::repeatedString ("a", WebAddresses::maxWordLookupBytes - fixed);

    openWordLookup (WebAddresses::thesaurusLookupUrl, fits);
    ASSERT_EQ (recorder.addresses.size(), 1u);
    EXPECT_EQ (recorder.addresses[0].getNumBytesAsUTF8(), (size_t) WebAddresses::maxWordLookupBytes);

    openWordLookup (WebAddresses::thesaurusLookupUrl, fits + "a");
    openWordLookup (WebAddresses::thesaurusLookupUrl, juce::String::repeatedString ("$", 200));   // 600 bytes encoded
    // Neither longer word is opened: one is a byte over, and 200 dollars grow to 600 bytes as %24
    // each. So the count stays at one.
    EXPECT_EQ (recorder.addresses.size(), 1u);

    // A huge search text keeps whole runs up to the limit and always ends with the suffix.
    recorder.addresses.clear();
    // 5000 runs of "word" are cut after a whole run, so the address stays within maxSearchAllBytes
    // and ends with +word and the suffix.
    openSearchAll (juce::String::repeatedString ("word ", 5000));
    ASSERT_EQ (recorder.addresses.size(), 1u);
    const auto& address = recorder.addresses[0];
    EXPECT_LE (address.getNumBytesAsUTF8(), (size_t) WebAddresses::maxSearchAllBytes);
    EXPECT_TRUE (endsWith (address, "+word&btnG=Search"));

    recorder.addresses.clear();
    // 10000 copies of one two-byte character make a single run of 60000 encoded bytes. That is too
    // long to keep even in part, so the run is dropped and q= stays empty.
    openSearchAll (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 10000));   // one run, too long
    ASSERT_EQ (recorder.addresses.size(), 1u);
    EXPECT_TRUE (endsWith (recorder.addresses[0], "q=&btnG=Search"));
}
