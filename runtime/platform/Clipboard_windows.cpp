#include "Clipboard.h"

#include "Windows_windows.h"

#include <cstring>
#include <cwchar>
#include <limits>
#include <string>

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

    bool clipboardHoldsText (const char* text, std::size_t numBytes)
    {
        if (text == nullptr || numBytes > static_cast<std::size_t> (std::numeric_limits<int>::max()))
            return false;

        std::wstring expected;

        if (numBytes > 0)
        {
            const int numUnits = ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int> (numBytes),
                                                        nullptr, 0);
            if (numUnits <= 0)
                return false;

            expected.resize (static_cast<std::size_t> (numUnits));
            ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int> (numBytes),
                                   &expected[0], numUnits);
        }

        // Fails while another program holds the clipboard open.
        if (! ::OpenClipboard (nullptr))
            return false;

        const OpenedClipboard closeOnReturn;
        HANDLE block = ::GetClipboardData (CF_UNICODETEXT);

        if (block == nullptr)
            return false;

        const auto* units = static_cast<const wchar_t*> (::GlobalLock (block));

        if (units == nullptr)
            return false;

        // The text ends at its first NUL, which another program's block may lack: the
        // block's size bounds the search.
        const std::size_t blockUnits = ::GlobalSize (block) / sizeof (wchar_t);
        std::size_t length = 0;

        while (length < blockUnits && units[length] != 0)
            ++length;

        const bool same = length < blockUnits && length == expected.size()
                            && std::wmemcmp (units, expected.data(), length) == 0;
        ::GlobalUnlock (block);
        return same;
    }
}
