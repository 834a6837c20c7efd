#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>

//==============================================================================
/**
    Hands the command line of a second start to the running instance where JUCE
    cannot: JUCE's own hand-over (MessageManager::broadcastMessage) does nothing on
    Linux.

    The instance that holds the single-instance lock (InstanceLock) listens beside it:
    on a local socket in the lock's folder, so that a second start reaches only the
    program whose lock it found, never one of the same user that runs with another
    runtime folder (another session, another display). A second start of the same
    user connects there, makes sure that the listener belongs to its own user, writes
    its text and goes; the listener takes texts from its own user only.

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

    //==============================================================================
    /** Where the holder of the lock in a folder listens.

        A socket file "<name>.hand-over" in the lock's folder, when its path fits in a
        socket address (107 bytes). A longer path cannot be bound: then a name in the
        abstract socket namespace, "sennic-hand-over-<name>-<user id>-<hash>", the hash
        made of the folder's path and its device and inode numbers. The abstract
        namespace has no permissions: anyone may take that name first, and only the
        check of the other end's user keeps texts among the user's own starts.
    */
    struct Address
    {
        /** The socket file's full path, or empty. */
        juce::String file;

        /** The abstract name (without its leading zero byte), or empty. */
        std::string abstractName;

        /** False when the folder could not be looked at: nobody listens or sends. */
        bool isValid() const noexcept     { return file.isNotEmpty() || ! abstractName.empty(); }

        /** The file's path, or "@" and the abstract name, for the event log. */
        juce::String describe() const;
    };

    /** The address for the lock of a name in a folder. */
    static Address getAddress (const juce::File& lockFolder, const juce::String& name);

    /** The longest path of a socket file that fits in a socket address, in bytes. */
    static constexpr int longestSocketPath = 107;

    //==============================================================================
    /** Starts listening at the address of a lock's folder and name (the caller holds
        that lock); texts arrive on the message thread. A socket file left there by an
        instance that ended without removing it is replaced; one that answers is not. */
    InstanceHandOver (const juce::File& lockFolder, const juce::String& name, Receiver receiver);

    /** Stops listening and removes the socket file; connections still open are dropped. */
    ~InstanceHandOver();

    /** True when the listener is set up. */
    bool isListening() const noexcept;

    /** Where it listens, or would have listened. */
    const Address& getAddress() const noexcept;

    /** Why it does not listen (empty while it does). */
    juce::String getProblem() const;

    /** Sends a text to the instance listening at the address of a lock's folder and
        name. False when none answered within 2 s, or when the listener belongs to
        another user: then not a byte is written. */
    static bool send (const juce::File& lockFolder, const juce::String& name, const juce::String& text);

    /** The longest text that is passed on; longer ones are cut. */
    static constexpr int largestText = 64 * 1024;

    /** The most connections read at once; a further one drops the oldest. */
    static constexpr int largestConnectionCount = 8;

    /** How long a connection may take to send its text before it is dropped, in milliseconds. */
    static constexpr int connectionTimeLimitMs = 10000;

    /** How long a second start may take to reach the listener and write its text, in milliseconds. */
    static constexpr int sendTimeLimitMs = 2000;

    /** The milliseconds left of a time limit that began at one reading of
        juce::Time::getMillisecondCounter(), at a later reading now; 0 once it has passed.
        Only the difference of the two readings counts, so the counter wrapping round to
        0 in between (every 49.7 days) changes nothing. */
    static int timeLeftMs (juce::uint32 startedAt, juce::uint32 now, int limitMs) noexcept;

private:
    struct Listener;
    std::shared_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (InstanceHandOver)
};
