#include "shell/DvSplashScreen.h"

#include "outside/EventLog.h"
#include "common/FocusReturn.h"

#include <limits>

DvSplashScreen::DvSplashScreen (juce::Component* parentToUse, IDvSplashScreenListener* listenerToTell)
    : parent (parentToUse), listener (listenerToTell)
{
    // The splash takes the keys of its window without the keyboard focus (see holdKeys):
    // the focus stays where the writer was, and is there again when the splash goes.
    setOpaque (true);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

DvSplashScreen::~DvSplashScreen()
{
    if (! dismissed)
        EventLog::add (eventName + " gone", "deleted");

    if (listener != nullptr)
        listener->splashScreenClosed();

    stopTimer();
    exitModalState (0);
}

//==============================================================================
void DvSplashScreen::showWithImage (const juce::String& title, const juce::Image& image,
                                    int width, int height, int minimumTimeMs)
{
    backgroundImage = image;
    show (title, width, height, minimumTimeMs);
}

void DvSplashScreen::show (const juce::String& title, int width, int height, int minimumTimeMs)
{
    setName (title);
    setAlwaysOnTop (true);
    setVisible (true);

    if (parent != nullptr)
        parent->addChildComponent (this, -1);

    centreWithSize (width, height);
    repaint();

    earliestDeletionTime = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (minimumTimeMs);
    eventName = minimumTimeMs == std::numeric_limits<int>::max() ? "about" : "splash";
    focusBefore = std::make_unique<FocusReturn>();
    EventLog::add (eventName + " shown");
    startTimer (tickIntervalMs);
    holdKeys();
}

void DvSplashScreen::holdKeys()
{
    // Having the keyboard focus is not enough: the window gives the focus back to the
    // editor it last had, or takes it itself, whenever it gets the keyboard back from
    // the system (at start, after a menu). A modal splash gets the keys of its window
    // wherever the focus is. A box or a menu already in front keeps its keys; the timer
    // tries again once it has gone.
    if (isCurrentlyModal (false) || ! isShowing() || getNumCurrentlyModalComponents() > 0)
        return;

    enterModalState (false);
    EventLog::add (eventName + " holds-keys");
}

bool DvSplashScreen::canModalEventBeSentToComponent (const juce::Component* target)
{
    if (target == nullptr || parent == nullptr)
        return false;

    auto* window = parent->getTopLevelComponent();

    return target != window && window->isParentOf (target)
             && target != parent && ! parent->isParentOf (target);
}

//==============================================================================
void DvSplashScreen::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);

    if (backgroundImage.isValid())
        g.drawImageWithin (backgroundImage, 0, 0, getWidth(), getHeight(),
                           juce::RectanglePlacement::stretchToFit);
    else
        g.fillAll (juce::Colours::black);
}

void DvSplashScreen::mouseDown (const juce::MouseEvent&)
{
    dismiss ("click");
}

bool DvSplashScreen::keyPressed (const juce::KeyPress& key)
{
    dismiss ("key " + key.getTextDescription());
    return true;
}

void DvSplashScreen::timerCallback()
{
    if (juce::Time::getCurrentTime() > earliestDeletionTime)
        dismiss ("timer");
    else
        holdKeys();
}

void DvSplashScreen::dismiss (const juce::String& reason)
{
    dismissed = true;
    EventLog::add (eventName + " gone", reason);
    stopTimer();
    exitModalState (0);

    if (parent != nullptr)
        parent->removeChildComponent (this);

    // The keyboard goes back where it was when the splash came (after a menu, the window
    // may not have it).
    const auto focus = std::move (focusBefore);
    delete this;

    if (focus != nullptr)
        focus->giveBack();
}
