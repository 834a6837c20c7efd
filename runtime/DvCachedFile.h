#pragma once

#include "DvBase.h"

#include <cstdint>

class DvContext;

//==============================================================================
/**
    An entry of the application context's cached-file registry: a name, and a
    data block that the entry owns. Nothing in this program caches a file.

    The release that ends an entry first takes it out of its context's registry.
*/
class DvCachedFile  : public DvBase
{
public:
    /** An entry on a context (may be null) with a name (cut to 255 bytes) and no data. */
    explicit DvCachedFile (DvContext* context = nullptr, const char* name = nullptr);

    /** Releases the data block. */
    ~DvCachedFile() override;

    /** Takes the entry out of its context's registry when this release ends it. */
    void release() override;

    /** The entry's name. */
    const char* getName() const override;

    /** Not supported: answers false. */
    virtual bool reservedOperation();

private:
    DvContext* context = nullptr;
    char name[256] = {};
    void* data = nullptr;
    std::int32_t size = 0;

    DvCachedFile (const DvCachedFile&) = delete;
    DvCachedFile& operator= (const DvCachedFile&) = delete;
};
