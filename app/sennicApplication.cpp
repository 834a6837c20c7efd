#include "sennicApplication.h"

#include "DvContext.h"
#include "InstanceHandOver.h"
#include "UpdateCheck.h"
#include "sennic_Window.h"

namespace
{
    /** The name of JUCE's single-instance lock for an application name. */
    juce::String lockNameFor (const juce::String& applicationName)
    {
        return "juceAppLock_" + applicationName;
    }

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
bool sennicApplication::moreThanOneInstanceAllowed()           { return false; }

juce::String sennicApplication::makeHandOverText (const juce::String& applicationName, const juce::String& commandLine)
{
    return applicationName + "/" + commandLine;
}

//==============================================================================
void sennicApplication::initialise (const juce::String& commandLine)
{
    initialised = true;

    // Where JUCE cannot hand a second start's command line over (Linux), listen for it
    // before anything else, so that no second start in between is lost. Only the program
    // itself, started by JUCE with this factory, holds the single-instance lock and listens.
    if (juce::JUCEApplicationBase::createInstance == &createSennicApplication)
    {
        const auto name = getApplicationName();

        handOver = std::make_unique<InstanceHandOver> (lockNameFor (name), [this, name] (const juce::String& text)
        {
            if (text.startsWith (name + "/"))
                anotherInstanceStarted (text.substring (name.length() + 1));
        });
    }

    context = std::make_unique<DvContext> ("Sennic", false);
    window = std::make_unique<sennic_Window> (context.get());

    window->centreWithSize (835, 585);
    window->setVisible (true);

    if (window->checkForUpdateAtStart)
        checkForUpdate();

    // JUCE quotes an argument that holds a space, so a path of that kind arrives in
    // quotes; like a handed-over one it is unquoted before it is opened.
    const auto path = commandLine.trim();

    if (path.isNotEmpty() && window != nullptr)
        window->openDocumentFile (withoutEnclosingQuotes (path));
}

void sennicApplication::shutdown()
{
    // A second start never got past JUCE's single-instance lock: where JUCE's own
    // hand-over does nothing, hand the command line over here.
    if (! initialised)
    {
        // A relative path means this process's folder, which the running one does not know.
        auto commandLine = getCommandLineParameters().trim();
        const auto path = withoutEnclosingQuotes (commandLine);

        if (path.isNotEmpty() && ! juce::File::isAbsolutePath (path))
            commandLine = juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();

        InstanceHandOver::send (lockNameFor (getApplicationName()),
                                makeHandOverText (getApplicationName(), commandLine));
        return;
    }

    handOver.reset();
    window.reset();
    context.reset();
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
