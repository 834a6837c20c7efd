// JUCE's own file chooser (the program's, when neither zenity nor kdialog is on the PATH) on a
// folder that holds names which are not UTF-8: it lists the other names, leaves those
// out, and never reads memory it does not own (AddressSanitizer once stopped in the
// chooser's wildcard match of such a name, on the chooser's thread).

#include "common/Dialogs.h"
#include "support/HangGuard.h"
#include "support/PumpMessages.h"
#include "support/WithoutDesktopChoosers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    /** A folder of its own (mkdtemp), removed at the end without JUCE. */
    struct NamesFolder
    {
        NamesFolder()
        {
            auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("sennic-chooser.XXXXXX").getFullPathName().toStdString();

            if (::mkdtemp (pattern.data()) != nullptr)
                path = pattern;
        }

        ~NamesFolder()
        {
            if (! path.empty())
                ::nftw (path.c_str(), [] (const char* name, const struct stat*, int, FTW*) { return ::remove (name); },
                        16, FTW_DEPTH | FTW_PHYS);
        }

        bool makeFile (const std::string& name) const
        {
            const auto fd = ::open ((path + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0 && ::write (fd, "x", 1) == 1 && ::close (fd) == 0;
        }

        bool makeFolder (const std::string& name) const
        {
            return ::mkdir ((path + "/" + name).c_str(), 0700) == 0;
        }

        juce::File file() const     { return juce::File (juce::String::fromUTF8 (path.c_str())); }

        std::string path;
    };

    /** The folder the tests browse: names in UTF-8, which are listed where the chooser's
        patterns take them, and names in other encodings, files and a folder, which are not. */
    void fill (const NamesFolder& folder)
    {
        for (auto* name : { "plain.sennic", "notes.txt", "caf\xc3\xa9.sennic", "draft.doc",
                            "caf\xe9", "na\xefve.sennic", "\xff\xfe.txt", "r\xe9sum\xe9.txt" })
            ASSERT_TRUE (folder.makeFile (name)) << name;

        for (auto* name : { "songs", "\xe9t\xe9" })
            ASSERT_TRUE (folder.makeFolder (name)) << name;
    }

    /** The names a chooser of the program's lists in that folder (folders always). */
    std::set<std::string> expectedFor (const juce::String& patterns)
    {
        std::set<std::string> names { "songs" };

        for (auto* name : { "plain.sennic", "notes.txt", "caf\xc3\xa9.sennic", "draft.doc" })
            for (auto& pattern : juce::StringArray::fromTokens (patterns, ";", {}))
                if (juce::String::fromUTF8 (name).matchesWildcard (pattern, true))
                    names.insert (name);

        return names;
    }

    /** The file browser inside a component (the chooser's box), or nullptr. */
    juce::FileBrowserComponent* findBrowser (juce::Component* c)
    {
        if (c == nullptr)
            return nullptr;

        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (c))
            return browser;

        for (auto* child : c->getChildren())
            if (auto* browser = findBrowser (child))
                return browser;

        return nullptr;
    }

    /** What a browser lists once its listing thread has finished; none when it did not
        finish within the limit. */
    struct Listing
    {
        bool finished = false;
        std::set<std::string> names;
    };

    bool listingFinished (juce::FileBrowserComponent& browser)
    {
        auto* display = browser.getDisplayComponent();
        return display != nullptr && ! display->directoryContentsList.isStillLoading();
    }

    Listing listingOf (juce::FileBrowserComponent& browser)
    {
        Listing listing;
        auto& list = browser.getDisplayComponent()->directoryContentsList;
        listing.finished = true;

        for (int i = 0; i < list.getNumFiles(); ++i)
            listing.names.insert (list.getFile (i).getFileName().toStdString());

        return listing;
    }

    struct ChooserCase
    {
        const char* what;
        int flags;
        const char* patterns;
    };

    // The program's choosers: Open (Ctrl+O), Save As, and an idea pane's Load.
    const ChooserCase chooserCases[] =
    {
        { "open a document", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, "*.sennic;*.txt" },
        { "save a document", juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, "*.sennic;*.txt" },
        { "load an idea",    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, "*.txt" },
    };

    /** Each test browses a folder of its own, filled with those names (a test whose
        folder could not be made or filled does not run). */
    class FileChooserNames  : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_FALSE (folder.path.empty());
            fill (folder);
        }

        NamesFolder folder;
    };
}

//==============================================================================
TEST_F (FileChooserNames, TheBrowserListsTheUtf8NamesOnly)
{
    for (auto& c : chooserCases)
    {
        SCOPED_TRACE (c.what);
        HangGuard guard (c.what);

        // As JUCE's chooser makes its browser for files.
        juce::WildcardFileFilter filter (c.patterns, {}, {});
        juce::FileBrowserComponent browser (c.flags, folder.file(), &filter, nullptr);
        browser.setSize (600, 400);

        ASSERT_TRUE (pumpUntil ([&] { return listingFinished (browser); }));
        EXPECT_EQ (listingOf (browser).names, expectedFor (c.patterns));

        // Going to the folder again lists it again, the same.
        browser.refresh();
        ASSERT_TRUE (pumpUntil ([&] { return listingFinished (browser); }));
        EXPECT_EQ (listingOf (browser).names, expectedFor (c.patterns));
    }
}

//==============================================================================
/*  The program's real chooser, through its dialog presenter: the modal box that JUCE
    shows when there is no zenity or kdialog. A timer inside the box's modal loop waits
    for the listing, notes it, and cancels the box. */
namespace
{
    class ChooserWatcher  : private juce::Timer
    {
    public:
        ChooserWatcher()    { startTimer (20); }

        Listing listing;
        bool sawBox = false;

    private:
        void timerCallback() override
        {
            auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());

            if (box == nullptr)
                return;

            sawBox = true;

            if (auto* browser = findBrowser (box))
            {
                if (! listingFinished (*browser))
                {
                    if (juce::Time::getMillisecondCounter() - start < 20000)
                        return;
                }
                else
                {
                    listing = listingOf (*browser);
                }
            }

            stopTimer();
            box->exitModalState (0);
        }

        const juce::uint32 start = juce::Time::getMillisecondCounter();
    };
}

TEST_F (FileChooserNames, TheProgramsChooserListsTheUtf8NamesOnly)
{
    // JUCE's own chooser, whatever desktop choosers the machine has
    WithoutDesktopChoosers withoutDesktopChoosers;
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable()) << "JUCE still finds zenity or kdialog";

    for (auto& c : chooserCases)
    {
        SCOPED_TRACE (c.what);
        HangGuard guard (c.what);
        ChooserWatcher watcher;
        juce::File chosen;

        const auto saving = (c.flags & juce::FileBrowserComponent::saveMode) != 0;
        const auto picked = saving
                              ? DialogPresenter::get().browseForFileToSave (c.what, folder.file(), c.patterns, true, chosen)
                              : DialogPresenter::get().browseForFileToOpen (c.what, folder.file(), c.patterns, chosen);

        EXPECT_TRUE (watcher.sawBox);
        EXPECT_FALSE (picked);
        EXPECT_TRUE (watcher.listing.finished);
        EXPECT_EQ (watcher.listing.names, expectedFor (c.patterns));
    }
}
