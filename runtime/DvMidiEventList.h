#pragma once

#include "DvMutex.h"

#include <cstdint>

//==============================================================================
/**
    One timed event of a DvMidiEventList. The list relies on its time stamp and
    its link to the next event; it deletes events through the virtual destructor.
*/
class dv_midi_event
{
public:
    dv_midi_event() = default;
    virtual ~dv_midi_event() = default;

    /** When the event is due. */
    int64_t timeStamp = 0;

    /** The next event of the chain, or null. */
    dv_midi_event* next = nullptr;
};

//==============================================================================
/**
    A mutex-guarded, time-ordered chain of events. The list owns the events
    that it holds.
*/
class DvMidiEventList
{
public:
    /** An empty list. */
    DvMidiEventList();

    /** Deletes every event still held. */
    virtual ~DvMidiEventList();

    /** Deletes every event held and leaves the list empty. */
    void clear();

    /** Deletes every event of a chain, reading each link before the event goes. */
    static void deleteEvents (dv_midi_event* first);

    /** Links the event in by time (after any events of the same time) and returns it.
        The event's next link must be null; its time stamp becomes the given time.
        The list owns the event from now on.
    */
    dv_midi_event* addEvent (int64_t time, dv_midi_event* event);

    /** Detaches and returns the leading run of events not later than the time
        (every event for -1), or null when none is due. The caller owns the chain.
    */
    dv_midi_event* takeDueEvents (int64_t time);

    /** The number of events held, read under the list's lock: while another thread
        adds, takes or clears, the answer is the count before or after that change. */
    int32_t getCount() const;

private:
    mutable DvMutex mutex;
    int32_t count = 0;
    dv_midi_event* firstEvent = nullptr;
    dv_midi_event* lastEvent = nullptr;

    DvMidiEventList (const DvMidiEventList&) = delete;
    DvMidiEventList& operator= (const DvMidiEventList&) = delete;
};
