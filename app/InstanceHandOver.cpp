#include "InstanceHandOver.h"

#include "DvString.h"
#include "DvStringJuce.h"

#if JUCE_LINUX
 #include <sys/socket.h>
 #include <sys/time.h>
 #include <sys/un.h>
 #include <unistd.h>
 #include <cstring>
#endif

#if JUCE_LINUX
namespace
{
    /** An address in the abstract socket namespace: no file to clean up, gone with the process. */
    socklen_t makeAddress (const juce::String& name, sockaddr_un& address)
    {
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;

        const auto utf8 = ("sennic-hand-over-" + name).toStdString();
        const auto length = std::min (utf8.size(), sizeof (address.sun_path) - 1);
        std::memcpy (address.sun_path + 1, utf8.data(), length);

        return (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + length);
    }

    void setTimeouts (int fd, int milliseconds)
    {
        timeval tv { milliseconds / 1000, (milliseconds % 1000) * 1000 };
        ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
        ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof (tv));
    }
}

InstanceHandOver::InstanceHandOver (const juce::String& name, Receiver receiverToUse)
    : receiver (std::move (receiverToUse))
{
    listenSocket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listenSocket < 0)
        return;

    sockaddr_un address;
    const auto length = makeAddress (name, address);

    if (::bind (listenSocket, reinterpret_cast<sockaddr*> (&address), length) != 0
         || ::listen (listenSocket, 8) != 0)
    {
        ::close (listenSocket);
        listenSocket = -1;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (listenSocket, [this] (int) { acceptConnection(); });
}

InstanceHandOver::~InstanceHandOver()
{
    if (listenSocket >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (listenSocket);
        ::close (listenSocket);
    }
}

bool InstanceHandOver::isListening() const noexcept
{
    return listenSocket >= 0;
}

void InstanceHandOver::acceptConnection()
{
    const int connection = ::accept4 (listenSocket, nullptr, nullptr, SOCK_CLOEXEC);

    if (connection < 0)
        return;

    // Only a start by the same user may hand over a path: the abstract socket
    // namespace has no permissions of its own.
    ucred peer {};
    socklen_t peerLength = sizeof (peer);

    if (::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0
         || peer.uid != ::getuid())
    {
        ::close (connection);
        return;
    }

    // A sender writes its text and closes; one that stalls is cut off after a second,
    // so the message thread is never held for long.
    setTimeouts (connection, 1000);

    juce::MemoryBlock text;
    char buffer[4096];

    for (;;)
    {
        const auto got = ::recv (connection, buffer, sizeof (buffer), 0);

        if (got <= 0)
            break;

        text.append (buffer, (size_t) got);

        if (text.getSize() >= (size_t) largestText)
        {
            text.setSize ((size_t) largestText);
            break;
        }
    }

    ::close (connection);

    if (receiver != nullptr && text.getSize() > 0)
        receiver (dvStringToJuceString (DvString (static_cast<const char*> (text.getData()), (int) text.getSize())));
}

bool InstanceHandOver::send (const juce::String& name, const juce::String& text)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return false;

    setTimeouts (fd, 2000);

    sockaddr_un address;
    const auto length = makeAddress (name, address);
    bool sent = false;

    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), length) == 0)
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

InstanceHandOver::InstanceHandOver (const juce::String&, Receiver receiverToUse)
    : receiver (std::move (receiverToUse))
{
}

InstanceHandOver::~InstanceHandOver() = default;

bool InstanceHandOver::isListening() const noexcept                     { return false; }
void InstanceHandOver::acceptConnection()                               {}
bool InstanceHandOver::send (const juce::String&, const juce::String&)  { return false; }

#endif
