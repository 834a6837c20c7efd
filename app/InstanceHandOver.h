#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

//==============================================================================
/**
    Hands the command line of a second start to the running instance where JUCE
    cannot: JUCE's own hand-over (MessageManager::broadcastMessage) does nothing on
    Linux. The running instance listens on a local socket whose name carries its name
    and its user id; a second start of the same user connects, makes sure that the
    listener belongs to its own user, writes its text and goes.

    The listener runs on the message thread (through JUCE's event loop) and never waits
    there: each connection's bytes are collected as they come, and a finished text is
    passed on through a posted message. No thread is started. On other platforms both
    halves do nothing, JUCE handing over itself.
*/
class InstanceHandOver
{
public:
    /** What the running instance does with a text it received. */
    using Receiver = std::function<void (const juce::String&)>;

    /** Starts listening under a name; texts arrive on the message thread. */
    InstanceHandOver (const juce::String& name, Receiver receiver);

    /** Stops listening; connections still open are dropped. */
    ~InstanceHandOver();

    /** True when the listener is set up. */
    bool isListening() const noexcept;

    /** Sends a text to the instance listening under a name. False when none answered,
        or when the listener belongs to another user: then not a byte is written. */
    static bool send (const juce::String& name, const juce::String& text);

    /** The socket's name in the abstract namespace for a name (without the leading zero
        byte): it carries this process's user id. */
    static std::string getSocketName (const juce::String& name);

    /** The longest text that is passed on; longer ones are cut. */
    static constexpr int largestText = 64 * 1024;

    /** The most connections read at once; a further one drops the oldest. */
    static constexpr int largestConnectionCount = 8;

    /** How long a connection may take to send its text before it is dropped, in milliseconds. */
    static constexpr int connectionTimeLimitMs = 10000;

private:
    struct Listener;
    std::shared_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (InstanceHandOver)
};
