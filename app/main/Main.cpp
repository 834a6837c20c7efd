// The program's entry point: JUCE's application start with sennicApplication.

#include "BackgroundUpdateCheck.h"
#include "sennicApplication.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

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

int main (int argc, char* argv[])
{
    // Under a file size limit, a write past it would end the program with SIGXFSZ and
    // take every open document with it. Ignored, the write fails instead: the save
    // reports it and the old file stays.
    std::signal (SIGXFSZ, SIG_IGN);

    juce::JUCEApplicationBase::createInstance = &createSennicApplication;
    return endProcess (juce::JUCEApplicationBase::main (argc, (const char**) argv));
}

#endif
