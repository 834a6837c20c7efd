#include "storage/MyFileReader.h"
#include "common/Dialogs.h"

#include "DvStringJuce.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <dirent.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** Set while the program's file code is loaded, before any save can start. */
    const juce::Time programStartTime = juce::Time::getCurrentTime();

    /** The program's start in whole seconds, the unit in which file times are compared:
        a file written in the second the program started counts as written after it. */
    const juce::int64 programStartSecond = programStartTime.toMilliseconds() / 1000;

    /** Memory that editing a file takes, as a multiple of its size, with room to spare:
        measured peaks run at about 27 times the size of an imported text and 11 times
        the size of a document. */
    constexpr std::int64_t editingMemoryPerFileByte = 48;
}

//==============================================================================
bool MyFileReader::read (const juce::File& file)
{
    path = file.getFullPathName();
    size = 0;
    data = readWholeFile (file, size);
    return data != nullptr;
}

//==============================================================================
bool isRegularFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return false;
   #endif

    return true;
}

FileCheck checkFileToRead (const juce::File& file)
{
    if (! file.exists())
        return FileCheck::missing;

    if (! isRegularFile (file))
        return FileCheck::notRegular;

    if (file.getSize() > largestEditableFileSize)
        return FileCheck::tooLarge;

    return FileCheck::readable;
}

void showFileTooLargeBox (const juce::File& file)
{
    DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "File too large",
                                                "\"" + file.getFileName() + "\" is "
                                                  + juce::File::descriptionOfSizeInBytes (file.getSize())
                                                  + ". Sennic opens files of up to "
                                                  + juce::File::descriptionOfSizeInBytes (largestEditableFileSize)
                                                  + ": larger ones are too large to edit in its text panes.");
}

void showOutOfMemoryBox (const juce::File& file)
{
    DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "Not enough memory",
                                                "There is not enough memory to open \"" + file.getFileName()
                                                  + "\". Your other documents are unchanged.");
}

void showTextCutShortBox (const juce::File& file)
{
    DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "Text cut short",
                                                "Only the text before the first NUL character of \"" + file.getFileName()
                                                  + "\" is shown: the file may be no text file, or in an encoding "
                                                    "that Sennic does not read.\n\nThe file itself is left as it is.");
}

bool hasMemoryToEdit (std::int64_t fileSize)
{
    const auto needed = std::max ((std::int64_t) 0, fileSize) * editingMemoryPerFileByte + (1 << 20);

    if ((std::uint64_t) needed > (std::uint64_t) std::numeric_limits<size_t>::max())
        return false;

    // Untouched pages cost nothing: this only asks whether the address space is there.
    std::unique_ptr<char[]> probe (new (std::nothrow) char[(size_t) needed]);
    return probe != nullptr;
}

TextRead readWholeText (const juce::File& file, juce::String& text)
{
    std::int32_t size = 0;
    const auto data = readWholeFile (file, size);

    if (data == nullptr)
        return TextRead::notRead;

    auto read = dvReadTextFileData (data.get(), (size_t) size);

    if (! read.recognised)
        return TextRead::notRecognised;

    if ((std::int64_t) read.text.getNumBytesAsUTF8() > largestEditableFileSize)
        return TextRead::textTooLarge;

    text = std::move (read.text);
    return read.whole ? TextRead::whole : TextRead::cutShort;
}

bool showTextReadBox (const juce::File& file, TextRead outcome)
{
    switch (outcome)
    {
        case TextRead::whole:
        case TextRead::notRead:
            return false;

        case TextRead::cutShort:
            showTextCutShortBox (file);
            return true;

        case TextRead::notRecognised:
            DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                        "Encoding not recognised",
                                                        "\"" + file.getFileName() + "\" was not opened: its text is in "
                                                          "an encoding that Sennic does not recognise. Sennic reads "
                                                          "UTF-8, UTF-16, UTF-32 and Windows-1252.\n\n"
                                                          "The file itself is left as it is.");
            return true;

        case TextRead::textTooLarge:
            DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                        "File too large",
                                                        "\"" + file.getFileName() + "\" holds more than "
                                                          + juce::File::descriptionOfSizeInBytes (largestEditableFileSize)
                                                          + " of text once read. Sennic opens texts of up to "
                                                          + juce::File::descriptionOfSizeInBytes (largestEditableFileSize)
                                                          + ": larger ones are too large to edit in its text panes.");
            return true;
    }

    return false;
}

std::unique_ptr<juce::FileInputStream> openFileForReading (const juce::File& file, std::int32_t& size)
{
    if (! isRegularFile (file))
        return nullptr;

    const auto fileSize = file.getSize();

    if (fileSize < 0 || fileSize > largestEditableFileSize)
        return nullptr;     // too large to edit: refused as unreadable

    size = (std::int32_t) fileSize;

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->failedToOpen())
        return nullptr;

    return stream;
}

std::unique_ptr<char[]> readWholeFile (const juce::File& file, std::int32_t& size)
{
    size = 0;
    auto stream = openFileForReading (file, size);

    if (stream == nullptr)
        return nullptr;

    std::unique_ptr<char[]> buffer (new (std::nothrow) char[(size_t) size + 1]);

    if (buffer == nullptr)
        return nullptr;

    // The system may hand over a large file in pieces; keep reading until it is all there.
    std::int32_t total = 0;

    while (total < size)
    {
        const auto got = stream->read (buffer.get() + total, (int) (size - total));

        if (got <= 0)
            break;

        total += got;
    }

    if (total < size)
        return nullptr;

    buffer[(size_t) size] = 0;
    return buffer;
}

//==============================================================================
namespace
{
    /** False for a file that must not be overwritten: no write permission at all,
        even for a user who could write anyway. */
    bool isReplaceable (const juce::File& file)
    {
        if (file.isDirectory())
            return false;

        if (! file.existsAsFile())
            return true;

       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        struct stat info;

        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0
             && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return false;
       #endif

        return file.hasWriteAccess();
    }

    const char* const temporaryPrefix = ".sennic-";
    const char* const temporarySuffix = ".tmp";

    /** True for a name that createTemporaryBeside makes: the prefix, 1 to 16 lower-case
        hexadecimal digits, the suffix. */
    bool isTemporaryName (const juce::String& name)
    {
        if (! name.startsWith (temporaryPrefix) || ! name.endsWith (temporarySuffix))
            return false;

        const auto digits = name.substring ((int) std::strlen (temporaryPrefix),
                                            name.length() - (int) std::strlen (temporarySuffix));

        return digits.length() >= 1 && digits.length() <= 16 && digits.containsOnly ("0123456789abcdef");
    }

    /** A regular file (not a link to one) of this user, last written before the program started. */
    bool isLeftover (const juce::File& file)
    {
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        struct stat info;

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0
             || ! S_ISREG (info.st_mode) || info.st_uid != ::geteuid())
            return false;

        return (juce::int64) info.st_mtime < programStartSecond;
       #else
        if (file.isSymbolicLink() || ! file.existsAsFile())
            return false;

        return file.getLastModificationTime().toMilliseconds() / 1000 < programStartSecond;
       #endif
    }

    /** Opens a new, empty file with a fresh name in the folder; null when none can be made.
        A private one is readable and writable by its owner alone from the start. */
    std::FILE* createTemporaryBeside (const juce::File& target, juce::File& temporary, bool privateToOwner)
    {
        const auto folder = target.getParentDirectory();
        auto& random = juce::Random::getSystemRandom();

        for (int attempt = 0; attempt < 16; ++attempt)
        {
            const auto name = temporaryPrefix + juce::String::toHexString (random.nextInt64()) + temporarySuffix;
            temporary = folder.getChildFile (name);

            // Made new or not at all: nothing that stands at the name (anyone's file, a
            // pipe, a link) is opened, followed or overwritten.
            if (auto* handle = dvplatform::createNewFileForWriting (temporary.getFullPathName().toRawUTF8(),
                                                                    privateToOwner))
                return handle;

            if (! folder.isDirectory())
                break;
        }

        temporary = juce::File();
        return nullptr;
    }
}

std::unique_ptr<ReplacingFileStream> openFileForReplacing (const juce::File& file)
{
    // Replace the file a link points to, not the link; follow chains of links
    // (a bounded number, so that a loop of links ends).
    auto target = file;

    for (int hops = 0; hops < 40 && target.isSymbolicLink(); ++hops)
        target = target.getLinkedTarget();

    auto refuse = []
    {
        DialogPresenter::get().showMessageBox (juce::MessageBoxIconType::WarningIcon,
                                               "File could not be replaced",
                                               "The file already exists and could not be overwritten!");
        return std::unique_ptr<ReplacingFileStream>();
    };

    if (target.exists() && ! isReplaceable (target))
        return refuse();

    auto stream = openReplacing (target, false);

    // An existing file whose folder takes no new file (read-only folder or file
    // system) cannot be replaced either; a new file there is just not written.
    if (stream == nullptr && target.exists())
        return refuse();

    return stream;
}

std::unique_ptr<ReplacingFileStream> openFileForReplacingQuietly (const juce::File& target)
{
    return openReplacing (target, true);
}

std::unique_ptr<ReplacingFileStream> openReplacing (const juce::File& target, bool privateToOwner)
{
    // What saves cut short left here goes first, which also gives its space back.
    removeSaveLeftovers (target.getParentDirectory());

    juce::File temporary;
    auto* handle = createTemporaryBeside (target, temporary, privateToOwner);

    if (handle == nullptr)
        return nullptr;

    std::setvbuf (handle, nullptr, _IOFBF, 32768);

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // A document keeps the permissions of the file it replaces (a new one has those
    // that the user's umask gives); the program's own files are private, whatever stood
    // at their name (a link to a device, a file nobody may read).
    struct stat info;

    if (privateToOwner)
        ::fchmod (::fileno (handle), S_IRUSR | S_IWUSR);
    else if (::stat (target.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode))
        ::fchmod (::fileno (handle), info.st_mode & 0777);
   #endif

    return std::unique_ptr<ReplacingFileStream> (new ReplacingFileStream (target, temporary, handle));
}

void removeSaveLeftovers (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // The names are read here rather than through JUCE's directory iterator, which makes
    // a string of every name in the folder as if it were UTF-8: a name in another
    // encoding (a Latin-1 one, say) would lead it past the end of its memory. Only names
    // that are UTF-8, and of the temporary files' form, become strings.
    std::unique_ptr<DIR, int (*) (DIR*)> listing (::opendir (folder.getFullPathName().toRawUTF8()), &::closedir);

    if (listing == nullptr)
        return;

    while (const auto* entry = ::readdir (listing.get()))
    {
        const auto length = std::strlen (entry->d_name);

        if (std::strncmp (entry->d_name, temporaryPrefix, std::strlen (temporaryPrefix)) != 0
             || ! dvIsProperUtf8 (entry->d_name, length))
            continue;

        const auto file = folder.getChildFile (dvJuceStringFromUtf8 (entry->d_name, length));

        if (isTemporaryName (file.getFileName()) && isLeftover (file))
            file.deleteFile();
    }
   #else
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, juce::String (temporaryPrefix) + "*" + temporarySuffix,
                                                            juce::File::findFiles))
    {
        const auto file = entry.getFile();

        if (isTemporaryName (file.getFileName()) && isLeftover (file))
            file.deleteFile();
    }
   #endif
}

juce::Time getProgramStartTime()
{
    return programStartTime;
}

//==============================================================================
ReplacingFileStream::ReplacingFileStream (const juce::File& targetFile, const juce::File& temporaryFile, std::FILE* h)
    : target (targetFile), temporary (temporaryFile), handle (h)
{
}

ReplacingFileStream::~ReplacingFileStream()
{
    if (! committed)
        discard();
}

void ReplacingFileStream::discard()
{
    if (handle != nullptr)
    {
        std::fclose (handle);
        handle = nullptr;
    }

    if (temporary != juce::File())
        temporary.deleteFile();

    failed = true;
}

bool ReplacingFileStream::write (const void* dataToWrite, size_t numberOfBytes)
{
    if (failed || handle == nullptr)
        return false;

    if (numberOfBytes == 0)
        return true;

    if (std::fwrite (dataToWrite, 1, numberOfBytes, handle) != numberOfBytes)
    {
        failed = true;
        return false;
    }

    position += (juce::int64) numberOfBytes;
    return true;
}

void ReplacingFileStream::flush()
{
    if (handle != nullptr && ! failed && std::fflush (handle) != 0)
        failed = true;
}

bool ReplacingFileStream::setPosition (juce::int64 newPosition)
{
    if (failed || handle == nullptr || newPosition < 0)
        return false;

    if (std::fseek (handle, (long) newPosition, SEEK_SET) != 0)
    {
        failed = true;
        return false;
    }

    position = newPosition;
    return true;
}

bool ReplacingFileStream::commit()
{
    if (committed || failed || handle == nullptr)
    {
        discard();
        return false;
    }

    bool ok = std::fflush (handle) == 0;
    ok = ok && dvplatform::syncFileToDisk (handle);
    ok = (std::fclose (handle) == 0) && ok;
    handle = nullptr;

    if (ok)
        ok = dvplatform::replaceFileWith (temporary.getFullPathName().toRawUTF8(),
                                          target.getFullPathName().toRawUTF8());

    if (! ok)
    {
        discard();
        return false;
    }

    committed = true;
    return true;
}
