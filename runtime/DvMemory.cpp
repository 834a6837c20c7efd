/*
 * Wraps the C library's heap so that its blocks mix freely with std::malloc and std::free, and
 * turns a failed allocation into std::bad_alloc.
 */
#include "DvMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

//==============================================================================
void* dvMalloc (std::size_t size)
{
    // The C library's heap is used directly, so that blocks from std::malloc and
    // std::calloc may be handed to dvFree and the other way round.
    void* block = std::malloc (size == 0 ? 1 : size);

    // A zero-size request asks for one byte, so null here means only that the heap is exhausted.
    if (block == nullptr)
        throw std::bad_alloc();

    return block;
}

void dvFree (void* block)
{
    std::free (block);
}

void* dvCalloc (std::size_t count, std::size_t size)
{
    const std::size_t total = count * size;
    void* block = dvMalloc (total);
    // A zero total still got one byte from dvMalloc, and that byte is cleared.
    std::memset (block, 0, total == 0 ? 1 : total);
    return block;
}

void* dvRealloc (void* oldBlock, std::size_t oldSize, std::size_t newSize)
{
    void* newBlock = dvMalloc (newSize);

    if (newBlock == nullptr)
        return nullptr;

    if (oldBlock != nullptr)
    {
        // Shrinking keeps the first newSize bytes, and growing leaves the bytes past oldSize
        // uninitialised. The old block is freed only after the copy.
        std::memcpy (newBlock, oldBlock, oldSize < newSize ? oldSize : newSize);
        dvFree (oldBlock);
    }

    return newBlock;
}

//==============================================================================
void dvAssert (bool)
{
}

bool dvIsLittleEndian()
{
    // On a little-endian machine the 1 sits at the lowest address, so the byte copied out is 1; on
    // a big-endian machine it is 0.
    const std::uint32_t one = 1;
    unsigned char firstByte = 0;
    std::memcpy (&firstByte, &one, 1);
    return firstByte != 0;
}
