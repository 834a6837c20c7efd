#pragma once

//==============================================================================
/**
    An archive mounted into a DvFileSystem. Nothing in this program mounts one,
    so the file system's list of mounts stays empty.
*/
class DvZipFileMount
{
public:
    DvZipFileMount() = default;
    virtual ~DvZipFileMount() = default;

    DvZipFileMount (const DvZipFileMount&) = delete;
    DvZipFileMount& operator= (const DvZipFileMount&) = delete;
};
