/*
 * Holds a UTF-8 path together with its context and does path arithmetic and file-system queries on
 * it. Before the platform sees a path, its separators are put into the platform's form.
 * isDirectory, exists and isFile rewrite the file's own path, while getParentFolder and
 * createOutputStream work on a normalised copy. The static helpers place relative names inside the
 * user's documents folder, and makeDocumentsPath also creates the folder that will hold the file.
 * dvCreateDirectory is the folder maker used both by the member function and by makeDocumentsPath.
 */
#include "DvFile.h"

#include "DvStream_WriteOnly_File.h"
#include "DvUtf8.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <new>
#include <string>

namespace
{
    /** True for a byte that separates the names of a path: the slash everywhere, and
        on Windows also the backslash. Elsewhere a backslash is an ordinary byte of a
        name. */
    bool isSeparator (char c) noexcept
    {
       #if defined (_WIN32)
        return c == '/' || c == '\\';
       #else
        return c == '/';
       #endif
    }
}

//==============================================================================
DvFile::DvFile (DvContext* c, const char* p)
    : context (c), path (p)
{
}

DvFile::DvFile (DvContext* c)
    : context (c)
{
}

// Building the base as DvBase() gives the copy the count -999, whatever count the original had.
DvFile::DvFile (const DvFile& other)
    : DvBase(), context (other.context), path (other.path)
{
}

DvFile& DvFile::operator= (const DvFile& other)
{
    if (this != &other)
    {
        context = other.context;
        path = other.path;
    }

    return *this;
}

DvFile::~DvFile() = default;

bool DvFile::init (const DvString& newPath)
{
    // The path is set before the count, so an object whose count reaches 1 already holds its path.
    path = newPath;
    return DvBase::init();
}

bool DvFile::reservedOperation()
{
    dvAssert (false);
    return false;
}

void DvFile::setPath (const char* newPath)
{
    path.set (newPath);
}

//==============================================================================
void DvFile::normaliseSeparators()
{
    // Only where the backslash is the native separator is the slash its other form;
    // elsewhere a backslash belongs to the name it stands in and is kept.
    if (dvPathSeparator() == '\\')
        path.replaceChar ('/', '\\');
}

void DvFile::toForwardSlashes()
{
    path.replaceChar ('\\', '/');
}

DvFile DvFile::getParentFolder() const
{
    // The work is done on a copy, so this file's own separators stay as they are. For /a/b/c.txt
    // the answer is /a/b; for /x the separator sits at offset 0, so the answer is empty.
    DvFile parent (*this);
    parent.normaliseSeparators();

    const char* text = parent.getPath();
    const char* lastSeparator = dvUtf8FindLastChar (text, dvPathSeparator());

    if (lastSeparator != nullptr)
        parent.path = DvString (text, static_cast<int> (lastSeparator - text));
    else
        parent.path.clear();

    return parent;
}

bool DvFile::isSameFile (const DvFile& other) const
{
    return dvStricmp (getPath(), other.getPath()) == 0;
}

bool DvFile::isAbsolute() const
{
    const char* p = getPath();

    if (isSeparator (p[0]))
        return true;

    // An empty path stops at p[0], so p[1] is never read past the terminator; when p[1] is a
    // colon, p[2] is at worst the terminator. So C:/x is absolute and C:x is not.
    return p[0] != 0 && p[1] == ':' && isSeparator (p[2]);
}

bool DvFile::isDirectory()
{
    normaliseSeparators();
    return dvplatform::getPathKind (getPath()) == dvplatform::PathKind::folder;
}

bool DvFile::exists()
{
    normaliseSeparators();
    return dvplatform::getPathKind (getPath()) != dvplatform::PathKind::missing;
}

bool DvFile::isFile()
{
    normaliseSeparators();
    return dvplatform::getPathKind (getPath()) == dvplatform::PathKind::file;
}

int DvFile::createDirectory()
{
    return dvCreateDirectory (context, getPath());
}

bool DvFile::remove()
{
    // isDirectory normalises the path first, so both removals below see the platform's separators.
    if (isDirectory())
        return dvplatform::removeFolder (getPath());

    return dvplatform::removeFile (getPath());
}

void DvFile::splitNameAndExtension (DvString& base, DvString& extension) const
{
    const char* text = getPath();
    const char* name = text;

    // Separators are ASCII, so they never sit inside a multi-byte character.
    for (const char* c = text; *c != 0; ++c)
        if (isSeparator (*c))
            name = c + 1;

    // Only the last name is searched, so a dot in a folder name is ignored. For /a.d/b.tar.gz the
    // base is b.tar and the extension gz; .profile gives an empty base.
    if (const char* dot = dvUtf8FindLastChar (name, '.'); dot != nullptr && *dot == '.')
    {
        base = DvString (name, static_cast<int> (dot - name));
        extension = DvString (dot + 1);
    }
    else
    {
        base = DvString (name);
        extension.clear();
    }
}

DvStream_WriteOnly_File* DvFile::createOutputStream (bool createFolder)
{
    auto* stream = new (std::nothrow) DvStream_WriteOnly_File();

    if (stream == nullptr)
        return nullptr;

    // A normalised copy is opened, which leaves this file's path as the caller set it.
    DvFile normalised (*this);
    normalised.normaliseSeparators();

    if (! stream->open (normalised, createFolder))
    {
        // When the open fails the stream is released and null is answered, so no unopened stream
        // reaches the caller.
        stream->release();
        return nullptr;
    }

    return stream;
}

//==============================================================================
DvFile DvFile::resolveInDocuments (DvContext* c, const char* name, bool useNameIfAbsolute)
{
    DvFile named (c, name);

    // An absolute name is still joined when useNameIfAbsolute is false: /x becomes the documents
    // folder followed by /x.
    if (useNameIfAbsolute && named.isAbsolute())
        return named;

    std::string full = dvplatform::getDocumentsFolder();

    // A separator is added only when the name does not start with one, so the join never doubles
    // it.
    if (! isSeparator (named.getPath()[0]))
        full += dvPathSeparator();

    full += named.getPath();

    DvFile result (c, full.c_str());
    result.normaliseSeparators();
    return result;
}

DvString DvFile::makeDocumentsPath (DvContext* c, const char* name)
{
    DvFile named (c, name);
    const std::string documents = dvplatform::getDocumentsFolder();

    // The prefix is compared byte for byte, without folding case; an empty documents path never
    // counts as containing the name.
    const bool alreadyInside = ! documents.empty()
                                && dvStrncmp (named.getPath(), documents.c_str(), static_cast<int> (documents.size())) == 0;

    if (named.isAbsolute() || alreadyInside)
    {
        named.normaliseSeparators();
        return named.getPathString();
    }

    const char* rest = named.getPath();

    // One leading separator is dropped, because the join below supplies its own slash.
    if (isSeparator (*rest))
        ++rest;

    const std::string full = documents + "/" + rest;
    // rfind always finds at least the slash added by the join. For documents /home/u/Documents and
    // the name songs/a.txt, the folder is /home/u/Documents/songs.
    const auto lastSlash = full.rfind ('/');

    DvFile folder (c, full.substr (0, lastSlash).c_str());
    folder.normaliseSeparators();
    // The folder's creation result is not used; the path is answered either way.
    dvCreateDirectory (c, folder.getPath());

    DvFile result (c, full.c_str());
    result.normaliseSeparators();
    return result.getPathString();
}

//==============================================================================
int dvCreateDirectory (DvContext* context, const char* path)
{
    DvFile folder (context, path);

    // A folder, or anything else already standing at the path, counts as success without any call
    // to the platform.
    if (folder.isDirectory())
        return 0;

    if (folder.exists())
        return 0;

    return dvplatform::createFolderWithParents (folder.getPath());
}
