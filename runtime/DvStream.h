#pragma once

#include "DvBase.h"

#include <cstdarg>
#include <cstdint>

#if defined (__GNUC__) || defined (__clang__)
 #define DV_STREAM_PRINTF_FORMAT(formatIndex, firstArgIndex) __attribute__ ((format (printf, formatIndex, firstArgIndex)))
#else
 #define DV_STREAM_PRINTF_FORMAT(formatIndex, firstArgIndex)
#endif

//==============================================================================
/**
    The runtime's abstract byte stream.

    Lengths, positions and results are 32-bit signed; -1 reports a failure or an
    operation that the stream doesn't support. Origins for setPosition are the C
    library's: 0 from the start, 1 from the current position, 2 from the end.
*/
class DvStream
{
public:
    virtual ~DvStream() = default;

    /** Reads up to length bytes; answers the count read or -1. */
    virtual std::int32_t read (void* buffer, std::int32_t length) = 0;

    /** Writes length bytes; answers the count written or -1. */
    virtual std::int32_t write (const void* buffer, std::int32_t length) = 0;

    /** The current position, or -1. */
    virtual std::int32_t getPosition() = 0;

    /** Moves the position; 0 on success, non-zero on failure. */
    virtual std::int32_t setPosition (std::int32_t offset, std::int32_t origin) = 0;

    /** Ends the caller's hold on the stream; the caller must not touch it afterwards. */
    virtual std::int32_t close() = 0;

    /** 0 when the last write, seek or flush found the stream ready, -1 otherwise. */
    virtual std::int32_t getLastError() = 0;

    /** The size in bytes, or -1. */
    virtual std::int32_t getSize() = 0;

    /** Always 1. */
    virtual std::int32_t constantOne() = 0;

    /** Pushes buffered bytes out; 0 on success. */
    virtual std::int32_t flush() = 0;

    /** Writes a C string's bytes without its NUL; answers what write answers. */
    virtual std::int32_t writeString (const char* text);

    /** Writes a C string's bytes without its NUL; answers what write answers. */
    virtual std::int32_t writeString (const unsigned char* text);

    /** Writes exactly one byte; answers what write answers. */
    virtual std::int32_t writeByte (char byte);

    /** Writes exactly one byte; answers what write answers. */
    virtual std::int32_t writeByte (unsigned char byte);

    /** Writes printf-style formatted text; answers its length in bytes, or -1 when
        no formatting buffer could be had. */
    virtual std::int32_t printf (const char* format, ...) DV_STREAM_PRINTF_FORMAT (2, 3);

    /** False: no stream of the runtime hands out its data. */
    virtual bool ownsData();

    /** Not supported: null, and the out size is left as it was. */
    virtual void* detachData (std::int32_t* outSize);
};

//==============================================================================
/**
    Base of the streams that can only be written. Its DvBase part carries the
    stream's reference count; deleting through it deletes the whole stream.
*/
class DvStream_WriteOnly  : public DvStream,
                            public DvBase
{
public:
    using DvBase::release;

    /** Not supported: -1. */
    std::int32_t read (void* buffer, std::int32_t length) override;

    /** Releases the stream once; when that was the last hold, buffered bytes are
        flushed first and the stream is deleted. Answers 0, or -1 when that final
        flush failed (the bytes may not have reached their target).
    */
    std::int32_t close() override;

    /** 1. */
    std::int32_t constantOne() override;

    /** Nothing to flush: 0. */
    std::int32_t flush() override;

    /** Sets the count to 1 and answers true. */
    bool init() override;
};
