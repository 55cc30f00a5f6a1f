#pragma once

#include "HostRecorder.h"
#include "StripClock.h"
#include "TorvelAudioProcessor.h"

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

inline juce::RangedAudioParameter& parameter (TorvelAudioProcessor& processor, const char* id)
{
    return *processor.apvts.getParameter (id);
}
} // namespace torvel::test
