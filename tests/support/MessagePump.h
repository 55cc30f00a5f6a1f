#pragma once

// Runs JUCE's message loop on the test's message thread until something
// happens: X events, timers and async calls in window tests, or a message
// another thread waits on (a message-manager lock, a call made on the
// message thread). JUCE 7 offers no public way to do this without modal
// loops, so its own one-message dispatcher (what runDispatchLoopUntil calls
// on Linux) is declared here.

#include "HungAfter.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace torvel::test
{
// By default, until only a hung test would still be waiting.
constexpr int hungAfterMilliseconds = (int) std::chrono::milliseconds (hungAfter).count();

// Until `condition` holds or `timeoutMilliseconds` pass; returns the
// condition.
inline bool runMessageLoopUntil (const std::function<bool()>& condition,
                                 int timeoutMilliseconds = hungAfterMilliseconds)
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

// Does `attempt` and runs the message loop for up to `retryMilliseconds`
// until `condition` holds, again and again until it holds or only a hung
// test would still be waiting; returns the condition. For what a busy
// machine can let go astray or leave unannounced: a click on a window the
// window manager is still moving, JUCE's requests waiting unsent, or the
// server's events unread until more arrive.
inline bool retryUntil (const std::function<void()>& attempt, const std::function<bool()>& condition,
                        int retryMilliseconds)
{
    const auto givingUp = juce::Time::getMillisecondCounter() + (juce::uint32) hungAfterMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= givingUp)
            return false;

        attempt();
        runMessageLoopUntil (condition, retryMilliseconds);
    }

    return true;
}
} // namespace torvel::test
