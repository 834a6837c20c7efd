/*
 * Turns a name from a command line into a file. An absolute name is used as it is, and a relative
 * one is joined to the current folder, which dvplatform::getCurrentFolder reads as bytes before it
 * is converted to text. An empty juce::File from resolve means no file can be told, and
 * showFolderNotTextBox is the warning for that case.
 */
#include "shell/CommandLineName.h"
#include "common/Dialogs.h"

#include "DvStringJuce.h"
#include "platform/Folders.h"

#include <string>

namespace CommandLineName
{
    juce::File currentFolder()
    {
        std::string path;

        // If the platform cannot report the folder, the result is an empty juce::File.
        if (! dvplatform::getCurrentFolder (path))
            return {};

        // The byte count is passed along with the data, so the conversion does not depend on a
        // terminator.
        return juce::File (dvJuceStringFromUtf8 (path.data(), path.size()));
    }

    juce::File resolve (const juce::String& name)
    {
        // An empty name gives no file rather than the folder itself.
        if (name.isEmpty())
            return {};

        // (an absolute name is never put together with the folder, which is not read then)
        if (juce::File::isAbsolutePath (name))
            return juce::File (name);

        const auto folder = currentFolder();

        // Callers must check for the empty result: a relative name is never resolved against an
        // unknown folder.
        if (folder == juce::File())
            return {};

        return folder.getChildFile (name);
    }

    void showFolderNotTextBox (const juce::String& name)
    {
        // The box is asynchronous, so this returns before the user closes it.
        DialogPresenter::get().showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                    "File not opened",
                                                    "\"" + name + "\" was not opened: it was named without its folder, "
                                                      "and the name of the folder it was named in is not UTF-8, so "
                                                      "Sennic cannot tell which file is meant.\n\n"
                                                      "Give the folder a name in UTF-8 and open the file again.");
    }
}
