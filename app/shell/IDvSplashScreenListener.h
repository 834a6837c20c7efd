#pragma once

//==============================================================================
/** Told when a splash screen that names it is being deleted. */
class IDvSplashScreenListener
{
public:
    virtual ~IDvSplashScreenListener() = default;

    /** The splash is being deleted; forget any pointer to it. */
    virtual void splashScreenClosed() = 0;
};
