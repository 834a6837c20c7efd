/*
 * Checks DvMutex as a lock that one thread may take several times while other threads wait, the
 * critical-section wrapper around it, the internal lock type behind it and the factory that makes
 * that type. A helper tells whether a second thread can take and release a lock within a second,
 * and hands the lock back to the caller held as it was.
 */
#include "DvMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    /** True when another thread manages to take and release the lock within a second. */
    template <class Lockable>
    bool otherThreadCanTake (Lockable& lock)
    {
        std::atomic<bool> done { false };

        std::thread other ([&]
        {
            lock.lock();
            lock.unlock();
            done = true;
        });

        // One second bounds the test: a lock still held makes the helper block, and the poll below
        // gives up at the deadline rather than hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (1);

        while (! done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        const bool result = done;

        if (! result)
        {
            // The caller still holds the lock: let the helper finish before joining.
            lock.unlock();
            other.join();
            // Taking the lock again once the helper has finished leaves the caller holding it as
            // on entry, so the caller's own unlocks stay balanced.
            lock.lock();
            return false;
        }

        other.join();
        return result;
    }
}

TEST (DvMutex, IsReentrantAndFreeAfterMatchingUnlocks)
{
    DvMutex mutex;
    mutex.lock();
    // A second lock from the same thread must not deadlock; it raises the hold count, so two
    // unlocks are needed before another thread can enter.
    mutex.lock();
    mutex.unlock();
    mutex.unlock();

    EXPECT_TRUE (otherThreadCanTake (mutex));
}

TEST (DvMutex, ExcludesOtherThreadsWhileHeld)
{
    DvMutex mutex;
    mutex.lock();
    mutex.lock();
    mutex.unlock();   // still held once

    std::atomic<bool> entered { false };
    std::thread other ([&] { mutex.lock(); entered = true; mutex.unlock(); });

    // Fifty milliseconds give the other thread time to reach the lock and block; had it got in,
    // entered would already be true.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (entered);

    mutex.unlock();
    other.join();
    EXPECT_TRUE (entered);
}

TEST (DvMutex, GuardsACounterAcrossThreads)
{
    DvMutex mutex;
    // A plain long, not atomic: only the mutex keeps the two threads' increments from being lost,
    // so a total of 400000 shows mutual exclusion.
    long counter = 0;
    constexpr int perThread = 200000;

    auto work = [&]
    {
        for (int i = 0; i < perThread; ++i)
        {
            mutex.lock();
            ++counter;
            mutex.unlock();
        }
    };

    std::thread a (work), b (work);
    a.join();
    b.join();

    EXPECT_EQ (counter, 2L * perThread);
}

TEST (DvMutexCriticalSection, LocksThroughItsMutex)
{
    DvMutexCriticalSection section;
    section.lock();

    std::atomic<bool> entered { false };
    std::thread other ([&] { section.lock(); entered = true; section.unlock(); });

    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (entered);

    section.unlock();
    other.join();
    EXPECT_TRUE (entered);
}

TEST (DvMutexCriticalSection, CanBeBuiltAndDestroyedRepeatedly)
{
    for (int i = 0; i < 1000; ++i)
    {
        DvMutexCriticalSection section;
        section.lock();
        section.unlock();
        DvCriticalSection holder;
    }
}

TEST (DvMutex_Internal_Juce, HoldsACriticalSection)
{
    DvMutex_Internal_Juce internal;
    EXPECT_TRUE (internal.hasSection());

    internal.lock();
    internal.lock();
    internal.unlock();
    internal.unlock();
    EXPECT_TRUE (otherThreadCanTake (internal));
}

TEST (DvMutex_Internal_Juce, WithoutSectionLockAndUnlockDoNothing)
{
    // With no critical section there is nothing to take, so every lock and unlock below returns at
    // once, balanced or not.
    DvMutex_Internal_Juce internal { DvMutex_Internal_Juce::WithoutSection() };
    EXPECT_FALSE (internal.hasSection());

    internal.unlock();   // unbalanced: still harmless
    internal.lock();
    internal.lock();
    internal.unlock();
}

TEST (DvMutex, FactoryMakesAJuceLock)
{
    std::unique_ptr<DvMutex_Internal> internal (dvCreateMutexInternal());
    ASSERT_NE (internal, nullptr);

    // The cast checks the factory's concrete type; null here would mean some other
    // DvMutex_Internal was made.
    auto* juceLock = dynamic_cast<DvMutex_Internal_Juce*> (internal.get());
    ASSERT_NE (juceLock, nullptr);
    EXPECT_TRUE (juceLock->hasSection());
}
