#include "InstanceHandOver.h"

#include "DvString.h"
#include "DvStringJuce.h"

#if JUCE_LINUX
 #include <sys/socket.h>
 #include <sys/time.h>
 #include <sys/un.h>
 #include <unistd.h>
 #include <algorithm>
 #include <cerrno>
 #include <cstring>
#endif

#if JUCE_LINUX
namespace
{
    /** An address in the abstract socket namespace: no file to clean up, gone with the process. */
    socklen_t makeAddress (const std::string& socketName, sockaddr_un& address)
    {
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;

        const auto length = std::min (socketName.size(), sizeof (address.sun_path) - 1);
        std::memcpy (address.sun_path + 1, socketName.data(), length);

        return (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + length);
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
        }
    }

    void start (const juce::String& name)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

        if (fd < 0)
            return;

        sockaddr_un address;
        const auto length = makeAddress (getSocketName (name), address);

        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), length) != 0 || ::listen (fd, 8) != 0)
        {
            ::close (fd);
            return;
        }

        listenSocket = fd;
        std::weak_ptr<Listener> weak = shared_from_this();

        juce::LinuxEventLoop::registerFdCallback (listenSocket, [weak] (int)
        {
            if (auto self = weak.lock())
                self->acceptConnections();
        });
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
            // namespace has no permissions of its own.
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
    Receiver receiver;
    std::vector<Connection> connections;
    int lastId = 0;
};

//==============================================================================
InstanceHandOver::InstanceHandOver (const juce::String& name, Receiver receiverToUse)
    : listener (std::make_shared<Listener> (std::move (receiverToUse)))
{
    listener->start (name);
}

InstanceHandOver::~InstanceHandOver() = default;

bool InstanceHandOver::isListening() const noexcept
{
    return listener->listenSocket >= 0;
}

std::string InstanceHandOver::getSocketName (const juce::String& name)
{
    return ("sennic-hand-over-" + name + "-" + juce::String ((juce::int64) ::geteuid())).toStdString();
}

bool InstanceHandOver::send (const juce::String& name, const juce::String& text)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return false;

    setTimeouts (fd, 2000);

    sockaddr_un address;
    const auto length = makeAddress (getSocketName (name), address);
    bool sent = false;

    // Anyone can listen under any name: the text goes only to a listener of this user.
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), length) == 0 && peerIsThisUser (fd))
    {
        const auto utf8 = text.toStdString();
        size_t done = 0;

        while (done < utf8.size())
        {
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

struct InstanceHandOver::Listener {};

InstanceHandOver::InstanceHandOver (const juce::String&, Receiver) {}
InstanceHandOver::~InstanceHandOver() = default;

bool InstanceHandOver::isListening() const noexcept                     { return false; }
bool InstanceHandOver::send (const juce::String&, const juce::String&)  { return false; }
std::string InstanceHandOver::getSocketName (const juce::String& name)  { return ("sennic-hand-over-" + name).toStdString(); }

#endif
