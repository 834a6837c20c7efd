#include "outside/UpdateCheck.h"

#include "common/Dialogs.h"
#include "common/WebAddresses.h"
#include "outside/WebLookup.h"
#include "DvStringJuce.h"

#include <juce_core/juce_core.h>

namespace
{
    /** The bytes of a URL's response, at most updateCheckLargestBody of them, up to the
        first NUL and without a leading UTF-8 byte order mark; empty on failure. */
    DvString readResponse (const juce::String& address)
    {
        const auto startedAt = juce::Time::getMillisecondCounter();
        const juce::URL url (address);

        auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                         .withConnectionTimeoutMs (updateCheckConnectionTimeoutMs);

        auto stream = url.createInputStream (options);

        if (stream == nullptr)
            return {};

        // Read as it comes, for no longer than the check may take: a server that trickles
        // its bytes just fast enough to keep the connection alive gives no answer. The
        // stream waits until a read is filled, so the pieces are small.
        juce::MemoryOutputStream body;
        char buffer[64];

        while (body.getDataSize() < (size_t) updateCheckLargestBody)
        {
            if (juce::Time::getMillisecondCounter() - startedAt > (juce::uint32) updateCheckTimeLimitMs)
                return {};

            const auto wanted = std::min ((int) sizeof (buffer), updateCheckLargestBody - (int) body.getDataSize());
            const auto got = stream->read (buffer, wanted);

            if (got <= 0)
                break;

            body.write (buffer, (size_t) got);
        }

        // A version file saved with a UTF-8 byte order mark is read as the text after it.
        auto* bytes = static_cast<const char*> (body.getData());
        auto size = (int) body.getDataSize();

        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        {
            bytes += 3;
            size -= 3;
        }

        return DvString (bytes, size);
    }

    /** The number that starts right after the next "." of a text, or nothing when it has none. */
    const char* afterNextDot (const char* text)
    {
        if (text == nullptr)
            return nullptr;

        auto* dot = dvUtf8FindChar (text, '.');
        return dot != nullptr ? dot + 1 : nullptr;
    }
}

//==============================================================================
DvString newerVersionOf (const DvString& fetched, const char* localVersion)
{
    const char* f = fetched.getCString();
    const char* l = localVersion != nullptr ? localVersion : "";

    // Major, minor and patch: each number is what atol reads where it starts.
    for (int part = 0; part < 3; ++part)
    {
        if (part > 0)
        {
            f = afterNextDot (f);
            l = afterNextDot (l);

            if (f == nullptr)
                return {};
        }

        const auto fetchedValue = dvAtol (f);
        const auto localValue = l != nullptr ? dvAtol (l) : 0;

        if (fetchedValue < localValue)
            return {};

        if (fetchedValue > localValue)
            return fetched;
    }

    return {};
}

DvString fetchNewerVersion (const char* versionFileAddress, const char* localVersion)
{
    if (versionFileAddress == nullptr)
        return {};

    auto fetched = readResponse (juce::String::fromUTF8 (versionFileAddress));

    if (fetched.isEmpty())
        return {};

    fetched.replaceAll ("\r", "");
    fetched.replaceAll ("\n", "");

    return newerVersionOf (fetched, localVersion);
}

//==============================================================================
void offerNewerVersion (const DvString& newer)
{
    if (newer.isEmpty())
        return;

    const auto version = dvStringToJuceString (newer);

    if (DialogPresenter::get().showOkCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                                "Sennic update is available!",
                                                "Sennic " + version + " is now available.\n"
                                                  "Would you like to visit the Durvane site to download it?"))
        openInBrowser (WebAddresses::downloadPageUrl);
}
