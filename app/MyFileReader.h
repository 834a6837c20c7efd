#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

//==============================================================================
/*
    Reading files whole and replacing them safely.

    File sizes are held as 32-bit signed numbers: a file of 2 GiB or more is
    refused as unreadable. Paths are held whole, whatever their length.
*/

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
    not exist, is no regular file, cannot be read, is read short, is 2 GiB or larger, or memory runs out.
    size receives the number of bytes in the file. */
std::unique_ptr<char[]> readWholeFile (const juce::File& file, std::int32_t& size);

/** An input stream on the file, with size set to its size; null when the file does
    not exist or is no regular file (size untouched), is 2 GiB or larger, or cannot be opened. */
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
    friend std::unique_ptr<ReplacingFileStream> openFileForReplacing (const juce::File&);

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
    a new file that cannot be created answers null without a box. */
std::unique_ptr<ReplacingFileStream> openFileForReplacing (const juce::File& file);
