/*
 * Keeps owned events in a singly linked chain sorted by time stamp, with first and last pointers
 * and a count that change only while the list's mutex is held through ScopedMutex. addEvent links
 * each event in by time, and takeDueEvents cuts off the due front of the chain and hands it to the
 * caller. clear, also called by the destructor, deletes whatever remains through deleteEvents.
 */
#include "DvMidiEventList.h"

namespace
{
    /** Holds a DvMutex for the lifetime of a scope. */
    class ScopedMutex
    {
    public:
        // Locks in the constructor and unlocks in the destructor, so every early return in the
        // methods below still releases the list's mutex.
        explicit ScopedMutex (DvMutex& m) : mutex (m)   { mutex.lock(); }
        ~ScopedMutex()                                  { mutex.unlock(); }

    private:
        DvMutex& mutex;
    };
}

//==============================================================================
DvMidiEventList::DvMidiEventList() = default;

DvMidiEventList::~DvMidiEventList()
{
    clear();
}

void DvMidiEventList::clear()
{
    const ScopedMutex sl (mutex);

    deleteEvents (firstEvent);
    firstEvent = nullptr;
    lastEvent = nullptr;
    count = 0;
}

void DvMidiEventList::deleteEvents (dv_midi_event* first)
{
    while (first != nullptr)
    {
        // The link is read first because delete frees the event that holds it.
        auto* next = first->next;
        delete first;
        first = next;
    }
}

dv_midi_event* DvMidiEventList::addEvent (int64_t time, dv_midi_event* event)
{
    if (event == nullptr)
        return nullptr;

    const ScopedMutex sl (mutex);

    event->timeStamp = time;
    // The link is reset here, so whatever the caller left in next is dropped before linking.
    event->next = nullptr;
    ++count;

    if (firstEvent == nullptr)
    {
        firstEvent = lastEvent = event;
        return event;
    }

    // Fast path: a time equal to or after the last stamp appends in constant time and keeps
    // same-time events in arrival order.
    if (time >= lastEvent->timeStamp)
    {
        lastEvent->next = event;
        lastEvent = event;
        return event;
    }

    // Some event is later than this one (at least the last): insert before the first such.
    dv_midi_event* previous = nullptr;
    auto* current = firstEvent;

    // Stops at the first strictly later stamp. Example: with stamps 10, 20, 20, 30 and time 20 the
    // event goes between the second 20 and 30; lastEvent stays put because a later event follows.
    while (current != nullptr && current->timeStamp <= time)
    {
        previous = current;
        current = current->next;
    }

    event->next = current;

    if (previous == nullptr)
        firstEvent = event;
    else
        previous->next = event;

    return event;
}

int32_t DvMidiEventList::getCount() const
{
    const ScopedMutex sl (mutex);
    return count;
}

dv_midi_event* DvMidiEventList::takeDueEvents (int64_t time)
{
    const ScopedMutex sl (mutex);

    if (firstEvent == nullptr)
        return nullptr;

    // Time -1 detaches the whole chain whatever its stamps.
    if (time == -1)
    {
        auto* all = firstEvent;
        firstEvent = lastEvent = nullptr;
        count = 0;
        return all;
    }

    if (firstEvent->timeStamp > time)
        return nullptr;

    auto* run = firstEvent;
    auto* lastTaken = firstEvent;
    int32_t taken = 1;

    // Example: with stamps 5, 8, 12 and time 8 the caller gets the chain 5, 8, and the list keeps
    // 12 with count 1.
    while (lastTaken->next != nullptr && lastTaken->next->timeStamp <= time)
    {
        lastTaken = lastTaken->next;
        ++taken;
    }

    firstEvent = lastTaken->next;
    lastTaken->next = nullptr;

    if (firstEvent == nullptr)
    {
        lastEvent = nullptr;
        count = 0;
    }
    else
    {
        count -= taken;
    }

    return run;
}
