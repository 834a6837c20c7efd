#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/IDvSplashScreenListener.h"

#include <memory>

class FocusReturn;

//==============================================================================
/**
    A splash component inside a parent component: it shows a background image
    stretched over itself for at least a minimum time and goes away at the first
    200 ms tick after that time, on a mouse click or on a key press. While it shows
    it holds the keys of its window, so that no key reaches what it covers, without
    taking the keyboard focus. It deletes itself and tells its listener as it goes,
    and the keyboard goes back to where it was when it came (FocusReturn).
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

    /** While the splash shows, the rest of its parent's window takes neither keys nor clicks:
        every key goes to the splash, wherever the keyboard focus is. Only the window's own
        bar stays usable (title-bar buttons, menu bar, border): what the parent holds and
        the window itself, whose key listeners run commands, are blocked. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    //==============================================================================
    /** The time after which the timer removes the splash. */
    juce::Time getEarliestDeletionTime() const noexcept     { return earliestDeletionTime; }

    /** The milliseconds between the timer's checks. */
    static constexpr int tickIntervalMs = 200;

protected:
    /** Removes the splash from its parent and deletes it; the reason goes to the event log. */
    void dismiss (const juce::String& reason);

    /** Takes every key of the window (see canModalEventBeSentToComponent), unless it
        already does, is not on the screen, or a box or menu in front holds the keys. */
    void holdKeys();

    juce::Image backgroundImage;

private:
    juce::Time earliestDeletionTime;
    juce::String eventName { "splash" };   // "about" for a splash that stays until dismissed
    bool dismissed = false;
    std::unique_ptr<FocusReturn> focusBefore;   // where the keyboard was when the splash came
    juce::Component* parent = nullptr;
    IDvSplashScreenListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DvSplashScreen)
};
