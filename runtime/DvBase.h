#pragma once

#include "DvMemory.h"

#include <cstdint>

//==============================================================================
/**
    Root of the runtime's reference-counted classes (files, streams, registry entries).

    A new object's count is -999: it is owned by whoever constructed it and
    release() and decRef() leave it alone. init() sets the count to 1; from then on
    the object lives on the heap and the release() that takes the count from 1 to 0
    deletes it through the virtual destructor.

    The count is a plain integer: an object is used by one thread at a time.
    Copies start with a fresh count of -999, and assignment leaves both counts alone.
*/
class DvBase
{
public:
    /** The value of the count from construction until init(). */
    static constexpr std::int32_t uninitialisedCount = -999;

    /** Creates an object with the count -999. */
    DvBase() = default;

    /** Builds a fresh root: the count is not copied. */
    DvBase (const DvBase&) noexcept {}

    /** Leaves both counts as they are. */
    DvBase& operator= (const DvBase&) noexcept { return *this; }

    /** Deleting through a DvBase pointer destroys the whole object. */
    virtual ~DvBase() = default;

    /** Sets the count to 1 and answers true. */
    virtual bool init();

    /** Adds one to the count, whatever it was. */
    virtual void addRef();

    /** Takes one from a count above 0; never deletes, even at 0. */
    virtual void decRef();

    /** Takes one from a count above 0 and deletes the object when that makes it 0.
        At 0 or below (an uninitialised object among them) nothing happens. */
    virtual void release();

    /** The current count. */
    virtual std::int32_t getRefCount() const;

    /** The class name: "DvBase" unless a class overrides it. */
    virtual const char* getName() const;

private:
    std::int32_t refCount = uninitialisedCount;
};
