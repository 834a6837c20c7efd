#pragma once

#include "DvBase.h"
#include "DvString.h"

class DvContext;
class DvStream_WriteOnly_File;

//==============================================================================
/**
    A path to a file or folder, tied to the application context.

    A DvFile is a value: built on the stack or as a member, it stays at reference
    count -999 and is destroyed by its owner. The path is UTF-8. Operations that
    hand the path to the platform put its separators into the platform's form first
    (dvPathSeparator): on Windows every slash becomes a backslash; elsewhere the slash
    is the only separator and a backslash is an ordinary byte of a name, so the path
    stays as it is. isDirectory, exists and isFile do so on the file's own path.
*/
class DvFile  : public DvBase
{
public:
    //==============================================================================
    /** A file on a context and path; a null path gives an empty one. */
    DvFile (DvContext* context, const char* path);

    /** A file with an empty path. */
    explicit DvFile (DvContext* context);

    /** The same context and path, with a fresh reference count. */
    DvFile (const DvFile& other);

    /** Copies context and path; the reference counts stay. */
    DvFile& operator= (const DvFile& other);

    ~DvFile() override;

    //==============================================================================
    using DvBase::init;

    /** Takes the path, then sets the count to 1; answers true. */
    virtual bool init (const DvString& newPath);

    /** Not supported: answers false. */
    virtual bool reservedOperation();

    //==============================================================================
    /** The path as a C string, valid until the path changes. */
    const char* getPath() const noexcept             { return path.getCString(); }

    /** The path. */
    const DvString& getPathString() const noexcept   { return path; }

    /** Replaces the path (null gives an empty one). */
    void setPath (const char* newPath);

    /** The context that the file belongs to (not owned). */
    DvContext* getContext() const noexcept           { return context; }

    //==============================================================================
    /** On Windows, turns every slash into a backslash. Elsewhere nothing changes: a
        backslash there is a legal byte of a file name, not a separator. */
    void normaliseSeparators();

    /** Turns every backslash into a slash. */
    void toForwardSlashes();

    /** A file on the same context whose path is this one's, normalised, up to its last
        separator (the separator excluded); empty when there is no separator. */
    DvFile getParentFolder() const;

    /** True when the two paths are equal, ASCII letters compared without case
        (nothing is normalised). */
    bool isSameFile (const DvFile& other) const;

    /** True when the path starts with a separator, or with a drive letter, a colon
        and a separator (the backslash is a separator on Windows only). */
    bool isAbsolute() const;

    /** Normalises the path; true when it names an existing folder. */
    bool isDirectory();

    /** Normalises the path; true when it names anything that exists. */
    bool exists();

    /** Normalises the path; true when it names something existing that isn't a folder. */
    bool isFile();

    /** dvCreateDirectory on this file's context and path. */
    int createDirectory();

    /** Removes the folder (when the path is one) or deletes the file; true on success. */
    bool remove();

    /** Splits the last name of the path at its last full stop into base and extension
        (the extension is empty when there is no full stop). */
    void splitNameAndExtension (DvString& base, DvString& extension) const;

    /** A new, open write stream on this file (count 1), or null when the file can't be
        opened for writing. With createFolder, a missing parent folder is made first.
    */
    DvStream_WriteOnly_File* createOutputStream (bool createFolder);

    //==============================================================================
    /** The name itself when useNameIfAbsolute is true and the name is absolute;
        otherwise the name inside the user's documents folder, normalised. */
    static DvFile resolveInDocuments (DvContext* context, const char* name, bool useNameIfAbsolute);

    /** The name itself when absolute or already inside the user's documents folder;
        otherwise the name inside that folder, whose containing folder is created.
        Answered normalised. */
    static DvString makeDocumentsPath (DvContext* context, const char* name);

private:
    DvContext* context = nullptr;
    DvString path;
};

//==============================================================================
/** Creates the folder at path and every missing folder above it. Answers 0 on
    success and when a folder or file already stands there, otherwise the platform's
    error code (errno values on Linux, system error codes on Windows).
*/
int dvCreateDirectory (DvContext* context, const char* path);
