#pragma once

#include <functional>

namespace torvel
{
// The millisecond clock of the strip pictures: the meter throttle, the
// reduction LEDs' timeout and the return to the first page read it. It is
// JUCE's high-resolution counter unless a test has put its own clock in.
//
// Read wherever a strip is drawn, the host's thread included; a test puts
// its clock in while no strip draws.
namespace StripClock
{
    double nowMs();

    // A test's clock; an empty function brings back the real one.
    void setSource (std::function<double()> source);
} // namespace StripClock
} // namespace torvel
