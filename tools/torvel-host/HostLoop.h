#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>

namespace torvel
{
// One line of the host's report: key=value on standard output.
inline void report (const juce::String& key, const juce::String& value)
{
    std::cout << key << "=" << value << std::endl;
}

// Runs the message loop, which also serves the plug-in's run loop, until
// the condition holds or the timeout passes; returns the condition.
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace torvel
