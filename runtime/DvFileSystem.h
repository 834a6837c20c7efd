#pragma once

#include "DvZipFileMount.h"
#include "TDvElementList.h"

class DvContext;

//==============================================================================
/**
    The application context's file system: the list of mounted archives, which
    owns its entries. Nothing in this program mounts an archive.
*/
class DvFileSystem
{
public:
    /** A file system with no context and no mounts. */
    DvFileSystem() = default;

    /** Clears the list of mounts. */
    virtual ~DvFileSystem() = default;

    /** Sets the context that embeds this file system (not owned). */
    void setContext (DvContext* newContext) noexcept     { context = newContext; }

    /** The context that embeds this file system. */
    DvContext* getContext() const noexcept               { return context; }

private:
    DvContext* context = nullptr;
    TDvElementList<DvZipFileMount> mounts;

    DvFileSystem (const DvFileSystem&) = delete;
    DvFileSystem& operator= (const DvFileSystem&) = delete;
};
