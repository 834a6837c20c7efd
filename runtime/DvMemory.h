#pragma once

#include <cstddef>

//==============================================================================
/** Obtains a block of at least the given size from the C library's heap.
    Running out of memory raises std::bad_alloc, as the allocation operator does, so
    a caller either gets a block or the call does not return. Blocks from dvMalloc,
    dvCalloc and dvRealloc may be released with std::free, and blocks from std::malloc
    or std::calloc with dvFree.
*/
void* dvMalloc (std::size_t size);

/** Releases a block obtained from dvMalloc, dvCalloc, dvRealloc or the C library's
    heap; null is ignored. */
void dvFree (void* block);

/** Obtains count * size bytes, all zero. The product is not tested for overflow. */
void* dvCalloc (std::size_t count, std::size_t size);

/** Obtains a new block of newSize bytes holding the first min (oldSize, newSize) bytes
    of the old one and releases the old block. When no new block can be had the answer
    is null and the old block is left as it was. */
void* dvRealloc (void* oldBlock, std::size_t oldSize, std::size_t newSize);

/** The assertion hook: does nothing, so no behaviour depends on an asserted condition. */
void dvAssert (bool condition);

/** True when the first byte in memory of the 32-bit integer 1 is non-zero. */
bool dvIsLittleEndian();
