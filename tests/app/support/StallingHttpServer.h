/*
 * Runs a test HTTP server on a loopback port the kernel picks. One background thread polls the
 * listener and every client at least every 100 ms and gathers each client's bytes until a blank
 * line ends the headers. That request is counted; when trickling, it is answered with headers
 * promising 65536 bytes, then 20 more bytes every 100 ms. Only that thread touches the sockets and
 * the client list, while other threads read just the atomic counters. A closed client keeps its
 * slot as -1, so the per-client vectors stay in step.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

//==============================================================================
/**
    A server on 127.0.0.1 that takes requests and does not answer them as a server
    should: it stays silent, or sends a version file a few bytes at a time, just fast
    enough to keep a connection alive. It holds every connection until it goes.
*/
class StallingHttpServer
{
public:
    enum class Behaviour
    {
        silent,     ///< reads the request and never answers
        trickling   ///< answers 20 bytes every 0.1 s of a long version file
    };

    explicit StallingHttpServer (Behaviour b)
        : behaviour (b)
    {
        // Without this, a send to a client that has hung up would raise SIGPIPE and end the whole
        // test process.
        std::signal (SIGPIPE, SIG_IGN);

        // The zeroed address has port 0, so bind takes any free port and getsockname reads it
        // back; if any step fails, port stays 0.
        listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
             && ::listen (listener, 8) == 0
             && ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            port = ntohs (address.sin_port);

        // Started last, because run reads listener from the first turn.
        thread = std::thread ([this] { run(); });
    }

    ~StallingHttpServer()
    {
        // run looks at stopping once per turn, and poll waits at most 100 ms, so join returns
        // within about that.
        stopping = true;
        thread.join();

        for (auto fd : clients)
            ::close (fd);

        ::close (listener);
    }

    /** An address on this server. */
    juce::String url (const juce::String& path) const
    {
        return "http://127.0.0.1:" + juce::String (port) + path;
    }

    /** How many requests have come in. */
    int getRequestCount() const     { return requests; }

    /** True while a client keeps its connection open. */
    bool isHoldingAConnection() const   { return openConnections > 0; }

private:
    void run()
    {
        std::vector<juce::MemoryBlock> received;
        std::vector<bool> answering;

        while (! stopping)
        {
            std::vector<pollfd> fds { { listener, POLLIN, 0 } };

            // A closed slot adds a pollfd with fd -1, which poll skips; this keeps fds[i + 1]
            // matched to clients[i].
            for (auto fd : clients)
                fds.push_back ({ fd, POLLIN, 0 });

            ::poll (fds.data(), (nfds_t) fds.size(), 100);

            if ((fds[0].revents & POLLIN) != 0)
            {
                const int client = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

                if (client >= 0)
                {
                    clients.push_back (client);
                    received.emplace_back();
                    answering.push_back (false);
                }
            }

            int open = 0;

            for (size_t i = 0; i < clients.size(); ++i)
            {
                if (clients[i] < 0)
                    continue;

                // A client accepted in this turn has no pollfd yet, so the bounds check skips
                // reading it until the next turn.
                if (i + 1 < fds.size() && (fds[i + 1].revents & (POLLIN | POLLHUP)) != 0)
                {
                    char buffer[2048];
                    const auto got = ::recv (clients[i], buffer, sizeof (buffer), MSG_DONTWAIT);

                    // EAGAIN only means nothing was waiting; end of stream or any other error
                    // closes the client.
                    if (got == 0 || (got < 0 && errno != EAGAIN))
                    {
                        ::close (clients[i]);
                        clients[i] = -1;
                        continue;
                    }

                    if (got > 0)
                    {
                        received[i].append (buffer, (size_t) got);

                        // answering[i] makes each connection count and answer one request at most,
                        // so later bytes are gathered but ignored.
                        if (! answering[i] && received[i].toString().contains ("\r\n\r\n"))
                        {
                            answering[i] = true;
                            ++requests;

                            if (behaviour == Behaviour::trickling)
                                sendText (clients[i], "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                                      "Content-Length: 65536\r\nConnection: close\r\n\r\n1.1.8");
                        }
                    }
                }

                if (answering[i] && behaviour == Behaviour::trickling)
                {
                    const auto now = juce::Time::getMillisecondCounter();

                    // At 20 bytes per 100 ms, the 65531 bytes still owed would take about 328 s,
                    // longer than any test waits.
                    if (now - lastTrickle >= 100)
                    {
                        lastTrickle = now;
                        sendText (clients[i], "xxxxxxxxxxxxxxxxxxxx");
                    }
                }

                // Counts every client not closed, including one that has not sent a full request.
                ++open;
            }

            openConnections = open;
        }
    }

    static void sendText (int fd, const char* text)
    {
        ::send (fd, text, std::strlen (text), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    const Behaviour behaviour;
    int listener = -1;
    int port = 0;
    std::vector<int> clients;
    // One timer serves every connection, not one per client.
    juce::uint32 lastTrickle = 0;
    std::atomic<int> requests { 0 };
    std::atomic<int> openConnections { 0 };
    std::atomic<bool> stopping { false };
    std::thread thread;
};
