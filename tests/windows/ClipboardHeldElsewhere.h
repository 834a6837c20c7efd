#pragma once

#include "platform/Windows_windows.h"

#include <atomic>
#include <thread>

//==============================================================================
/** Another program's window holding the clipboard open for the life of this object (a
    thread of its own, as another program's would be). */
class ClipboardHeldElsewhere
{
public:
    ClipboardHeldElsewhere()
        : holder ([this]
          {
              HWND window = ::CreateWindowExW (0, L"STATIC", L"holder", 0, 0, 0, 0, 0,
                                               HWND_MESSAGE, nullptr, nullptr, nullptr);
              const bool opened = window != nullptr && ::OpenClipboard (window) != 0;
              stage = opened ? 1 : -1;

              while (stage == 1)
                  ::Sleep (1);

              if (opened)
                  ::CloseClipboard();

              if (window != nullptr)
                  ::DestroyWindow (window);
          })
    {
        while (stage == 0)
            ::Sleep (1);
    }

    ~ClipboardHeldElsewhere()
    {
        if (stage == 1)
            stage = 2;

        holder.join();
    }

    /** True while the clipboard is held open (false when it could not be opened). */
    bool isHeld() const     { return stage == 1; }

private:
    std::atomic<int> stage { 0 };
    std::thread holder;
};
