// The preferences file of the main window: the recent files and the update option,
// read once while the window is built and written once while it is destroyed.

#include "sennic_Window.h"

#include "DvFile.h"
#include "DvStream_WriteOnly_File.h"
#include "DvString.h"
#include "DvStringJuce.h"

namespace
{
    /** Larger files are not preferences of ours; they are left alone unread. */
    constexpr juce::int64 largestPreferencesFile = 1024 * 1024;

    /** Our own file nests two deep; JUCE's parser walks nested elements recursively,
        so a file nested deeper than this is not read at all. */
    constexpr int deepestNesting = 32;

    /** True when the text is safe to give JUCE's parser: no element lies deeper than
        the limit, and no processing instruction stands after the first element (JUCE's
        parser can loop for ever on one inside an element). Tags are followed with their
        quoted attribute values; comments and declarations count as tags without depth,
        so anything odd errs toward refusing the file. */
    bool isSafeToParse (const juce::String& text, int limit)
    {
        int depth = 0;
        bool inTag = false, openingTag = false, sawElement = false;
        juce::juce_wchar quote = 0, previous = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); )
        {
            const auto c = p.getAndAdvance();

            if (! inTag)
            {
                if (c == '<')
                {
                    const auto next = *p;
                    inTag = true;
                    openingTag = next != '/' && next != '!' && next != '?';

                    if (next == '?' && sawElement)
                        return false;

                    if (next == '/')
                        --depth;
                    else if (openingTag && ++depth > limit)
                        return false;

                    sawElement = sawElement || openingTag;
                }
            }
            else if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                if (openingTag && previous == '/')
                    --depth;

                inTag = false;
            }

            previous = c;
        }

        return true;
    }
}

//==============================================================================
juce::File sennic_Window::getPreferencesFileIn (const juce::String& folderName)
{
    // Where JUCE's PropertiesFile::Options (application "sennic", suffix "dat") put the
    // file on Windows: the folder inside the user's application-data folder. The same
    // folder is used on every platform, so that on Linux it lands in ~/.config rather
    // than in a visible folder of the home directory.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
             .getChildFile (folderName)
             .getChildFile ("sennic")
             .withFileExtension ("dat");
}

void sennic_Window::loadPreferences()
{
    preferencesFile = getPreferencesFileIn ("Sennic");

    auto fileToRead = preferencesFile;

    if (! fileToRead.exists())
        fileToRead = getPreferencesFileIn ("data");

    if (! fileToRead.existsAsFile() || fileToRead.getSize() > largestPreferencesFile)
        return;

    // Read as bytes: whatever is not UTF-8 reaches JUCE as U+FFFD, never as raw bytes
    // its parser would read past.
    juce::MemoryBlock bytes;

    if (! fileToRead.loadFileAsData (bytes))
        return;

    const auto text = dvStringToJuceString (DvString (static_cast<const char*> (bytes.getData()),
                                                      (int) bytes.getSize()));

    if (! isSafeToParse (text, deepestNesting))
        return;

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();

    if (root == nullptr)
        return;

    readUpdateCheckSetting (*root);

    for (auto* child : root->getChildIterator())
    {
        if (child->getTagName() != "mru")
            continue;

        recentFiles.restoreFromString (child->getStringAttribute ("list"));

        // Only absolute paths name files; anything else in the list is dropped with
        // the entries whose files are gone.
        juce::StringArray paths;

        for (auto& path : juce::StringArray::fromLines (recentFiles.toString()))
            if (juce::File::isAbsolutePath (path))
                paths.add (path);

        recentFiles.restoreFromString (paths.joinIntoString ("\n"));
        recentFiles.removeNonExistentFiles();
    }
}

void sennic_Window::readUpdateCheckSetting (const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName() == "checkforupdateatstart")
            checkForUpdateAtStart = child->getBoolAttribute ("value", true);
}

//==============================================================================
void sennic_Window::writeUpdateCheckSetting (juce::XmlElement& root)
{
    root.createNewChildElement ("checkforupdateatstart")
        ->setAttribute ("value", juce::String ((int) checkForUpdateAtStart));
}

juce::String sennic_Window::createPreferencesText()
{
    juce::XmlElement root ("sennic");
    root.createNewChildElement ("mru")->setAttribute ("list", recentFiles.toString());
    writeUpdateCheckSetting (root);

    // The declaration, an empty line, one element a line, CR LF line ends, wrapped at 60.
    return root.toString (juce::XmlElement::TextFormat());
}

void sennic_Window::savePreferences()
{
    const auto text = createPreferencesText();

    if (preferencesFile == juce::File())
        return;

    const auto folder = preferencesFile.getParentDirectory();

    if (! folder.exists())
        folder.createDirectory();

    // The text goes to a new file beside the old one, which it replaces only once every
    // byte has been written: a full disk or a failing write leaves the old settings.
    const auto newFile = preferencesFile.getSiblingFile (preferencesFile.getFileName() + ".new");
    const auto utf8 = text.toUTF8();
    const auto length = (std::int32_t) text.getNumBytesAsUTF8();
    bool written = false;

    DvFile file (context, newFile.getFullPathName().toRawUTF8());

    if (auto* stream = file.createOutputStream (false))
    {
        written = stream->write (utf8.getAddress(), length) == length && stream->flush() == 0;
        stream->release();
    }

    if (! (written && newFile.getSize() == (juce::int64) length && newFile.replaceFileIn (preferencesFile)))
        newFile.deleteFile();
}
