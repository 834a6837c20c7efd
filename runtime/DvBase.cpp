/*
 * Counts references by hand: init arms the count, release deletes the object at zero, and decRef
 * only lowers the count.
 */
#include "DvBase.h"

//==============================================================================
bool DvBase::init()
{
    refCount = 1;
    return true;
}

void DvBase::addRef()
{
    dvAssert (refCount > 0);
    ++refCount;
}

void DvBase::decRef()
{
    dvAssert (refCount > 0);

    if (refCount > 0)
        --refCount;
}

void DvBase::release()
{
    dvAssert (refCount > 0);

    if (refCount > 0)
    {
        --refCount;

        // Only the release that reaches zero deletes; a count still at -999 never passes the test
        // above, so nothing happens to it.
        if (refCount == 0)
            delete this;
    }
}

std::int32_t DvBase::getRefCount() const
{
    return refCount;
}

const char* DvBase::getName() const
{
    return "DvBase";
}
