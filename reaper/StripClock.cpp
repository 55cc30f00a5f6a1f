/*
 * Returns milliseconds from a replaceable function, or from JUCE's counter while that function is
 * empty.
 */
#include "StripClock.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace torvel
{
namespace
{
// Built on first use, so static initialisation order cannot matter.
std::function<double()>& replacedSource()
{
    static std::function<double()> source;
    return source;
}
} // namespace

double StripClock::nowMs()
{
    if (const auto& source = replacedSource())
        return source();

    return juce::Time::getMillisecondCounterHiRes();
}

void StripClock::setSource (std::function<double()> source)
{
    replacedSource() = std::move (source);
}
} // namespace torvel
