/*
 * Tests how web look-ups turn words into addresses and hand them to a browser. openWordLookup,
 * openSearchAll and openInBrowser build addresses from the WebAddresses templates and pass them to
 * the launcher installed with setBrowserLauncher. Most tests install a recorder; one puts a fake
 * xdg-open first on PATH to see what the real launcher passes on. The cases pin the
 * percent-encoding of words, the splitting of text into words for the all-words search, the
 * absence of shell-active characters in launched addresses, and the byte limits on finished
 * addresses.
 */
#include <gtest/gtest.h>

#include "common/WebAddresses.h"
#include "outside/WebLookup.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
    /** Installs a launcher that records addresses instead of opening a browser. */
    struct RecordingLauncher
    {
        // The lambda captures this, so a second recorder alive at once would replace the first
        // one's launcher, and the first's destructor would then remove the second's.
        RecordingLauncher()   { setBrowserLauncher ([this] (const juce::String& a) { addresses.push_back (a); }); }
        ~RecordingLauncher()  { setBrowserLauncher ({}); }

        std::vector<juce::String> addresses;
    };

    // Wraps juce::String::endsWith so a C string literal can be passed as the tail.
    bool endsWith (const juce::String& s, const char* tail)   { return s.endsWith (juce::String (tail)); }

    /** A fake xdg-open, first on PATH while this lives, that writes the address it is given
        to a file (whole, through a rename). */
    struct FakeOpener
    {
        FakeOpener()
        {
            folder.createDirectory();
            const auto script = folder.getChildFile ("xdg-open");
            // printf '%s' writes the first argument byte for byte with no added newline, and the
            // rename means receive never reads a half-written file; the plain-text, "\n" arguments
            // keep the script free of a Unicode header and with line endings a shell can run.
            script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.getFullPathName() + ".part'\n"
                                    "mv '" + received.getFullPathName() + ".part' '" + received.getFullPathName() + "'\n",
                                    false, false, "\n");
            script.setExecutePermission (true);
            // The script is made executable and its folder is put before the saved PATH, so a
            // lookup of xdg-open through PATH finds this one first; the final 1 makes setenv
            // overwrite the current value.
            setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
        }

        ~FakeOpener()
        {
            // PATH is restored before the folder is deleted, so nothing later in the process finds
            // a vanished opener first.
            setenv ("PATH", oldPath.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        /** Runs a look-up through the real launcher and answers what the opener was given. */
        juce::String receive (const std::function<void()>& open)
        {
            // Deleting the previous result first means an address left from an earlier case cannot
            // be taken for this one's.
            received.deleteFile();
            open();

            // Polls every 25 ms up to 400 times, about 10 s, since the opener runs as a separate
            // process; on a timeout the missing file reads as an empty string and the comparison
            // fails.
            for (int i = 0; i < 400 && ! received.existsAsFile(); ++i)
                juce::Thread::sleep (25);

            return received.loadFileAsString();
        }

        // A missing PATH is saved as an empty string, so setenv always gets a valid C string.
        const juce::String oldPath { std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "" };
        // createTempFile only picks an unused name; the constructor makes it a directory, and
        // received, declared after it, is derived from it.
        const juce::File folder { juce::File::createTempFile ("sennic-opener") };
        const juce::File received { folder.getChildFile ("received.txt") };
    };

    /** Characters that mean something to a shell inside double quotes, or end the quotes. */
    bool holdsShellCharacters (const juce::String& s)
    {
        // CR and LF are included because a line break would end a shell command.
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
    // find ("q=") + 2 cuts just after "q=", so the search-all prefix must equal that leading part
    // of the search template exactly.
    EXPECT_EQ (search.substr (0, search.find ("q=") + 2), std::string (WebAddresses::searchAllLookupUrlPrefix));
}

TEST (WebLookup, WordLookupsComposeWholeAddresses)
{
    // Each template holds a two-character word slot that openWordLookup fills, as the length test
    // below relies on; address is the whole expected result.
    struct Case { const char* urlTemplate; juce::String word; const char* address; };

    // The non-ASCII words are built from UTF-8 bytes so the cases do not depend on the source
    // file's encoding.
    const auto cafe = juce::String::fromUTF8 ("caf\xc3\xa9");
    const auto gruesse = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e");

    const Case cases[] =
    {
        { WebAddresses::thesaurusLookupUrl,  "rain",
          "http://" SENNIC_MAKER_HOST "/tools/sennic/thesaurus.html#http://" SENNIC_THESAURUS_HOST "/browse/rain" },
        { WebAddresses::dictionaryLookupUrl, "rain",
          "http://" SENNIC_MAKER_HOST "/tools/sennic/dictionary.html#http://" SENNIC_DICTIONARY_HOST "/browse/rain" },
        { WebAddresses::searchLookupUrl,     "rain",
          "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=rain&btnG=Search" },
        { WebAddresses::rhymeWordsLookupUrl,            "rain",  "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=words&s=rain" },
        { WebAddresses::rhymePhoneticLookupUrl,         "rain",  "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=phonetic&s=rain" },
        { WebAddresses::rhymeConsonantsLookupUrl,       "rain",  "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=con&s=rain" },
        { WebAddresses::germanRhymeWordsLookupUrl,      "Regen", "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=words&s=Regen" },
        { WebAddresses::germanRhymePhoneticLookupUrl,   "Regen", "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=phonetic&s=Regen" },
        { WebAddresses::germanRhymeConsonantsLookupUrl, "Regen", "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=con&s=Regen" },

        // Words of other scripts arrive as their percent-encoded UTF-8 bytes; nothing else is encoded.
        { WebAddresses::thesaurusLookupUrl, cafe,
          "http://" SENNIC_MAKER_HOST "/tools/sennic/thesaurus.html#http://" SENNIC_THESAURUS_HOST "/browse/caf%C3%A9" },
        { WebAddresses::searchLookupUrl, gruesse,
          "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST
          "/search?hl=en&lr=&as_qdr=all&q=Gr%C3%BC%C3%9Fe&btnG=Search" },
        { WebAddresses::germanRhymeWordsLookupUrl, gruesse, "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=words&s=Gr%C3%BC%C3%9Fe" },
        // (the cut-up pane's words keep their punctuation)
        { WebAddresses::dictionaryLookupUrl, "don't",
          "http://" SENNIC_MAKER_HOST "/tools/sennic/dictionary.html#http://" SENNIC_DICTIONARY_HOST "/browse/don%27t" },
    };

    for (auto& c : cases)
    {
        // A fresh recorder per case keeps each case's addresses apart; each call must launch
        // exactly one address.
        RecordingLauncher recorder;
        openWordLookup (c.urlTemplate, c.word);

        ASSERT_EQ (recorder.addresses.size(), 1u) << c.urlTemplate;
        EXPECT_EQ (recorder.addresses[0], juce::String (c.address));
    }
}

TEST (WebLookup, MakerSiteOpensBare)
{
    RecordingLauncher recorder;
    // makerSiteUrl opens unchanged, with no slash, query or fragment added.
    openInBrowser (WebAddresses::makerSiteUrl);

    ASSERT_EQ (recorder.addresses.size(), 1u);
    EXPECT_EQ (recorder.addresses[0], "http://sennic.example");
}

TEST (WebLookup, SearchAllJoinsTheWords)
{
    // A word is a run of letters and digits of any script; every punctuation mark, symbol
    // and space separates, ASCII or not.
    struct Case { juce::String text; const char* query; };

    const Case cases[] =
    {
        { "Hello, big  world!",         "Hello+big+world" },
        { "",                           "" },
        { "  ,.;?()[]\"*+/:=> \t ",     "" },
        { "?!",                         "" },
        { "don't stop",                 "don+t+stop" },
        { "4 4 4 4",                    "4+4+4+4" },
        { "mother-in-law a<b a>b",      "mother+in+law+a+b+a+b" },
        { "\n\nline one\r\nline_two\n", "line+one+line+two" },
        { "rain: \"snow\" & sun's ~ #1 @home 50% $5",  "rain+snow+sun+s+1+home+50+5" },
        { juce::String::fromUTF8 ("caf\xc3\xa9 na\xc3\xafve Gr\xc3\xbc\xc3\x9f" "e don't stop"),
          "caf%C3%A9+na%C3%AFve+Gr%C3%BC%C3%9Fe+don+t+stop" },
        { juce::String::fromUTF8 ("\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 \xe2\x80\x98it\xe2\x80\x99s\xe2\x80\xa6"),   // typographic punctuation
          "quoted+it+s" },
        { juce::String::fromUTF8 ("\xc2\xbfQu\xc3\xa9? \xc2\xa1S\xc3\xad! \xc2\xab\xc3\xa0 bient\xc3\xb4t\xc2\xbb \xe2\x82\xac" "5 \xc2\xa9"),
          "Qu%C3%A9+S%C3%AD+%C3%A0+bient%C3%B4t+5" },
        { juce::String::fromUTF8 ("\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac, \xd0\xba\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0!"),   // Greek, Cyrillic
          "%CE%95%CE%BB%CE%BB%CE%B7%CE%BD%CE%B9%CE%BA%CE%AC+%D0%BA%D0%B8%D1%80%D0%B8%D0%BB%D0%BB%D0%B8%D1%86%D0%B0" },
        { juce::String::fromUTF8 ("\xe6\xbc\xa2\xe5\xad\x97\xe3\x80\x82\xe6\xad\x8c\xe8\xa9\x9e\xe3\x80\x80\xe6\x84\x9b"),   // CJK: full stop and ideographic space separate
          "%E6%BC%A2%E5%AD%97+%E6%AD%8C%E8%A9%9E+%E6%84%9B" },
        { juce::String::fromUTF8 ("cafe\xcc\x81 \xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\x82\xe0\xa4\xa6\xe0\xa5\x80"),   // combining accent; Devanagari vowel signs
          "cafe%CC%81+%E0%A4%B9%E0%A4%BF%E0%A4%82%E0%A4%A6%E0%A5%80" },
    };

    for (auto& c : cases)
    {
        RecordingLauncher recorder;
        // Words are joined with "+" and non-ASCII letters appear as percent-encoded UTF-8; an
        // apostrophe separates here ("don't" gives "don+t"), unlike openWordLookup, which encodes
        // it. An empty or all-separator text still opens an address, with an empty query.
        openSearchAll (c.text);

        ASSERT_EQ (recorder.addresses.size(), 1u);
        // Each address must equal both the prefix constant plus query plus "&btnG=Search" and the
        // same address spelled out from the hosts, so prefix and template stay in step.
        EXPECT_EQ (recorder.addresses[0], juce::String (WebAddresses::searchAllLookupUrlPrefix) + c.query + "&btnG=Search") << c.text;
        EXPECT_EQ (recorder.addresses[0], juce::String ("http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST
                                                        "/search?hl=en&lr=&as_qdr=all&q=") + c.query + "&btnG=Search");
    }
}

//==============================================================================
TEST (WebLookup, UnsafeWordsArriveEncodedAndNothingRuns)
{
    // The marker gets a random name in the temporary folder and is deleted first, so a leftover
    // from an earlier run cannot fail the test.
    const auto marker = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("sennic-lookup-marker-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    marker.deleteFile();

    struct Case { juce::String word; const char* encoded; };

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
        // Each word goes through three templates of different shapes: a word after a path inside a
        // fragment, a query value inside a fragment, and a plain query value.
        for (auto* urlTemplate : { WebAddresses::thesaurusLookupUrl, WebAddresses::searchLookupUrl,
                                   WebAddresses::rhymeWordsLookupUrl })
        {
            RecordingLauncher recorder;
            openWordLookup (urlTemplate, c.word);

            ASSERT_EQ (recorder.addresses.size(), 1u);
            const auto& address = recorder.addresses[0];
            // The address may hold no backtick, dollar, double quote, backslash, CR or LF, and no
            // space.
            EXPECT_FALSE (holdsShellCharacters (address)) << address;
            EXPECT_FALSE (address.containsChar (' ')) << address;
            EXPECT_TRUE (address.isNotEmpty() && address.toStdString() == std::string (address.toRawUTF8()));

            // The backtick case has no fixed encoding to look for since it holds the marker's
            // path; it is covered by the character checks alone.
            if (c.encoded != nullptr)
                EXPECT_TRUE (address.contains (c.encoded)) << address;

        }
    }

    // The same words through the all-words search.
    {
        RecordingLauncher recorder;
        // The all-words search splits on all of these characters, and the character check still
        // covers what it opens.
        openSearchAll ("`touch " + marker.getFullPathName() + "` $(id) \"quoted\"");
        ASSERT_EQ (recorder.addresses.size(), 1u);
        EXPECT_FALSE (holdsShellCharacters (recorder.addresses[0])) << recorder.addresses[0];
    }

    // The marker stays absent: no part of any word was run as a command.
    EXPECT_FALSE (marker.exists());
}

TEST (WebLookup, TheLauncherHandsOverTheAddressAsComposed)
{
    // Through the real launcher, with a fake xdg-open first on PATH that records what the
    // shell hands it: every address arrives exactly as composed, its fragment and its "+"
    // untouched, and nothing of a word runs.
    const auto marker = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("sennic-lookup-marker-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    marker.deleteFile();
    // hostile joins a backtick command and a $(...) substitution, the two forms that still run
    // inside double quotes.
    const auto hostile = "`touch " + marker.getFullPathName() + "`$(id)";
    const auto words = juce::String::fromUTF8 ("caf\xc3\xa9 na\xc3\xafve Gr\xc3\xbc\xc3\x9f" "e don't stop");

    // The opener lives for the whole test, so PATH points at the fake throughout every case.
    FakeOpener opener;

    struct Case { std::function<void()> open; std::string expected; };

    // The hostile case expects composeWordLookup's own output, so it checks only that the launcher
    // passes the composed address on unchanged.
    const Case cases[] =
    {
        { [] { openWordLookup (WebAddresses::thesaurusLookupUrl, "rain"); },
          "http://" SENNIC_MAKER_HOST "/tools/sennic/thesaurus.html#http://" SENNIC_THESAURUS_HOST "/browse/rain" },
        { [] { openWordLookup (WebAddresses::searchLookupUrl, "rain"); },
          "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=rain&btnG=Search" },
        { [&] { openSearchAll (words); },
          "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://" SENNIC_SEARCH_HOST
          "/search?hl=en&lr=&as_qdr=all&q=caf%C3%A9+na%C3%AFve+Gr%C3%BC%C3%9Fe+don+t+stop&btnG=Search" },
        { [] { openWordLookup (WebAddresses::germanRhymePhoneticLookupUrl, "Regen"); },
          "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=phonetic&s=Regen" },
        { [] { openInBrowser (WebAddresses::makerSiteUrl); }, "http://" SENNIC_MAKER_HOST },
        { [&] { openWordLookup (WebAddresses::thesaurusLookupUrl, hostile); },
          composeWordLookup (WebAddresses::thesaurusLookupUrl, hostile) },
    };

    for (auto& c : cases)
        EXPECT_EQ (opener.receive (c.open), juce::String (c.expected));

    // The composed hostile address must carry the backtick percent-encoded, so the equality above
    // was not between two unencoded strings.
    EXPECT_TRUE (composeWordLookup (WebAddresses::thesaurusLookupUrl, hostile).find ("%60touch") != std::string::npos);
    EXPECT_FALSE (marker.exists());
    // Deleted afterwards in case it was created, so a failure does not leave the file behind.
    marker.deleteFile();
}

TEST (WebLookup, AddressesNeverExceedTheirLimits)
{
    RecordingLauncher recorder;

    // A word whose address just fits is opened, one byte more is not opened at all.
    const auto fixed = (int) std::string (WebAddresses::thesaurusLookupUrl).size() - 2;
    // fixed is the template length minus its two-character slot, so fits has exactly as many "a"s
    // as make the address maxWordLookupBytes long.
    const auto fits = juce::String::repeatedString ("a", WebAddresses::maxWordLookupBytes - fixed);

    openWordLookup (WebAddresses::thesaurusLookupUrl, fits);
    ASSERT_EQ (recorder.addresses.size(), 1u);
    // The fitting address is exactly at the limit, not one byte short.
    EXPECT_EQ (recorder.addresses[0].getNumBytesAsUTF8(), (size_t) WebAddresses::maxWordLookupBytes);

    openWordLookup (WebAddresses::thesaurusLookupUrl, fits + "a");
    openWordLookup (WebAddresses::thesaurusLookupUrl, juce::String::repeatedString ("$", 200));   // 600 bytes encoded
    // Neither longer word opens anything, so the count stays at one: an address that is too long
    // is dropped, never cut short.
    EXPECT_EQ (recorder.addresses.size(), 1u);

    // A huge search text keeps whole runs up to the limit and always ends with the suffix.
    recorder.addresses.clear();
    // 5000 copies of "word " join into a query of about 25000 bytes, well beyond
    // maxSearchAllBytes.
    openSearchAll (juce::String::repeatedString ("word ", 5000));
    ASSERT_EQ (recorder.addresses.size(), 1u);
    const auto& address = recorder.addresses[0];
    EXPECT_LE (address.getNumBytesAsUTF8(), (size_t) WebAddresses::maxSearchAllBytes);
    // Ending in "+word&btnG=Search" shows the last kept word is whole and the suffix survives the
    // cut.
    EXPECT_TRUE (endsWith (address, "+word&btnG=Search"));

    recorder.addresses.clear();
    // 10000 copies of one two-byte letter form a single run of 60000 encoded bytes; no whole run
    // fits, so the query is empty but an address is still opened.
    openSearchAll (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 10000));   // one run, too long
    ASSERT_EQ (recorder.addresses.size(), 1u);
    EXPECT_TRUE (endsWith (recorder.addresses[0], "q=&btnG=Search"));
}
