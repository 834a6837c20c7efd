/*
 * A registry entry whose last release takes it out of its context's registry before deletion, and
 * whose destructor frees the data block it owns.
 */
#include "DvCachedFile.h"

#include "DvContext.h"
#include "DvNda.h"

DvCachedFile::DvCachedFile (DvContext* c, const char* n)
    : context (c)
{
    dvCopyEntryName (name, n);
}

DvCachedFile::~DvCachedFile()
{
    dvFree (data);
    data = nullptr;
    size = 0;
}

void DvCachedFile::release()
{
    // Passing false means the context never releases the entry a second time while this release is
    // running.
    if (getRefCount() == 1 && context != nullptr)
        context->unregisterCachedFile (this, false);

    DvBase::release();
}

const char* DvCachedFile::getName() const
{
    return name;
}

bool DvCachedFile::reservedOperation()
{
    dvAssert (false);
    return false;
}
