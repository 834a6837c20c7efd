#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

//==============================================================================
/**
    A tiny HTTP server on 127.0.0.1 for tests: it answers every GET with the body
    set last (status 200, or another status) and records the request lines. It runs
    on a thread of its own while it exists.
*/
class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        // A client that hangs up early must not end the test program.
        std::signal (SIGPIPE, SIG_IGN);
        listener.createListener (0, "127.0.0.1");
        thread = std::thread ([this] { run(); });
    }

    ~LocalHttpServer()
    {
        stopping = true;

        // A connection of its own wakes the waiting thread up.
        juce::StreamingSocket wake;
        wake.connect ("127.0.0.1", getPort(), 1000);
        wake.close();

        thread.join();
        listener.close();
    }

    /** The port it listens on. */
    int getPort() const             { return listener.getBoundPort(); }

    /** An address on this server. */
    juce::String url (const juce::String& path) const
    {
        return "http://127.0.0.1:" + juce::String (getPort()) + path;
    }

    /** What every following request gets. */
    void setResponse (const juce::MemoryBlock& body, int status = 200)
    {
        // replaceAll, not operator=: that copies from the data of an empty block, a null pointer.
        std::lock_guard<std::mutex> lock (mutex);
        responseBody.replaceAll (body.getData(), body.getSize());
        responseStatus = status;
    }

    void setResponse (const char* body, int status = 200)
    {
        setResponse (juce::MemoryBlock (body, std::strlen (body)), status);
    }

    /** The request lines ("GET /x HTTP/1.1") received so far. */
    juce::StringArray getRequests()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return requests;
    }

private:
    void run()
    {
        while (! stopping)
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr)
                continue;

            juce::MemoryBlock request;
            char buffer[2048];

            while (! request.toString().contains ("\r\n\r\n") && client->waitUntilReady (true, 2000) == 1)
            {
                auto got = client->read (buffer, sizeof (buffer), false);

                if (got <= 0)
                    break;

                request.append (buffer, (size_t) got);
            }

            juce::MemoryBlock body;
            int status;

            {
                std::lock_guard<std::mutex> lock (mutex);
                requests.add (request.toString().upToFirstOccurrenceOf ("\r\n", false, false));
                body.replaceAll (responseBody.getData(), responseBody.getSize());
                status = responseStatus;
            }

            juce::String head;
            head << "HTTP/1.1 " << status << (status == 200 ? " OK" : " Error") << "\r\n"
                 << "Content-Type: text/plain\r\nContent-Length: " << (int) body.getSize()
                 << "\r\nConnection: close\r\n\r\n";

            client->write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());

            if (body.getSize() > 0)
                client->write (body.getData(), (int) body.getSize());

            client->close();
        }
    }

    juce::StreamingSocket listener;
    std::thread thread;
    std::atomic<bool> stopping { false };
    std::mutex mutex;
    juce::MemoryBlock responseBody;
    int responseStatus = 200;
    juce::StringArray requests;
};
