/*
 * A self-deleting splash component. show adds it to the parent, centres it and starts a timer.
 * Each way out (a click, a key, or a tick after the minimum time) ends in dismiss, which removes
 * and deletes it.
 */
#include "DvSplashScreen.h"

DvSplashScreen::DvSplashScreen (juce::Component* parentToUse, IDvSplashScreenListener* listenerToTell)
    : parent (parentToUse), listener (listenerToTell)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

DvSplashScreen::~DvSplashScreen()
{
    if (listener != nullptr)
        listener->splashScreenClosed();

    stopTimer();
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

    // The timer only checks every tickIntervalMs, so with a minimumTimeMs of 3000 the splash goes
    // between 3000 and about 3200 ms after show.
    earliestDeletionTime = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (minimumTimeMs);
    startTimer (tickIntervalMs);

    if (isShowing())
        grabKeyboardFocus();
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
    dismiss();
}

bool DvSplashScreen::keyPressed (const juce::KeyPress&)
{
    dismiss();
    return true;
}

void DvSplashScreen::timerCallback()
{
    if (juce::Time::getCurrentTime() > earliestDeletionTime)
        dismiss();
}

// The object is gone when dismiss returns, so its callers touch no member after it. Stopping the
// timer first keeps a tick from arriving during the delete.
void DvSplashScreen::dismiss()
{
    stopTimer();

    if (parent != nullptr)
        parent->removeChildComponent (this);

    delete this;
}
