#pragma once

#include <gtest/gtest.h>

#include "shell/ContentComp.h"
#include "DvContext.h"
#include "shell/DvSplashScreen_Sennic.h"
#include "outside/WebLookup.h"
#include "document/sennicComponent.h"
#include "shell/sennic_MultiDocumentPanel.h"
#include "shell/sennic_Window.h"
#include "support/PumpMessages.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

/** Records the addresses that would have opened in the browser. */
class RecordingBrowser
{
public:
    RecordingBrowser()   { setBrowserLauncher ([this] (const juce::String& a) { opened.add (a); }); }
    ~RecordingBrowser()  { setBrowserLauncher ({}); }

    juce::StringArray opened;
};

//==============================================================================
/**
    A main window as the application builds it, in a fresh home folder, with every
    box and chooser scripted and the browser recorded. Tests that need files or
    preferences in place before the window exists call makeWindow() themselves.
*/
class WindowFixture  : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (buildWindowAtOnce)
            makeWindow();
    }

    void TearDown() override
    {
        window.reset();
    }

    void makeWindow()
    {
        window = std::make_unique<sennic_Window> (context.get());
        window->centreWithSize (835, 585);
        window->setVisible (true);
        pumpMessages (30);
    }

    /** Closes the window as the application does at shutdown (writing the preferences). */
    void destroyWindow()
    {
        window.reset();
    }

    ContentComp& content()                  { return *window->content; }
    sennic_MultiDocumentPanel& panel()      { return *window->panel; }

    sennicComponent* activeDocument()
    {
        return dynamic_cast<sennicComponent*> (panel().getActiveDocument());
    }

    /** Runs a command as a menu choice or key press would, then lets the loop turn. */
    void invoke (int commandID, int pumpMs = 50)
    {
        window->commandManager->invokeDirectly (commandID, false);
        pumpMessages (pumpMs);
    }

    bool buildWindowAtOnce = true;

    TempHome home;
    ScriptedDialogs dialogs;
    RecordingBrowser browser;
    std::unique_ptr<DvContext> context = std::make_unique<DvContext> ("Sennic", false);
    std::unique_ptr<sennic_Window> window;
};
