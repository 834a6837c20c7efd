// Fuzzes the reading of the preferences file by a real main window: whatever the file
// holds, loading it gives at most 10 recent files, all absolute paths of existing
// files, and what the window would write back reads again as the same settings.
// Needs the windowing modules (SENNIC_FUZZ_APP=1) and a display (Xvfb).

#include "AppFuzzSupport.h"
#include "FuzzSupport.h"

#include "DvContext.h"
#include "sennic_Window.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>

namespace
{
    // Made once and never deleted (see initialiseJuceForFuzzing).
    DvContext* context = nullptr;
    sennic_Window* window = nullptr;
    juce::File home;

    struct Settings
    {
        bool checkForUpdate;
        juce::String recent;
    };

    Settings loadFrom (const void* bytes, size_t size)
    {
        const auto file = sennic_Window::getPreferencesFileIn ("Sennic");
        file.deleteFile();
        juce::FileOutputStream (file).write (bytes, size);

        window->recentFiles.clear();
        window->checkForUpdateAtStart = true;
        window->loadPreferences();
        return { window->checkForUpdateAtStart, window->recentFiles.toString() };
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A home of its own, with a few files that recent-file lists may name.
    home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sennic-fuzz-home", "", false);
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    for (auto* name : { "a.sennic", "b b.sennic", "c&<'\".sennic" })
        home.getChildFile (name).replaceWithText ("x");
    sennic_Window::getPreferencesFileIn ("Sennic").getParentDirectory().createDirectory();

    initialiseJuceForFuzzing();
    context = new DvContext ("Sennic", false);
    window = new sennic_Window (context);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto read = loadFrom (data, size);

    FUZZ_CHECK (window->recentFiles.getNumFiles() <= 10);
    for (int i = 0; i < window->recentFiles.getNumFiles(); ++i)
    {
        const auto f = window->recentFiles.getFile (i);
        FUZZ_CHECK (juce::File::isAbsolutePath (f.getFullPathName()) && f.exists());
    }

    // Written and read again: the same settings.
    const auto text = window->createPreferencesText().toStdString();
    const auto again = loadFrom (text.data(), text.size());
    FUZZ_CHECK (again.checkForUpdate == read.checkForUpdate);
    FUZZ_CHECK (again.recent == read.recent);
    return 0;
}
