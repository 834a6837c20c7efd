#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DvContext;
class BackgroundUpdateCheck;
class InstanceHandOver;
class InstanceLock;
class sennic_Window;

//==============================================================================
/**
    The program's JUCE application: one instance at a time for each user, a second
    start handing its command line to the running one. It builds the application context and the
    main window, runs the version check at start when the option is on, and opens the
    document named on the command line or handed over by a second start.
*/
class sennicApplication  : public juce::JUCEApplication
{
public:
    sennicApplication();
    ~sennicApplication() override;

    /** Builds context and window, shows the window, starts the version check when enabled
        (its answer comes later, on the message thread) and opens the document named on
        the command line (silently on failure). */
    void initialise (const juce::String& commandLine) override;

    /** Forgets a version check still running (without waiting for it), deletes the main
        window (which writes the preferences), then the context. */
    void shutdown() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;

    /** False, except on Linux: there the program holds a single-instance lock of each
        user itself (InstanceLock), JUCE's own lock being one for the whole machine. */
    bool moreThanOneInstanceAllowed() override;

    /** Opens the document that a second start names (enclosing quotes removed). */
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** Quits unless the main window refuses because of unsaved changes. */
    void systemRequestedQuit() override;

    //==============================================================================
    /** The text a second start hands over: the application name, "/" and its command line. */
    static juce::String makeHandOverText (const juce::String& applicationName, const juce::String& commandLine);

    /** The main window; null before initialise and after shutdown. */
    std::unique_ptr<sennic_Window> window;

    /** The application context; null before initialise and after shutdown. */
    std::unique_ptr<DvContext> context;

private:
    bool handOverToRunningInstance();
    void listenForLaterStarts();

    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<InstanceHandOver> handOver;
    std::unique_ptr<BackgroundUpdateCheck> updateCheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (sennicApplication)
};

//==============================================================================
/** Makes the application object; installed as JUCE's application factory. */
juce::JUCEApplicationBase* createSennicApplication();
