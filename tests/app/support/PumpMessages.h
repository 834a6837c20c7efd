#pragma once

#include <juce_events/juce_events.h>

//==============================================================================
/** Lets the message loop run for a while, so that posted messages and timers arrive. */
inline void pumpMessages (int ms = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Lets the message loop run until a condition holds or a generous limit passes (a
    loaded machine may be slow, never wrong); false when the limit passed first. */
template <typename Condition>
bool pumpUntil (Condition condition, int limitMs = 20000)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) limitMs)
            return false;

        pumpMessages (10);
    }

    return true;
}
