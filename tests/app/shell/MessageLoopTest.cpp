#include <gtest/gtest.h>

#include "support/HangGuard.h"
#include "support/PumpMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace
{
    /** A pipe whose read end is watched by the message loop: each call of its callback
        reads what is there and counts the calls and the bytes it got. */
    class WatchedPipe
    {
    public:
        explicit WatchedPipe (std::function<void()> onRead = {})
            : whenRead (std::move (onRead))
        {
            [[maybe_unused]] const auto made = ::pipe2 (ends.data(), O_NONBLOCK | O_CLOEXEC);
            jassert (made == 0);

            juce::LinuxEventLoop::registerFdCallback (ends[0], [this] (int fd)
            {
                ++calls;
                char bytes[16];
                const auto got = ::read (fd, bytes, sizeof (bytes));
                bytesRead += got > 0 ? (int) got : 0;

                if (got > 0 && whenRead)
                    whenRead();
            });
        }

        ~WatchedPipe()
        {
            juce::LinuxEventLoop::unregisterFdCallback (ends[0]);
            ::close (ends[0]);
            ::close (ends[1]);
        }

        /** Makes the read end ready. */
        void poke() const
        {
            const char byte = 'x';
            [[maybe_unused]] const auto written = ::write (ends[1], &byte, 1);
        }

        int calls = 0, bytesRead = 0;

    private:
        std::array<int, 2> ends {};
        std::function<void()> whenRead;
    };
}

//==============================================================================
TEST (MessageLoop, ACallbackThatRunsALoopOfItsOwnLeavesTheRestOfItsPassIntact)
{
    // Two descriptors are ready in one pass; the first callback runs a loop of its own in
    // which more descriptors are ready than any pass had before, as when a box comes up
    // while the window system and the message queue both have something. The pass around
    // it goes on with the callbacks it found: every byte is read once, and no callback of
    // the inner passes is called again by the outer one (its list was that pass's own).
    std::array<std::unique_ptr<WatchedPipe>, 12> inner;

    for (auto& pipe : inner)
        pipe = std::make_unique<WatchedPipe>();

    bool ranALoop = false;
    const auto runALoopOnce = [&]
    {
        if (std::exchange (ranALoop, true))
            return;

        for (auto& pipe : inner)
            pipe->poke();

        pumpMessages (30);
    };

    WatchedPipe first (runALoopOnce), second (runALoopOnce);
    first.poke();
    second.poke();

    ASSERT_TRUE (pumpUntil ([&] { return first.bytesRead == 1 && second.bytesRead == 1; }));
    EXPECT_TRUE (ranALoop);

    for (auto& pipe : inner)
    {
        EXPECT_EQ (pipe->bytesRead, 1);
        EXPECT_EQ (pipe->calls, 1);
    }
}

// Last in this program: after it the message loop has quit for good.
TEST (MessageLoop, AQuitAfterABoxEndsTheLoopWithoutWaitingForAnotherEvent)
{
    // The closing question answered "No": the box's own loop runs on a little after the
    // answer, then the program asks to quit, and the quit is taken in the same pass that
    // showed the box. The loop ends then; after a quit nothing can be posted, so a loop
    // that went to sleep instead would wait for the next event from outside.
    juce::Component box;
    box.setSize (100, 60);

    juce::MessageManager::callAsync ([&]
    {
        juce::MessageManager::callAsync ([&] { box.exitModalState (0); });
        box.runModalLoop();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    // (a loop that sleeps instead ends the test program with a failure)
    HangGuard guard ("the message loop after a quit that followed a box", std::chrono::seconds (30));
    juce::MessageManager::getInstance()->runDispatchLoop();
}
