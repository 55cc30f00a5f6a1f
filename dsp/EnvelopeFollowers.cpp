/*
 * Sets times lane by lane, while reset() clears all lanes' envelopes and keeps their times.
 */
#include "EnvelopeFollowers.h"

#include "DynamicsMath.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
void EnvelopeFollowers::setTimes (int lane, double attackMs, double releaseMs, double holdMs, double sampleRate) noexcept
{
    const auto i = (std::size_t) lane;
    attackCoef[i] = retainedPerSample (std::max (0.01, attackMs), sampleRate);
    releaseCoef[i] = retainedPerSample (std::max (0.1, releaseMs), sampleRate);
    // A whole number, so process() counting down by 1.0 ends exactly at 0.
    holdLength[i] = (double) std::lround (holdMs * 0.001 * sampleRate);
}

void EnvelopeFollowers::reset() noexcept
{
    env.fill (0.0);
    hold.fill (0.0);
}
} // namespace torvel
