// The program's entry point: JUCE's application start with sennicApplication.

#include "outside/BackgroundUpdateCheck.h"
#include "shell/sennicApplication.h"

#include "DvStringJuce.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

/** The end of the process: when a version check is still waiting on the network (a
    name lookup that cannot be cut short), the program ends at once without running the
    static destructors that the check's thread may still reach for. */
static int endProcess (int exitCode)
{
    if (BackgroundUpdateCheck::hasChecksRunning())
    {
        std::fflush (nullptr);
        std::_Exit (exitCode);
    }

    return exitCode;
}

#if JUCE_WINDOWS || defined (_WIN32)

// JUCE takes the process's command line itself, without the program path (the first
// token, quoted or not, and the white space after it), and hands it to initialise.
extern "C" int __stdcall WinMain (struct HINSTANCE__*, struct HINSTANCE__*, char*, int)
{
    juce::JUCEApplicationBase::createInstance = &createSennicApplication;
    return endProcess (juce::JUCEApplicationBase::main());
}

#else

namespace
{
    /** Environment variables that JUCE or the program turn into text. */
    const char* const variablesReadAsText[] =
    {
        "HOME", "TMPDIR", "USER", "LANG", "http_proxy", "JUCE_FONT_PATH", "DISPLAY",
        "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
        "SENNIC_EVENT_LOG"
    };

    bool isProperText (const char* text)
    {
        return dvIsProperUtf8 (text, std::strlen (text));
    }

    // JUCE makes its strings of the arguments and of these variables later, trusting
    // them to be UTF-8 and reading past the end of what is not.

    /** A variable that is not UTF-8 counts as unset. */
    void unsetVariablesThatAreNotText()
    {
        for (const char* name : variablesReadAsText)
            if (const char* value = std::getenv (name))
                if (! isProperText (value))
                    ::unsetenv (name);
    }

    /** The arguments, null-terminated, without those that are not UTF-8 (a file name in
        another encoding): like a path that cannot be opened, such a name opens nothing. */
    std::vector<const char*> argumentsThatAreText (int argc, char* argv[])
    {
        std::vector<const char*> kept;

        for (int i = 0; i < argc; ++i)
        {
            if (argv[i] == nullptr)
                break;

            if (isProperText (argv[i]))
                kept.push_back (argv[i]);
            else if (i == 0)
                kept.push_back ("sennic");    // the program's own name, in whatever folder
        }

        kept.push_back (nullptr);
        return kept;
    }
}

int main (int argc, char* argv[])
{
    // Under a file size limit, a write past it would end the program with SIGXFSZ and
    // take every open document with it. Ignored, the write fails instead: the save
    // reports it and the old file stays.
    std::signal (SIGXFSZ, SIG_IGN);

    unsetVariablesThatAreNotText();
    auto arguments = argumentsThatAreText (argc, argv);

    juce::JUCEApplicationBase::createInstance = &createSennicApplication;
    return endProcess (juce::JUCEApplicationBase::main ((int) arguments.size() - 1, arguments.data()));
}

#endif
