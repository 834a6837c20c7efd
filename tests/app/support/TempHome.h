#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

//==============================================================================
/**
    A fresh home folder for the life of a test: HOME points at it, so JUCE's user
    folders (documents, ~/.config) lie inside it. The old HOME comes back and the
    folder is deleted at the end.
*/
class TempHome
{
public:
    TempHome()
        : oldHome (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        // mkdtemp makes a new folder under a fresh name in one step: suites run in
        // parallel processes, and a name that was free a moment ago may be another's now.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("sennic-home.XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("no temporary home folder could be made");

        folder = juce::File (pattern);
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        ::setenv ("HOME", oldHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** The home folder. */
    juce::File getFolder() const                { return folder; }

    /** ~/.config/<folder>/sennic.dat */
    juce::File preferencesIn (const juce::String& folderName) const
    {
        return folder.getChildFile (".config").getChildFile (folderName).getChildFile ("sennic.dat");
    }

    /** ~/Documents/durvane/sennic */
    juce::File programDocumentFolder() const
    {
        return folder.getChildFile ("Documents").getChildFile ("durvane").getChildFile ("sennic");
    }

    /** Creates a file (and its folders) with some text and answers it. */
    juce::File makeFile (const juce::String& relativePath, const juce::String& text = "x") const
    {
        auto f = folder.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

private:
    juce::String oldHome;
    juce::File folder;
};
