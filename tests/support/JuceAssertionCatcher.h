#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace torvel
{
// Takes the assertions JUCE logs while the object lives, instead of letting
// them print (a printed one fails the test). Only for the few steps that hand
// JUCE what a misbehaving host would, such as a NaN parameter value: JUCE's
// own code asserts on it before ours ever sees it. Other log messages pass
// through.
class JuceAssertionCatcher : private juce::Logger
{
public:
    JuceAssertionCatcher() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~JuceAssertionCatcher() override { juce::Logger::setCurrentLogger (previous); }

    int caught() const noexcept { return count.load(); }

private:
    juce::Logger* previous;
    std::atomic<int> count { 0 };

    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure"))
            ++count;
        else
            juce::Logger::outputDebugString (message);
    }

    JUCE_DECLARE_NON_COPYABLE (JuceAssertionCatcher)
};
} // namespace torvel
