#pragma once

//==============================================================================
/**
    Keeps input from waiting in Xlib's own queue on Linux.

    JUCE handles X events when the X connection has data to read. Any request that
    waits for the X server's answer (the tooltip's look at the pointer, a question
    about a window's state) reads whatever events have arrived meanwhile into Xlib's
    queue as well. When that happens outside JUCE's event handler, the connection has
    nothing left to read, and a key or click stays in the queue unhandled until the
    next event comes in: a Ctrl+S or a button click that seems to do nothing, then
    happens when the mouse next moves.

    While started, a timer on the message thread looks at Xlib's queue (without asking
    the server) and has JUCE handle whatever waits there. Elsewhere it does nothing.
*/
class QueuedInputDispatcher
{
public:
    /** Starts looking (message thread, once the windowing system is up). */
    static void start();

    /** Stops; call before JUCE shuts down. */
    static void stop();

    /** Hands every event waiting in Xlib's queue to JUCE now; the number there was. */
    static int dispatchQueued();

    /** How often the queue is looked at. */
    static constexpr int intervalMs = 10;

private:
    QueuedInputDispatcher() = delete;
};
