#pragma once

// Runs JUCE's message loop on the test's message thread until something
// happens: X events, timers and async calls in window tests, or a message
// another thread waits on (a message-manager lock, a call made on the
// message thread). JUCE 7 offers no public way to do this without modal
// loops, so its own one-message dispatcher (what runDispatchLoopUntil calls
// on Linux) is declared here.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace torvel::test
{
// Until `condition` holds or `timeoutMilliseconds` pass; returns the
// condition.
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        // Sleeps a moment when nothing is pending instead of spinning.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace torvel::test
