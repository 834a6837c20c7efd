#pragma once

#include "DvString.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

//==============================================================================
/**
    The version check at start-up, run on a thread of its own so that the window
    answers whatever the network does. The answer comes back on the message thread,
    where the offer of a newer version is shown.

    The thread shares nothing with the program but a small state it holds itself:
    when the object goes (the program quits) while a check still runs, nothing waits
    for it, and its answer, whenever it comes, is dropped. A name lookup that the
    system will not cut short may keep the thread a while; the program then ends
    without waiting (see hasChecksRunning).
*/
class BackgroundUpdateCheck
{
public:
    /** What is done on the message thread with the answer: the newer version's text,
        or an empty one when there is none or the check failed. */
    using AnswerHandler = std::function<void (const DvString&)>;

    /** Starts checking the maker's version file; a newer version is offered with
        offerNewerVersion. */
    BackgroundUpdateCheck();

    /** Starts checking the version file at an address (UTF-8), handing the answer to a
        handler on the message thread. */
    BackgroundUpdateCheck (const char* versionFileAddress, AnswerHandler handler);

    /** Forgets the check without waiting for it; a later answer is dropped. */
    ~BackgroundUpdateCheck();

    /** True once the answer has been handed to the handler. */
    bool hasAnswered() const noexcept;

    /** True while the thread of any check, forgotten ones included, is still running. */
    static bool hasChecksRunning() noexcept;

    /** What the check's thread and the message thread share. */
    struct State;

private:
    static void run (std::shared_ptr<State> state);

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (BackgroundUpdateCheck)
};
