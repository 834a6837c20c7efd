#pragma once

// Small helpers shared by the fuzz targets.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

/** Stops the run with a message when a property of the code under test fails; libFuzzer
    then keeps the input as a crash. */
#define FUZZ_CHECK(condition) \
    do { if (! (condition)) { std::fprintf (stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); std::abort(); } } while (false)

//==============================================================================
/**
    A copy of some bytes in a heap block of exactly their size plus one NUL, so that
    AddressSanitizer reports any read past the terminator. The bytes may hold NULs.
*/
class ExactText
{
public:
    explicit ExactText (const std::string& bytes)
        : length ((int) bytes.size()),
          block (new char[bytes.size() + 1])
    {
        std::memcpy (block.get(), bytes.data(), bytes.size());
        block[bytes.size()] = 0;
    }

    ExactText (const void* bytes, size_t size)
        : ExactText (std::string (static_cast<const char*> (bytes), size)) {}

    /** The bytes, followed by the terminator. */
    const char* get() const noexcept   { return block.get(); }

    /** Number of bytes before the added terminator. */
    int size() const noexcept          { return length; }

    /** The text up to its first NUL, as a std::string. */
    std::string untilNul() const       { return std::string (block.get()); }

private:
    int length;
    std::unique_ptr<char[]> block;
};
