#pragma once

// The Windows headers as the platform layers want them, and the path conversion they share.
// Included by the *_windows.cpp sources only.

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace dvplatform
{
    /** The UTF-16 form of a UTF-8 path, for the wide Windows calls (the narrow ones would
        read the path in the system code page and miss every non-ASCII name). False for a
        null path or bytes that aren't UTF-8; an empty path gives an empty result. */
    inline bool toWidePath (const char* path, std::wstring& result)
    {
        result.clear();

        if (path == nullptr)
            return false;

        if (*path == 0)
            return true;

        const int length = ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);

        if (length <= 0)
            return false;

        result.resize (static_cast<std::size_t> (length));

        if (::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &result[0], length) != length)
            return false;

        result.resize (static_cast<std::size_t> (length - 1));
        return true;
    }
}
