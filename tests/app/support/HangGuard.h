#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

//==============================================================================
/** Ends the test program with a failure when it is still busy after the time limit:
    a step that hangs fails the suite at once instead of holding ctest until its own
    timeout. The limit is far beyond what the guarded steps take on any machine. */
class HangGuard
{
public:
    explicit HangGuard (std::string whatIsGuarded, std::chrono::seconds limit = std::chrono::seconds (60))
        : what (std::move (whatIsGuarded)),
          watcher ([this, limit]
          {
              std::unique_lock<std::mutex> l (lock);

              if (! done.wait_for (l, limit, [this] { return finished; }))
              {
                  std::fprintf (stderr, "HANG: %s did not finish within %d s\n", what.c_str(), (int) limit.count());
                  std::fflush (stderr);
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {
    }

    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> l (lock);
            finished = true;
        }

        done.notify_all();
        watcher.join();
    }

private:
    const std::string what;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher;
};
