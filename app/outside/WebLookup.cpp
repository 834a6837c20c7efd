/*
 * Turns words and texts into look-up addresses and opens them. composeWordLookup fills a
 * template's slot with the encoded word, composeSearchAll joins a text's runs with "+" within a
 * byte limit, and every open goes through the single shared launcher. While that launcher is
 * empty, openInBrowser uses the system's document opener.
 */
#include "outside/WebLookup.h"
#include "common/WebAddresses.h"
#include "common/WordCharacters.h"

#include "DvUtf8.h"

#include <cstring>

namespace
{
    bool isUnreserved (unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
    }

    // Each byte is encoded on its own, so a multi-byte character becomes one %XX per byte. For
    // example, "é" is C3 A9 in UTF-8; 0xC3 >> 4 is 12 and 0xC3 & 15 is 3, which gives %C3%A9.
    void appendPercentEncoded (std::string& out, const char* utf8, size_t numBytes)
    {
        static const char hexDigits[] = "0123456789ABCDEF";

        for (size_t i = 0; i < numBytes; ++i)
        {
            auto c = (unsigned char) utf8[i];

            if (isUnreserved (c))
            {
                out += (char) c;
            }
            else
            {
                out += '%';
                out += hexDigits[c >> 4];
                out += hexDigits[c & 15];
            }
        }
    }

    void launchInDefaultBrowser (const juce::String& address)
    {
        // Not through juce::URL: it would encode the fragment after "#" and turn
        // the "+" between search words into "%20".
        juce::Process::openDocument (address, {});
    }

    BrowserLauncher& currentLauncher()
    {
        // Starts as an empty function, which openInBrowser treats as "use the default opener"
        // until setBrowserLauncher installs one.
        static BrowserLauncher launcher;
        return launcher;
    }
}

//==============================================================================
bool isLookUpWordCharacter (juce::juce_wchar c)
{
    return isWordCharacter (c);
}

std::string percentEncodeUtf8 (const juce::String& text)
{
    std::string out;
    auto utf8 = text.toRawUTF8();
    auto numBytes = std::strlen (utf8);
    out.reserve (numBytes * 3);
    appendPercentEncoded (out, utf8, numBytes);
    return out;
}

std::string composeWordLookup (const char* urlTemplate, const juce::String& word)
{
    if (urlTemplate == nullptr)
        return {};

    const std::string pattern (urlTemplate);
    // Only the first "%s" is replaced. A template without one is used unchanged, and the word is
    // dropped.
    const auto slot = pattern.find ("%s");
    const auto encoded = percentEncodeUtf8 (word);

    std::string address;

    if (slot == std::string::npos)
        address = pattern;
    else
        address = pattern.substr (0, slot) + encoded + pattern.substr (slot + 2);

    // The limit counts the whole composed address, so a long template leaves less room for the
    // word. An empty result makes openWordLookup open nothing.
    if (address.size() > (size_t) WebAddresses::maxWordLookupBytes)
        return {};

    return address;
}

std::string composeSearchAll (const juce::String& searchText)
{
    const std::string prefix (WebAddresses::searchAllLookupUrlPrefix);
    const std::string suffix (WebAddresses::searchAllLookupUrlSuffix);
    // The suffix's bytes are reserved from the start, so the suffix still fits after the last run
    // that does.
    const auto limit = (size_t) WebAddresses::maxSearchAllBytes - suffix.size();

    std::string address (prefix);
    std::string encodedRun;
    juce::String run;
    int runsAppended = 0;
    bool full = false;

    auto appendRun = [&]
    {
        if (run.isEmpty() || full)
            return;

        encodedRun.clear();
        const auto* utf8 = run.toRawUTF8();
        appendPercentEncoded (encodedRun, utf8, std::strlen (utf8));

        // The "+" counts only from the second run on. Once a run does not fit, full ends the scan,
        // so no later, shorter run is tried and the kept runs have no gaps between them.
        const auto needed = encodedRun.size() + (runsAppended > 0 ? 1u : 0u);

        if (address.size() + needed > limit)
        {
            full = true;    // the rest of the text no longer fits
            return;
        }

        if (runsAppended > 0)
            address += '+';

        address += encodedRun;
        ++runsAppended;
    };

    // Example: "don't stop" gives the runs don, t and stop, and the address becomes prefix,
    // "don+t+stop", suffix.
    for (auto p = searchText.getCharPointer(); ! p.isEmpty() && ! full; ++p)
    {
        const auto c = *p;

        if (isLookUpWordCharacter (c))
        {
            run += c;
        }
        else
        {
            appendRun();
            run.clear();
        }
    }

    // The last run ends with the text rather than at a separator, so it is flushed here. A text
    // without word characters yields prefix and suffix alone, which openSearchAll still opens.
    appendRun();
    address += suffix;
    return address;
}

//==============================================================================
void openInBrowser (const char* address)
{
    if (address == nullptr)
        return;

    const juce::String text (address);

    if (auto& launcher = currentLauncher())
        launcher (text);
    else
        launchInDefaultBrowser (text);
}

void openWordLookup (const char* urlTemplate, const juce::String& word)
{
    const auto address = composeWordLookup (urlTemplate, word);

    if (! address.empty())
        openInBrowser (address.c_str());
}

void openSearchAll (const juce::String& searchText)
{
    openInBrowser (composeSearchAll (searchText).c_str());
}

void setBrowserLauncher (BrowserLauncher launcher)
{
    currentLauncher() = std::move (launcher);
}
