#include "DvMidiEventList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{
    std::atomic<int> liveEvents { 0 };

    struct TestEvent  : public dv_midi_event
    {
        explicit TestEvent (int tag) : id (tag)   { ++liveEvents; }
        ~TestEvent() override                     { --liveEvents; }
        int id;
    };

    struct Entry { int64_t time; int id; };

    std::vector<Entry> entries (dv_midi_event* chain)
    {
        std::vector<Entry> result;

        for (auto* e = chain; e != nullptr; e = e->next)
            result.push_back ({ e->timeStamp, static_cast<TestEvent*> (e)->id });

        return result;
    }

    void expectChain (dv_midi_event* chain, const std::vector<Entry>& expected)
    {
        const auto actual = entries (chain);
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_EQ (actual[i].time, expected[i].time) << "at " << i;
            EXPECT_EQ (actual[i].id, expected[i].id) << "at " << i;
        }
    }

    /** Adds events with times 10, 5, 10, 7 (ids 1 to 4). */
    void fill (DvMidiEventList& list)
    {
        const int64_t times[] = { 10, 5, 10, 7 };
        int id = 1;

        for (auto t : times)
        {
            auto* e = new TestEvent (id++);
            EXPECT_EQ (list.addEvent (t, e), e);
        }
    }
}

TEST (DvMidiEventList, AddKeepsTimeOrderAndEqualTimesInArrivalOrder)
{
    DvMidiEventList list;
    fill (list);
    EXPECT_EQ (list.getCount(), 4);

    auto* all = list.takeDueEvents (-1);
    expectChain (all, { { 5, 2 }, { 7, 4 }, { 10, 1 }, { 10, 3 } });
    EXPECT_EQ (list.getCount(), 0);
    EXPECT_EQ (list.takeDueEvents (-1), nullptr);

    DvMidiEventList::deleteEvents (all);
    EXPECT_EQ (liveEvents, 0);
}

TEST (DvMidiEventList, TakeDueEventsTakesTheLeadingRun)
{
    DvMidiEventList list;
    fill (list);

    EXPECT_EQ (list.takeDueEvents (4), nullptr);   // nothing due yet
    EXPECT_EQ (list.getCount(), 4);

    auto* due = list.takeDueEvents (7);
    expectChain (due, { { 5, 2 }, { 7, 4 } });
    EXPECT_EQ (list.getCount(), 2);
    DvMidiEventList::deleteEvents (due);

    // The rest is still linked and can be added to behind the equal times.
    list.addEvent (10, new TestEvent (5));
    list.addEvent (8, new TestEvent (6));
    EXPECT_EQ (list.getCount(), 4);

    auto* rest = list.takeDueEvents (100);
    expectChain (rest, { { 8, 6 }, { 10, 1 }, { 10, 3 }, { 10, 5 } });
    EXPECT_EQ (list.getCount(), 0);
    DvMidiEventList::deleteEvents (rest);

    // Emptied by taking, the list starts again cleanly.
    list.addEvent (3, new TestEvent (7));
    auto* last = list.takeDueEvents (3);
    expectChain (last, { { 3, 7 } });
    DvMidiEventList::deleteEvents (last);
    EXPECT_EQ (liveEvents, 0);
    list.addEvent (1, nullptr);   // ignored
    EXPECT_EQ (list.getCount(), 0);
}

TEST (DvMidiEventList, ClearAndDestructorDeleteTheEvents)
{
    liveEvents = 0;

    {
        DvMidiEventList list;
        fill (list);
        list.clear();
        EXPECT_EQ (liveEvents, 0);
        EXPECT_EQ (list.getCount(), 0);
        EXPECT_EQ (list.takeDueEvents (-1), nullptr);

        fill (list);
    }

    EXPECT_EQ (liveEvents, 0);
    DvMidiEventList::deleteEvents (nullptr);
}

TEST (DvMidiEventList, AddingFromTwoThreadsKeepsEveryEventInOrder)
{
    liveEvents = 0;
    DvMidiEventList list;
    constexpr int perThread = 5000;

    auto work = [&list] (int offset)
    {
        for (int i = 0; i < perThread; ++i)
            list.addEvent ((i * 7919 + offset) % 1000, new TestEvent (i));
    };

    std::thread a (work, 0), b (work, 500);
    a.join();
    b.join();

    EXPECT_EQ (list.getCount(), 2 * perThread);

    auto* all = list.takeDueEvents (-1);
    const auto got = entries (all);
    ASSERT_EQ (got.size(), (size_t) 2 * perThread);

    for (size_t i = 1; i < got.size(); ++i)
        ASSERT_LE (got[i - 1].time, got[i].time);

    DvMidiEventList::deleteEvents (all);
    EXPECT_EQ (liveEvents, 0);
}

//==============================================================================
namespace
{
    /** An event that runs a function when it is deleted. */
    struct CallbackEvent  : public dv_midi_event
    {
        ~CallbackEvent() override   { if (onDelete) onDelete(); }
        std::function<void()> onDelete;
    };
}

TEST (DvMidiEventList, CountWaitsForAChangeInProgress)
{
    // The events of a clear are deleted under the list's lock, before the count drops
    // to 0. A reader on another thread asks for the count just then: it must wait for
    // the clear and see 0, never the count of a list half cleared.
    DvMidiEventList list;
    std::future<int32_t> seen;

    auto* first = new CallbackEvent();
    first->onDelete = [&]
    {
        seen = std::async (std::launch::async, [&list] { return list.getCount(); });

        // Give a reader that takes no lock the time to answer; one that takes the lock
        // is still waiting after this, and the clear goes on.
        seen.wait_for (std::chrono::milliseconds (200));
    };

    list.addEvent (1, first);
    list.addEvent (2, new CallbackEvent());
    list.clear();

    ASSERT_TRUE (seen.valid());
    EXPECT_EQ (seen.get(), 0);
}

TEST (DvMidiEventList, CountReadWhileAnotherThreadAddsAndTakes)
{
    DvMidiEventList list;
    constexpr int rounds = 20000;
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            list.addEvent (i % 100, new TestEvent (i));

            if (i % 3 == 2)
                DvMidiEventList::deleteEvents (list.takeDueEvents (50));
        }

        done = true;
    });

    while (! done)
    {
        const auto count = list.getCount();
        EXPECT_GE (count, 0);
        EXPECT_LE (count, rounds);
    }

    writer.join();

    const auto held = list.getCount();
    auto* rest = list.takeDueEvents (-1);
    EXPECT_EQ ((int32_t) entries (rest).size(), held);
    DvMidiEventList::deleteEvents (rest);
    EXPECT_EQ (list.getCount(), 0);
}
