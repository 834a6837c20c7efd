#pragma once

#include <juce_events/juce_events.h>

#include <functional>

//==============================================================================
/**
    Hands the command line of a second start to the running instance where JUCE
    cannot: JUCE's own hand-over (MessageManager::broadcastMessage) does nothing on
    Linux. The running instance listens on a local socket named after its
    single-instance lock; a second start connects, writes its text and goes.

    The listener runs on the message thread (through JUCE's event loop); no thread
    is started. On other platforms both halves do nothing, JUCE handing over itself.
*/
class InstanceHandOver
{
public:
    /** What the running instance does with a text it received. */
    using Receiver = std::function<void (const juce::String&)>;

    /** Starts listening under a name; texts arrive on the message thread. */
    InstanceHandOver (const juce::String& name, Receiver receiver);

    /** Stops listening. */
    ~InstanceHandOver();

    /** True when the listener is set up. */
    bool isListening() const noexcept;

    /** Sends a text to the instance listening under a name; false when none answered. */
    static bool send (const juce::String& name, const juce::String& text);

    /** The longest text that is passed on; longer ones are cut. */
    static constexpr int largestText = 64 * 1024;

private:
    void acceptConnection();

    int listenSocket = -1;
    Receiver receiver;

    JUCE_DECLARE_NON_COPYABLE (InstanceHandOver)
};
