#pragma once

// Dispatches JUCE messages on the test's message thread while another
// thread waits for it (for a message-manager lock, or for a call made on the
// message thread). JUCE 7 offers no public way to do this without modal
// loops, so its own one-message dispatcher is declared here.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace torvel::test
{
// Until the condition holds or the timeout passes; true when it holds.
inline bool pumpMessagesUntil (const std::function<bool()>& condition, double timeoutMs = 20000.0)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() - start > timeoutMs)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::yield();
    }
    return true;
}
} // namespace torvel::test
