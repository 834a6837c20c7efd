#include "sennicApplication.h"

#include "BackgroundUpdateCheck.h"
#include "DvContext.h"
#include "EventLog.h"
#include "InstanceHandOver.h"
#include "InstanceLock.h"
#include "QueuedInputDispatcher.h"
#include "sennic_Window.h"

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

        const auto name = getApplicationName();

        handOver = std::make_unique<InstanceHandOver> (name, [this, name] (const juce::String& text)
        {
            if (text.startsWith (name + "/"))
                anotherInstanceStarted (text.substring (name.length() + 1));
        });
    }

    EventLog::watchWindows();
    QueuedInputDispatcher::start();
    context = std::make_unique<DvContext> ("Sennic", false);
    window = std::make_unique<sennic_Window> (context.get());

    window->centreWithSize (835, 585);
    window->setVisible (true);

    // The check runs on a thread of its own: the window answers whatever the network
    // does, and a newer version is offered when the answer comes.
    if (window->checkForUpdateAtStart)
        updateCheck = std::make_unique<BackgroundUpdateCheck>();

    // JUCE quotes an argument that holds a space, so a path of that kind arrives in
    // quotes; like a handed-over one it is unquoted before it is opened.
    const auto path = commandLine.trim();

    if (path.isNotEmpty() && window != nullptr)
        window->openDocumentFile (withoutEnclosingQuotes (path));
}

void sennicApplication::shutdown()
{
    EventLog::add ("quit");
    EventLog::stopWatchingWindows();
    QueuedInputDispatcher::stop();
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

    if (instanceLock->isHeld())
        return false;

    // A relative path means this process's folder, which the running one does not know.
    auto commandLine = getCommandLineParameters().trim();
    const auto path = withoutEnclosingQuotes (commandLine);

    if (path.isNotEmpty() && ! juce::File::isAbsolutePath (path))
        commandLine = juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();

    return InstanceHandOver::send (getApplicationName(), makeHandOverText (getApplicationName(), commandLine));
}

//==============================================================================
void sennicApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    if (commandLine.isEmpty() || window == nullptr)
        return;

    window->openDocumentFile (withoutEnclosingQuotes (commandLine));
}

void sennicApplication::systemRequestedQuit()
{
    if (window == nullptr || window->canQuit())
        quit();
}
