/*
 * Converts times to per-sample shares and a hold count without disturbing the running envelope.
 */
#include "EnvelopeFollower.h"

#include "DynamicsMath.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
void EnvelopeFollower::setTimes (double attackMs, double releaseMs, double holdMs, double sampleRate) noexcept
{
    attackCoef = retainedPerSample (std::max (0.01, attackMs), sampleRate);
    releaseCoef = retainedPerSample (std::max (0.1, releaseMs), sampleRate);
    // 10 ms at 48000 Hz holds for 480 samples; a hold already running keeps its count.
    holdLength = static_cast<int32_t> (std::lround (holdMs * 0.001 * sampleRate));
}

void EnvelopeFollower::reset() noexcept
{
    env = 0.0;
    holdCounter = 0;
}
} // namespace torvel
