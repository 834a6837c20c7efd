#pragma once

#include <memory>

namespace juce { class CriticalSection; }

//==============================================================================
/**
    The platform lock behind a DvMutex: an abstract interface whose one
    implementation, DvMutex_Internal_Juce, holds a JUCE critical section.
*/
class DvMutex_Internal
{
public:
    virtual ~DvMutex_Internal() = default;

    /** Takes the lock (re-entrant for the thread that holds it). */
    virtual void lock() = 0;

    /** Releases one level of the lock. */
    virtual void unlock() = 0;
};

//==============================================================================
/**
    A DvMutex_Internal that keeps a juce::CriticalSection on the heap.

    When the critical section can't be made, lock and unlock do nothing. No
    exception ever leaves this class.
*/
class DvMutex_Internal_Juce  : public DvMutex_Internal
{
public:
    /** Creates the critical section; a failure leaves the lock without one. */
    DvMutex_Internal_Juce();

    /** Tag for building a lock whose critical section could not be made. */
    struct WithoutSection {};

    /** Builds a lock without a critical section, as a failed creation leaves it. */
    explicit DvMutex_Internal_Juce (WithoutSection) noexcept;

    /** Gives the critical section back. */
    ~DvMutex_Internal_Juce() override;

    /** Enters the critical section, if there is one. */
    void lock() override;

    /** Leaves the critical section, if there is one. */
    void unlock() override;

    /** True when a critical section is held. */
    bool hasSection() const noexcept;

private:
    std::unique_ptr<juce::CriticalSection> section;

    DvMutex_Internal_Juce (const DvMutex_Internal_Juce&) = delete;
    DvMutex_Internal_Juce& operator= (const DvMutex_Internal_Juce&) = delete;
};

/** Makes the platform lock for a DvMutex; null when it can't be allocated. */
DvMutex_Internal* dvCreateMutexInternal();

//==============================================================================
/**
    The runtime's re-entrant lock. It owns a platform lock made by
    dvCreateMutexInternal; without one, locking does nothing.
*/
class DvMutex
{
public:
    /** Creates the platform lock at once. */
    DvMutex();

    /** Deletes the platform lock. It must not be held by any thread. */
    virtual ~DvMutex();

    /** Takes the lock; the holding thread may take it again. */
    void lock();

    /** Releases one level of the lock. */
    void unlock();

private:
    std::unique_ptr<DvMutex_Internal> internal;

    DvMutex (const DvMutex&) = delete;
    DvMutex& operator= (const DvMutex&) = delete;
};

//==============================================================================
/** The lock of the runtime's element lists: a DvMutex with lock and unlock. */
class DvMutexCriticalSection
{
public:
    DvMutexCriticalSection() = default;
    virtual ~DvMutexCriticalSection() = default;

    /** Takes the embedded mutex. */
    void lock()      { mutex.lock(); }

    /** Releases the embedded mutex. */
    void unlock()    { mutex.unlock(); }

private:
    DvMutex mutex;
};

//==============================================================================
/** Holds a DvMutex and offers no locking operation of its own. */
class DvCriticalSection
{
public:
    DvCriticalSection() = default;
    virtual ~DvCriticalSection() = default;

private:
    DvMutex mutex;
};
