#include "shell/sennicApplication.h"

#include "shell/CommandLineName.h"
#include "outside/BackgroundUpdateCheck.h"
#include "DvContext.h"
#include "outside/EventLog.h"
#include "outside/InstanceHandOver.h"
#include "outside/InstanceLock.h"
#include "shell/sennic_Window.h"

#include "DvStringJuce.h"

#include <cstdio>
#include <memory>
#include <new>

namespace
{
    bool isQuote (juce::juce_wchar c)
    {
        return c == '"' || c == '\'';
    }

    /** A path with its enclosing quotes removed: a leading and a trailing double or
        single quote are each dropped when present, independently of each other. */
    juce::String withoutEnclosingQuotes (const juce::String& text)
    {
        auto result = isQuote (text[0]) ? text.substring (1) : text;

        if (isQuote (result.getLastCharacter()))
            result = result.dropLastCharacters (1);

        return result;
    }
}

//==============================================================================
sennicApplication::sennicApplication() = default;

sennicApplication::~sennicApplication() = default;

juce::JUCEApplicationBase* createSennicApplication()
{
    return new sennicApplication();
}

const juce::String sennicApplication::getApplicationName()     { return "Sennic"; }
const juce::String sennicApplication::getApplicationVersion()  { return "1.0"; }

bool sennicApplication::moreThanOneInstanceAllowed()
{
   #if JUCE_LINUX
    return true;
   #else
    return false;
   #endif
}

juce::String sennicApplication::makeHandOverText (const juce::String& applicationName, const juce::String& commandLine)
{
    return applicationName + "/" + commandLine;
}

//==============================================================================
namespace
{
    /** Address space that showing the window takes beyond what is in use once it is
        built, with room to spare: the window's picture at the size of the screen, the
        start-up picture, glyphs and the toolkit's working memory, and what the version
        check's thread asks for meanwhile. Measured on Linux with a 1280 x 1024 screen:
        starts with up to 21 MB to spare at this point crashed inside JUCE at the first
        paint, and one start in about eighty with 35 MB ended by a failed allocation. */
    constexpr size_t memoryToShowWindow = 40 * 1024 * 1024;

    /** True when that much address space can be had now. It is asked for and given back
        at once; pages never touched cost nothing. */
    bool hasMemoryToShowWindow()
    {
        std::unique_ptr<char[]> probe (new (std::nothrow) char[memoryToShowWindow]);
        return probe != nullptr;
    }
}

//==============================================================================
void sennicApplication::initialise (const juce::String& commandLine)
{
    // Where JUCE cannot hand a second start's command line over (Linux), the program
    // keeps one instance per user itself. Only the program, started by JUCE with this
    // factory, takes the lock and listens, before anything else, so that no second
    // start in between is lost.
    if (juce::JUCEApplicationBase::createInstance == &createSennicApplication)
    {
        EventLog::add ("start", commandLine);

       #if JUCE_LINUX
        if (handOverToRunningInstance())
        {
            EventLog::add ("handed-over", commandLine);
            quit();
            return;
        }
       #endif

       #if JUCE_LINUX
        listenForLaterStarts();
       #endif
    }

    // Without a screen to show it on (no display could be reached, or memory ran out on
    // the way) no window can be made: say so and end instead of failing inside JUCE.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fputs ("Sennic: no screen was found to show the window on (no display, or not enough memory).\n", stderr);
        setApplicationReturnValue (1);
        quit();
        return;
    }

    EventLog::watchWindows();
    context = std::make_unique<DvContext> ("Sennic", false);
    window = std::make_unique<sennic_Window> (context.get());

    window->centreWithSize (835, 585);

    // The check runs on a thread of its own: the window answers whatever the network
    // does, and a newer version is offered when the answer comes.
    if (window->checkForUpdateAtStart)
        updateCheck = std::make_unique<BackgroundUpdateCheck>();

    // JUCE paints into memory that it does not check it was given: a process too short
    // of memory would crash at the first paint. Such a start ends here with a message.
    if (! hasMemoryToShowWindow())
    {
        std::fputs ("Sennic: there is not enough memory to start.\n", stderr);
        setApplicationReturnValue (1);
        quit();
        return;
    }

    window->setVisible (true);

    // JUCE quotes an argument that holds a space, so a path of that kind arrives in
    // quotes; like a handed-over one it is unquoted before it is opened.
    // (On Windows the command line comes as UTF-16, where a file name may hold a lone
    // half of a pair: it becomes U+FFFD and names no file.)
    const auto path = dvProperUnicode (commandLine).trim();

    if (path.isNotEmpty() && window != nullptr)
        window->openDocumentFile (withoutEnclosingQuotes (path));
}

void sennicApplication::shutdown()
{
    EventLog::add ("quit");
    EventLog::stopWatchingWindows();
    updateCheck.reset();
    handOver.reset();
    window.reset();
    context.reset();
    instanceLock.reset();
}

/** Takes this user's single-instance lock. When another start of this user holds it,
    the command line goes to that one and the answer is true. When it cannot be handed
    over (no listener of this user answers), this start goes on with a window of its own. */
bool sennicApplication::handOverToRunningInstance()
{
    instanceLock = std::make_unique<InstanceLock> (getApplicationName());

    // Only to the holder of the lock found: never to a program of another runtime folder.
    if (instanceLock->isHeld() || ! instanceLock->isHeldByAnother())
        return false;

    // A relative path means this process's folder, which the running one does not know:
    // it goes whole. Where this folder's name is not text it goes as it is, and the
    // running one, which can tell no file by it, says so.
    auto commandLine = getCommandLineParameters().trim();
    const auto path = withoutEnclosingQuotes (commandLine);

    if (path.isNotEmpty() && ! juce::File::isAbsolutePath (path))
        if (const auto file = CommandLineName::resolve (path); file != juce::File())
            commandLine = file.getFullPathName();

    return InstanceHandOver::send (instanceLock->getFolder(), getApplicationName(),
                                   makeHandOverText (getApplicationName(), commandLine));
}

/** Listens for the command lines of later starts beside the lock this start holds. A
    start that does not hold it does not listen: later starts hand over to the holder
    only. Either way the program goes on as a window of its own. */
void sennicApplication::listenForLaterStarts()
{
    if (instanceLock == nullptr || ! instanceLock->isHeld())
    {
        EventLog::add ("hand-over off", instanceLock != nullptr && instanceLock->isHeldByAnother()
                                            ? "another start holds the single-instance lock"
                                            : "the single-instance lock could not be taken");
        return;
    }

    const auto name = getApplicationName();

    handOver = std::make_unique<InstanceHandOver> (instanceLock->getFolder(), name, [this, name] (const juce::String& text)
    {
        if (text.startsWith (name + "/"))
            anotherInstanceStarted (text.substring (name.length() + 1));
    });

    if (handOver->isListening())
        EventLog::add ("hand-over listening", handOver->getAddress().describe());
    else
        EventLog::add ("hand-over off", handOver->getProblem());
}

//==============================================================================
void sennicApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    if (commandLine.isEmpty() || window == nullptr)
        return;

    const auto path = withoutEnclosingQuotes (dvProperUnicode (commandLine));

    // A later start sends a relative name only when the name of its folder was not text:
    // this program's own folder is not the one it was given in.
    if (path.isEmpty())
        return;

    if (! juce::File::isAbsolutePath (path))
    {
        CommandLineName::showFolderNotTextBox (path);
        return;
    }

    window->openDocumentFile (path);
}

void sennicApplication::systemRequestedQuit()
{
    if (window == nullptr || window->canQuit())
        quit();
}
