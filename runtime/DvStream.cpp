/*
 * Gives every DvStream string, byte and printf-style writes, all built on the subclass's write.
 * Write-only streams also get a reference-counted close that flushes before the last release, plus
 * fixed answers for reading and flushing.
 */
#include "DvStream.h"

#include "DvUtf8.h"

#include <cstdio>
#include <cstdlib>

//==============================================================================
std::int32_t DvStream::writeString (const char* text)
{
    // A null string becomes a zero-length write with a null buffer.
    if (text == nullptr)
        return write (text, 0);

    return write (text, dvStrlen (text));
}

std::int32_t DvStream::writeString (const unsigned char* text)
{
    return writeString (reinterpret_cast<const char*> (text));
}

std::int32_t DvStream::writeByte (char byte)
{
    // The address of the by-value parameter serves as a one-byte buffer.
    return write (&byte, 1);
}

std::int32_t DvStream::writeByte (unsigned char byte)
{
    return write (&byte, 1);
}

std::int32_t DvStream::printf (const char* format, ...)
{
    if (format == nullptr)
        return -1;

    std::size_t size = 30;
    auto* buffer = static_cast<char*> (std::malloc (size));

    if (buffer == nullptr)
        return -1;

    for (;;)
    {
        va_list args;
        // va_start is repeated on each attempt because the previous vsnprintf consumed the
        // argument list.
        va_start (args, format);
        const int n = std::vsnprintf (buffer, size, format, args);
        va_end (args);

        // Success needs room for the NUL as well. Example: a 40-byte result fails in the first 30
        // bytes, vsnprintf reports 40, the buffer grows to 41 and the second attempt fits.
        if (n >= 0 && static_cast<std::size_t> (n) < size)
        {
            // The answer is the formatted length, not what write returns.
            write (buffer, n);
            std::free (buffer);
            return n;
        }

        // A text that can't be counted in 32 bits would never fit: give up rather
        // than double forever.
        const std::size_t newSize = n < 0 ? size * 2 : static_cast<std::size_t> (n) + 1;

        if (newSize > 0x7fffffffu)
        {
            std::free (buffer);
            return -1;
        }

        auto* bigger = static_cast<char*> (std::realloc (buffer, newSize));

        if (bigger == nullptr)
        {
            std::free (buffer);
            return -1;
        }

        buffer = bigger;
        size = newSize;
    }
}

bool DvStream::ownsData()
{
    return false;
}

void* DvStream::detachData (std::int32_t*)
{
    dvAssert (false);
    return nullptr;
}

//==============================================================================
std::int32_t DvStream_WriteOnly::read (void*, std::int32_t)
{
    dvAssert (false);
    return -1;
}

std::int32_t DvStream_WriteOnly::close()
{
    dvAssert (getRefCount() == 1);

    std::int32_t result = 0;

    // Flush runs only when this close holds the last count. The result is kept in a local because
    // the release that follows may end the object.
    if (getRefCount() == 1 && flush() != 0)
        result = -1;

    DvBase::release();
    return result;
}

std::int32_t DvStream_WriteOnly::constantOne()
{
    return 1;
}

std::int32_t DvStream_WriteOnly::flush()
{
    return 0;
}

bool DvStream_WriteOnly::init()
{
    return DvBase::init();
}
