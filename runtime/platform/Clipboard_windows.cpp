#include "Clipboard.h"

#include "Windows_windows.h"

#include <cstring>

namespace dvplatform
{
    namespace
    {
        /** Closes the clipboard when it goes out of scope. */
        struct OpenedClipboard
        {
            ~OpenedClipboard()      { ::CloseClipboard(); }
        };

        /** A movable, shareable global block of n + 1 bytes holding the text and a NUL,
            or null. */
        HGLOBAL makeTextBlock (const char* text, std::size_t numBytes)
        {
            HGLOBAL block = ::GlobalAlloc (GMEM_MOVEABLE | GMEM_DDESHARE, numBytes + 1);

            if (block == nullptr)
                return nullptr;

            auto* bytes = static_cast<char*> (::GlobalLock (block));

            if (bytes == nullptr)
            {
                ::GlobalFree (block);
                return nullptr;
            }

            std::memcpy (bytes, text, numBytes);
            bytes[numBytes] = 0;
            ::GlobalUnlock (block);
            return block;
        }
    }

    int setClipboardText (const char* text, std::size_t numBytes)
    {
        if (text == nullptr || numBytes == 0)
            return -1;

        // Fails while another program holds the clipboard open.
        if (! ::OpenClipboard (nullptr))
            return -1;

        const OpenedClipboard closeOnReturn;
        ::EmptyClipboard();

        HGLOBAL block = makeTextBlock (text, numBytes);

        if (block == nullptr)
            return -1;

        // The 8-bit text format, bytes unchanged: a reader in the system code page sees
        // each non-ASCII character as its UTF-8 bytes. Once handed over, the clipboard
        // owns the block; a refused hand-over leaves it ours to free.
        if (::SetClipboardData (CF_TEXT, block) == nullptr)
        {
            ::GlobalFree (block);
            return -1;
        }

        return 0;
    }
}
