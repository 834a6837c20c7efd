#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "IDvSplashScreenListener.h"

//==============================================================================
/**
    A splash component inside a parent component: it shows a background image
    stretched over itself for at least a minimum time and goes away at the first
    200 ms tick after that time, on a mouse click or on a key press. It deletes
    itself and tells its listener as it goes.
*/
class DvSplashScreen  : public juce::Component,
                        public juce::Timer,
                        public juce::DeletedAtShutdown
{
public:
    /** A splash for a parent (not owned) and an optional listener; not yet shown. */
    DvSplashScreen (juce::Component* parent, IDvSplashScreenListener* listener);

    /** Tells the listener, when there is one, before anything else goes. */
    ~DvSplashScreen() override;

    //==============================================================================
    /** Stores the background image and shows the splash. The size comes from the arguments. */
    void showWithImage (const juce::String& title, const juce::Image& backgroundImage,
                        int width, int height, int minimumTimeMs);

    /** Puts the splash on top of the parent's children, centred at the given size, for at least the given time. */
    void show (const juce::String& title, int width, int height, int minimumTimeMs);

    //==============================================================================
    /** The background image stretched over the whole splash. */
    void paint (juce::Graphics& g) override;

    /** Any button removes and deletes the splash at once. */
    void mouseDown (const juce::MouseEvent& e) override;

    /** Any key removes and deletes the splash at once; the key is used up. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Removes and deletes the splash once its minimum time has passed. */
    void timerCallback() override;

    //==============================================================================
    /** The time after which the timer removes the splash. */
    juce::Time getEarliestDeletionTime() const noexcept     { return earliestDeletionTime; }

    /** The milliseconds between the timer's checks. */
    static constexpr int tickIntervalMs = 200;

protected:
    /** Removes the splash from its parent and deletes it. */
    void dismiss();

    juce::Image backgroundImage;

private:
    juce::Time earliestDeletionTime;
    juce::Component* parent = nullptr;
    IDvSplashScreenListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DvSplashScreen)
};
