#include "outside/InstanceHandOver.h"
#include "common/Fnv1a.h"

#include "DvString.h"
#include "DvStringJuce.h"

#if JUCE_LINUX
 #include <sys/socket.h>
 #include <sys/stat.h>
 #include <sys/time.h>
 #include <sys/un.h>
 #include <unistd.h>
 #include <algorithm>
 #include <cerrno>
 #include <cstring>
#endif

//==============================================================================
int InstanceHandOver::timeLeftMs (juce::uint32 startedAt, juce::uint32 now, int limitMs) noexcept
{
    const auto elapsed = now - startedAt;
    return limitMs > 0 && elapsed < (juce::uint32) limitMs ? limitMs - (int) elapsed : 0;
}

juce::String InstanceHandOver::Address::describe() const
{
    return file.isNotEmpty() ? file : "@" + juce::String (abstractName);
}

#if JUCE_LINUX
namespace
{
    /** The socket address of an Address; 0 when it has none. */
    socklen_t makeSocketAddress (const InstanceHandOver::Address& where, sockaddr_un& address)
    {
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;

        if (where.file.isNotEmpty())
        {
            const auto length = where.file.getNumBytesAsUTF8();

            if (length == 0 || length >= sizeof (address.sun_path))
                return 0;

            std::memcpy (address.sun_path, where.file.toRawUTF8(), length);
            return (socklen_t) (offsetof (sockaddr_un, sun_path) + length + 1);
        }

        // In the abstract namespace: no file to clean up, gone with the process.
        const auto length = where.abstractName.size();

        if (length == 0 || length >= sizeof (address.sun_path))
            return 0;

        std::memcpy (address.sun_path + 1, where.abstractName.data(), length);
        return (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + length);
    }

    juce::String errorText (int error)
    {
        return juce::String::fromUTF8 (std::strerror (error));
    }

    void setTimeouts (int fd, int milliseconds)
    {
        timeval tv { milliseconds / 1000, (milliseconds % 1000) * 1000 };
        ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
        ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof (tv));
    }

    /** True when the process at the other end of a connected local socket runs as this user. */
    bool peerIsThisUser (int fd)
    {
        ucred peer {};
        socklen_t peerLength = sizeof (peer);

        return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0
            && peerLength == sizeof (peer)
            && peer.uid == ::geteuid();
    }
}

//==============================================================================
/** The listening socket and the connections being read, shared with the event loop's
    callbacks, which hold it only weakly: a callback that comes after the end does nothing. */
struct InstanceHandOver::Listener  : public std::enable_shared_from_this<Listener>
{
    struct Connection
    {
        int fd = -1;
        int id = 0;
        juce::uint32 openedAt = 0;
        juce::MemoryBlock text;
    };

    explicit Listener (Receiver r) : receiver (std::move (r)) {}

    ~Listener()
    {
        while (! connections.empty())
            drop (0);

        if (listenSocket >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (listenSocket);
            ::close (listenSocket);
            removeOwnSocketFile();
        }
    }

    void start (const InstanceHandOver::Address& where)
    {
        address = where;
        sockaddr_un socketAddress;
        const auto length = makeSocketAddress (address, socketAddress);

        if (length == 0)
        {
            problem = "there is no private folder to listen in";
            return;
        }

        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

        if (fd < 0)
        {
            problem = "no socket: " + errorText (errno);
            return;
        }

        if (address.file.isNotEmpty())
            removeStaleSocketFile();

        if (::bind (fd, reinterpret_cast<sockaddr*> (&socketAddress), length) != 0 || ::listen (fd, 8) != 0)
        {
            const auto error = errno;
            problem = address.describe() + ": " + errorText (error);
            ::close (fd);
            return;
        }

        if (address.file.isNotEmpty())
        {
            struct stat info {};

            if (::lstat (address.file.toRawUTF8(), &info) == 0)
            {
                boundDevice = info.st_dev;
                boundInode = info.st_ino;
                ownsFile = true;
            }
        }

        listenSocket = fd;
        std::weak_ptr<Listener> weak = shared_from_this();

        juce::LinuxEventLoop::registerFdCallback (listenSocket, [weak] (int)
        {
            if (auto self = weak.lock())
                self->acceptConnections();
        });
    }

    /** A socket file that nobody answers on was left by an instance that ended without
        removing it: it goes. Anything else at that path stays, and binding then fails. */
    void removeStaleSocketFile()
    {
        struct stat info {};

        if (::lstat (address.file.toRawUTF8(), &info) != 0 || ! S_ISSOCK (info.st_mode))
            return;

        sockaddr_un socketAddress;
        const auto length = makeSocketAddress (address, socketAddress);
        const int probe = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

        if (probe < 0)
            return;

        // Non-blocking: a listener answers at once, or its queue is full (it is alive).
        const bool stale = ::connect (probe, reinterpret_cast<sockaddr*> (&socketAddress), length) != 0
                            && errno == ECONNREFUSED;
        ::close (probe);

        if (stale)
            ::unlink (address.file.toRawUTF8());
    }

    /** Removes the socket file this listener made, unless something else has taken its place. */
    void removeOwnSocketFile()
    {
        struct stat info {};

        if (ownsFile && ::lstat (address.file.toRawUTF8(), &info) == 0
             && S_ISSOCK (info.st_mode) && info.st_dev == boundDevice && info.st_ino == boundInode)
            ::unlink (address.file.toRawUTF8());

        ownsFile = false;
    }

    void acceptConnections()
    {
        for (;;)
        {
            const int fd = ::accept4 (listenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);

            if (fd < 0)
            {
                if (errno == EINTR)
                    continue;

                return;
            }

            // Only a start by the same user may hand over a path: the abstract socket
            // namespace has no permissions of its own, and a socket file's folder may
            // have been opened to others since.
            if (! peerIsThisUser (fd))
            {
                ::close (fd);
                continue;
            }

            dropStaleConnections();

            Connection connection;
            connection.fd = fd;
            connection.id = ++lastId;
            connection.openedAt = juce::Time::getMillisecondCounter();
            connections.push_back (std::move (connection));

            std::weak_ptr<Listener> weak = shared_from_this();
            const int id = lastId;

            juce::LinuxEventLoop::registerFdCallback (fd, [weak, id] (int)
            {
                if (auto self = weak.lock())
                    self->readConnection (id);
            });
        }
    }

    /** Drops connections that took too long, and the oldest ones beyond the limit. */
    void dropStaleConnections()
    {
        const auto now = juce::Time::getMillisecondCounter();

        for (size_t i = connections.size(); i-- > 0;)
            if (now - connections[i].openedAt > (juce::uint32) connectionTimeLimitMs)
                drop (i);

        while (connections.size() >= (size_t) largestConnectionCount)
            drop (0);
    }

    /** Reads what a connection has sent so far, without waiting for more. */
    void readConnection (int id)
    {
        const auto found = std::find_if (connections.begin(), connections.end(),
                                         [id] (const Connection& c) { return c.id == id; });

        if (found == connections.end())
            return;

        const auto index = (size_t) std::distance (connections.begin(), found);
        auto& connection = connections[index];
        char buffer[4096];

        for (;;)
        {
            const auto got = ::recv (connection.fd, buffer, sizeof (buffer), MSG_DONTWAIT);

            if (got < 0)
            {
                if (errno == EINTR)
                    continue;

                // Nothing more yet: the rest comes with a later callback. Any other
                // error drops the connection and what it sent.
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    drop (index);

                return;
            }

            if (got == 0)
                break;

            connection.text.append (buffer, (size_t) got);

            if (connection.text.getSize() >= (size_t) largestText)
            {
                connection.text.setSize ((size_t) largestText);
                break;
            }
        }

        // The sender closed (or sent all that is taken): the text is complete.
        auto text = std::move (connection.text);
        drop (index);

        if (text.getSize() > 0)
            deliver (text);
    }

    void drop (size_t index)
    {
        const int fd = connections[index].fd;
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
        connections.erase (connections.begin() + (std::ptrdiff_t) index);
    }

    /** Passes a text on through a posted message, so that whatever the receiver does
        (a modal box, say) runs outside the event loop's file callbacks. */
    void deliver (const juce::MemoryBlock& bytes)
    {
        const auto text = dvStringToJuceString (DvString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()));
        std::weak_ptr<Listener> weak = shared_from_this();

        juce::MessageManager::callAsync ([weak, text]
        {
            if (auto self = weak.lock())
                if (self->receiver != nullptr)
                    self->receiver (text);
        });
    }

    int listenSocket = -1;
    InstanceHandOver::Address address;
    juce::String problem;
    bool ownsFile = false;
    dev_t boundDevice = 0;
    ino_t boundInode = 0;
    Receiver receiver;
    std::vector<Connection> connections;
    int lastId = 0;
};

//==============================================================================
InstanceHandOver::InstanceHandOver (const juce::File& lockFolder, const juce::String& name, Receiver receiverToUse)
    : listener (std::make_shared<Listener> (std::move (receiverToUse)))
{
    listener->start (getAddress (lockFolder, name));
}

InstanceHandOver::~InstanceHandOver() = default;

bool InstanceHandOver::isListening() const noexcept
{
    return listener->listenSocket >= 0;
}

const InstanceHandOver::Address& InstanceHandOver::getAddress() const noexcept
{
    return listener->address;
}

juce::String InstanceHandOver::getProblem() const
{
    return isListening() ? juce::String() : listener->problem;
}

InstanceHandOver::Address InstanceHandOver::getAddress (const juce::File& lockFolder, const juce::String& name)
{
    Address address;
    const auto folderPath = lockFolder.getFullPathName();
    struct stat info {};

    if (name.isEmpty() || name.containsChar ('/') || ! folderPath.startsWithChar ('/')
         || ::stat (folderPath.toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return address;

    const auto file = lockFolder.getChildFile (name + ".hand-over").getFullPathName();

    if ((int) file.getNumBytesAsUTF8() <= longestSocketPath)
    {
        address.file = file;
        return address;
    }

    // Too long for a socket address. The folder's identity goes into the name with its
    // path, so that two folders of one path in two mount namespaces stay apart.
    auto hash = Fnv1a::hashBytes (folderPath.toRawUTF8(), folderPath.getNumBytesAsUTF8());
    const juce::uint64 identity[] = { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino };
    hash = Fnv1a::hashBytes (identity, sizeof (identity), hash);

    address.abstractName = ("sennic-hand-over-" + name + "-" + juce::String ((juce::int64) ::geteuid())
                              + "-" + juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16)).toStdString();
    return address;
}

bool InstanceHandOver::send (const juce::File& lockFolder, const juce::String& name, const juce::String& text)
{
    sockaddr_un address;
    const auto length = makeSocketAddress (getAddress (lockFolder, name), address);

    if (length == 0)
        return false;

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return false;

    // One bound for the whole of it: connecting and every write share the time left.
    const auto startedAt = juce::Time::getMillisecondCounter();
    const auto timeLeft = [startedAt]
    {
        return timeLeftMs (startedAt, juce::Time::getMillisecondCounter(), sendTimeLimitMs);
    };

    setTimeouts (fd, sendTimeLimitMs);
    bool sent = false;

    // The text goes only to a listener of this user.
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), length) == 0 && peerIsThisUser (fd))
    {
        const auto utf8 = text.toStdString();
        size_t done = 0;

        while (done < utf8.size())
        {
            const auto left = timeLeft();

            if (left <= 0)
                break;

            setTimeouts (fd, left);
            const auto put = ::send (fd, utf8.data() + done, utf8.size() - done, MSG_NOSIGNAL);

            if (put <= 0)
                break;

            done += (size_t) put;
        }

        sent = done == utf8.size();
    }

    ::close (fd);
    return sent;
}

#else

struct InstanceHandOver::Listener
{
    Address address;
};

InstanceHandOver::InstanceHandOver (const juce::File&, const juce::String&, Receiver)
    : listener (std::make_shared<Listener>())
{
}

InstanceHandOver::~InstanceHandOver() = default;

bool InstanceHandOver::isListening() const noexcept                                         { return false; }
const InstanceHandOver::Address& InstanceHandOver::getAddress() const noexcept              { return listener->address; }
juce::String InstanceHandOver::getProblem() const                                           { return "JUCE hands over on this system"; }
InstanceHandOver::Address InstanceHandOver::getAddress (const juce::File&, const juce::String&)  { return {}; }
bool InstanceHandOver::send (const juce::File&, const juce::String&, const juce::String&)  { return false; }

#endif
