#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

//==============================================================================
/*
    Reading files whole and replacing them safely.

    Only regular files are read, and only up to largestEditableFileSize bytes:
    a larger file would be too large to edit in the program's text panes and
    could take more memory than the machine has. Paths are held whole, whatever
    their length.
*/

//==============================================================================
/** The largest file, in bytes, that is opened as a document, imported as text or
    loaded into an idea pane: 8 MiB. An imported text takes about 27 times its size in
    memory, and with 8 MB in one pane each typed key already costs most of a second;
    a whole songwriter's lyrics fit in a small part of it. */
constexpr std::int64_t largestEditableFileSize = 8 * 1024 * 1024;

/** What a look at a file before reading it found. */
enum class FileCheck
{
    readable,       /**< a regular file no larger than largestEditableFileSize */
    missing,        /**< nothing there */
    notRegular,     /**< a folder, pipe, socket or device, whose reading could block or never end */
    tooLarge        /**< larger than largestEditableFileSize */
};

/** Looks at a file without reading it. */
FileCheck checkFileToRead (const juce::File& file);

/** Shows the box that refuses a file larger than largestEditableFileSize. */
void showFileTooLargeBox (const juce::File& file);

/** Shows the box that says a file could not be opened for want of memory. */
void showOutOfMemoryBox (const juce::File& file);

/** Shows the box that says only the text before a NUL character of a file is shown. */
void showTextCutShortBox (const juce::File& file);

/** True when the memory that editing a file of this size takes can be had now. It
    asks for that much address space and gives it back at once, so that a process
    with too little runs into a clear refusal rather than into a failed allocation
    deep inside the text panes. */
bool hasMemoryToEdit (std::int64_t fileSize);

/** What reading the text of a file gave. */
enum class TextRead
{
    whole,          /**< the whole text */
    cutShort,       /**< the text up to a NUL character that more of the file followed */
    notRead,        /**< nothing: no regular file, too large a file, unreadable, or out of memory */
    notRecognised,  /**< nothing: the bytes are in no encoding the reader knows */
    textTooLarge    /**< nothing: more than largestEditableFileSize bytes of text once decoded */
};

/** The whole text of a file as proper Unicode, decoded by dvReadTextFileData: UTF-32
    or UTF-16 with a byte order mark, UTF-16 without one, UTF-8 (stray bytes read as
    Windows-1252), or else Windows-1252. A file's bytes can make more text than
    themselves (a byte 0x80 is the three bytes of U+20AC): the text is held to the limit
    of the file, largestEditableFileSize bytes of UTF-8, as a paste is. The text is set
    only for whole and cutShort. */
TextRead readWholeText (const juce::File& file, juce::String& text);

/** Shows the box that says why a read gave no text or only part of it (cutShort,
    notRecognised, textTooLarge); true when one was shown. notRead shows none: its
    reasons have their boxes, shown by the checks before the read. */
bool showTextReadBox (const juce::File& file, TextRead outcome);

//==============================================================================
/**
    One file read whole into memory, followed by one NUL byte.
*/
class MyFileReader
{
public:
    MyFileReader() = default;
    virtual ~MyFileReader() = default;

    /** Reads the whole file; true when data now holds it. */
    bool read (const juce::File& file);

    /** The file's full path (never cut short). */
    juce::String path;
    /** The whole file plus a NUL byte; null until a read succeeds. */
    std::unique_ptr<char[]> data;
    /** The number of bytes in the file. */
    std::int32_t size = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (MyFileReader)
};

//==============================================================================
/** True for an ordinary file (after following links): not a folder, pipe, socket or
    device, whose reading could block or never end. */
bool isRegularFile (const juce::File& file);

/** A new buffer holding the whole file plus a NUL byte, or null when the file does
    not exist, is no regular file, cannot be read, is read short, is larger than
    largestEditableFileSize, or memory runs out. size receives the number of bytes in the file. */
std::unique_ptr<char[]> readWholeFile (const juce::File& file, std::int32_t& size);

/** An input stream on the file, with size set to its size; null when the file does
    not exist or is no regular file (size untouched), is larger than largestEditableFileSize,
    or cannot be opened. */
std::unique_ptr<juce::FileInputStream> openFileForReading (const juce::File& file, std::int32_t& size);

//==============================================================================
/**
    An output stream that replaces a file only once everything was written.

    Writes go to a temporary file beside the target. commit() flushes, syncs and
    closes it, checking every result, and then renames it over the target in one
    step. Without a successful commit the temporary file is removed and the target
    stays exactly as it was.
*/
class ReplacingFileStream  : public juce::OutputStream
{
public:
    ~ReplacingFileStream() override;

    /** Flushes and closes the temporary file and renames it over the target; true
        when the target now holds everything written. Called once. */
    bool commit();

    /** The file this stream will replace. */
    const juce::File& getTarget() const noexcept          { return target; }
    /** The temporary file written meanwhile. */
    const juce::File& getTemporaryFile() const noexcept   { return temporary; }

    //==============================================================================
    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override                    { return position; }
    bool write (const void* dataToWrite, size_t numberOfBytes) override;

private:
    friend std::unique_ptr<ReplacingFileStream> openReplacing (const juce::File&, bool);

    ReplacingFileStream (const juce::File& target, const juce::File& temporary, std::FILE* handle);
    void discard();

    juce::File target, temporary;
    std::FILE* handle = nullptr;
    juce::int64 position = 0;
    bool failed = false, committed = false;

    JUCE_DECLARE_NON_COPYABLE (ReplacingFileStream)
};

/** A stream that will replace the file, or null. A target that exists but cannot be
    replaced (a folder, a file without write permission, or a file in a folder that
    takes no new file) shows the box "File could not be replaced" and answers null;
    a new file that cannot be created answers null without a box.
    Before it writes, it removes the temporary files that earlier saves into the same
    folder left behind when they were cut short (see removeSaveLeftovers). */
std::unique_ptr<ReplacingFileStream> openFileForReplacing (const juce::File& file);

/** A stream that will replace the file, for the program's own files: nothing is shown,
    a link at the file's name is replaced itself rather than followed, and the new file
    is readable and writable by its owner alone (mode 0600), whatever stood at the name.
    Null when no temporary file can be created beside it. Removes leftovers first, as
    openFileForReplacing does. */
std::unique_ptr<ReplacingFileStream> openFileForReplacingQuietly (const juce::File& file);

/** A stream that will replace the file at exactly this path, without a box: private
    (mode 0600) for the program's own files, else with the permissions of the regular
    file it replaces (those of a new file when there is none). Null when no temporary
    file can be created beside it. */
std::unique_ptr<ReplacingFileStream> openReplacing (const juce::File& target, bool privateToOwner);

/** Removes from a folder the temporary files of saves that never finished: files of
    this user named as ReplacingFileStream names its temporary files (".sennic-",
    hexadecimal digits, ".tmp"), last written before this program started, so that no
    save now running can own them. Links, folders and every other file stay. */
void removeSaveLeftovers (const juce::File& folder);

/** When this program started (the time its file code was loaded). */
juce::Time getProgramStartTime();
