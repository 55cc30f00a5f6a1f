#pragma once

#include "StripClock.h"
#include "TorvelAudioProcessor.h"

#include <map>

namespace torvel::test
{
// The strip's clock, set by the test. Starts well above 0, as a real clock
// does: 0 means "never" to the meters.
class ScopedStripClock
{
public:
    ScopedStripClock() { StripClock::setSource ([this] { return nowMs; }); }
    ~ScopedStripClock() { StripClock::setSource ({}); }

    void advance (double ms) { nowMs += ms; }

    double nowMs = 100000.0;

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedStripClock)
};

// Counts the change gestures and value changes of every parameter, by ID.
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~GestureLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    struct Counts
    {
        int begins = 0, ends = 0, changes = 0;
        bool operator== (const Counts&) const = default;
    };

    Counts of (const juce::String& id) const
    {
        const auto found = counts.find (id);
        return found == counts.end() ? Counts {} : found->second;
    }

    // Parameters whose gestures are still open.
    int openGestures() const
    {
        int open = 0;
        for (const auto& [id, c] : counts)
            open += c.begins - c.ends;
        return open;
    }

    int totalChanges() const
    {
        int total = 0;
        for (const auto& [id, c] : counts)
            total += c.changes;
        return total;
    }

private:
    juce::String idOf (int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->paramID;
    }

    void parameterValueChanged (int index, float) override { ++counts[idOf (index)].changes; }

    void parameterGestureChanged (int index, bool starting) override
    {
        auto& c = counts[idOf (index)];
        ++(starting ? c.begins : c.ends);
    }

    juce::AudioProcessor& processor;
    std::map<juce::String, Counts> counts;
};

inline juce::RangedAudioParameter& parameter (TorvelAudioProcessor& processor, const char* id)
{
    return *processor.apvts.getParameter (id);
}
} // namespace torvel::test
