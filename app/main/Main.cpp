// The program's entry point: JUCE's application start with sennicApplication.

#include "sennicApplication.h"

#if JUCE_WINDOWS || defined (_WIN32)

// JUCE takes the process's command line itself, without the program path (the first
// token, quoted or not, and the white space after it), and hands it to initialise.
extern "C" int __stdcall WinMain (struct HINSTANCE__*, struct HINSTANCE__*, char*, int)
{
    juce::JUCEApplicationBase::createInstance = &createSennicApplication;
    return juce::JUCEApplicationBase::main();
}

#else

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createSennicApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}

#endif
