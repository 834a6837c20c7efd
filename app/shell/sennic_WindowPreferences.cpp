// The preferences file of the main window: the recent files and the update option,
// read once while the window is built and written once while it is destroyed.

#include "shell/sennic_Window.h"

#include "storage/MyFileReader.h"
#include "storage/PreferencesReader.h"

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

    // Only an ordinary file of our size is read; its text by a reader of this one small
    // format, which refuses anything else in one pass rather than trying to make sense of it.
    juce::MemoryBlock bytes;

    if (! readSmallRegularFile (fileToRead, largestPreferencesFile, bytes))
        return;

    const auto root = parsePreferencesText (bytes.getData(), bytes.getSize());

    if (root == nullptr)
        return;

    readUpdateCheckSetting (*root);

    // Of several lists the last one decides.
    const juce::XmlElement* lastList = nullptr;

    for (auto* child : root->getChildIterator())
        if (child->getTagName() == "mru")
            lastList = child;

    if (lastList == nullptr)
        return;

    recentFiles.restoreFromString (lastList->getStringAttribute ("list"));

    // Only absolute paths name files; anything else in the list is dropped with
    // the entries whose files are gone.
    juce::StringArray paths;

    for (auto& path : juce::StringArray::fromLines (recentFiles.toString()))
        if (juce::File::isAbsolutePath (path))
            paths.add (path);

    recentFiles.restoreFromString (paths.joinIntoString ("\n"));
    recentFiles.removeNonExistentFiles();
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

    // The text goes to a new file of a fresh name beside the old one, made new so that
    // nothing already standing there (a pipe, a link to another file) is opened. It
    // replaces the old file only once every byte is written and on the disk: a full
    // disk or a failing write leaves the old settings as they were.
    auto stream = openFileForReplacingQuietly (preferencesFile);

    if (stream == nullptr)
        return;

    const auto utf8 = text.toUTF8();
    const auto length = text.getNumBytesAsUTF8();

    // An empty folder at the file's name gives way, as an old file would.
    if (preferencesFile.isDirectory() && ! preferencesFile.isSymbolicLink())
        preferencesFile.deleteFile();

    if (stream->write (utf8.getAddress(), length))
        stream->commit();
}
