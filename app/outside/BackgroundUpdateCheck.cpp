#include "outside/BackgroundUpdateCheck.h"

#include "outside/UpdateCheck.h"
#include "common/WebAddresses.h"
#include "common/sennicVersion.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace
{
    std::atomic<int> runningChecks { 0 };
}

//==============================================================================
/** What the check's thread and the message thread share. The thread reads only the
    address and the flag; the handler and the answered flag belong to the message thread. */
struct BackgroundUpdateCheck::State
{
    std::mutex lock;
    bool forgotten = false;     // guarded by lock
    std::string address;

    bool answered = false;
    AnswerHandler handler;
};

//==============================================================================
BackgroundUpdateCheck::BackgroundUpdateCheck()
    : BackgroundUpdateCheck (WebAddresses::versionFileUrl, [] (const DvString& newer) { offerNewerVersion (newer); })
{
}

BackgroundUpdateCheck::BackgroundUpdateCheck (const char* versionFileAddress, AnswerHandler handler)
    : state (std::make_shared<State>())
{
    state->address = versionFileAddress != nullptr ? versionFileAddress : "";
    state->handler = std::move (handler);

    ++runningChecks;

    try
    {
        std::thread ([s = state]() mutable
        {
            run (std::move (s));
            --runningChecks;
        }).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: no check this time, as when the network fails.
        --runningChecks;
    }
}

BackgroundUpdateCheck::~BackgroundUpdateCheck()
{
    {
        const std::lock_guard<std::mutex> guard (state->lock);
        state->forgotten = true;
    }

    // Whatever the handler holds goes here, on the message thread.
    state->handler = nullptr;
}

bool BackgroundUpdateCheck::hasAnswered() const noexcept
{
    return state->answered;
}

bool BackgroundUpdateCheck::hasChecksRunning() noexcept
{
    return runningChecks.load() > 0;
}

//==============================================================================
void BackgroundUpdateCheck::run (std::shared_ptr<State> state)
{
    const auto newer = fetchNewerVersion (state->address.c_str(), sennicVersionText);

    // Posted under the lock, so that a check forgotten meanwhile (the program is
    // quitting) never reaches for the message queue.
    const std::lock_guard<std::mutex> guard (state->lock);

    if (state->forgotten)
        return;

    juce::MessageManager::callAsync ([state, newer]
    {
        {
            const std::lock_guard<std::mutex> g (state->lock);

            if (state->forgotten)
                return;
        }

        state->answered = true;

        // A copy: the handler may run a modal box, during which the check can be forgotten.
        if (auto handler = state->handler)
            handler (newer);
    });
}
