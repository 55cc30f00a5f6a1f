#pragma once

#include <algorithm>

namespace torvel
{
// The engine's switches: linear ramps between 0 (off) and 1 (on) that move
// one step per sample and stop at their target, and the on/off crossfade of
// a stage under such a ramp.

// Moves a linear switch ramp one step towards its target without passing it.
inline void stepRamp (double& value, double target, double step) noexcept
{
    if (value < target)
        value = std::min (value + step, target);
    else if (value > target)
        value = std::max (value - step, target);
}

// A switched stage starts from a clean state when its ramp is about to rise
// from fully off, so switching it on never carries old state.
inline bool risesFromOff (double ramp, double target) noexcept
{
    return ramp == 0.0 && target == 1.0;
}

// Runs a stage under its on/off crossfade over a block: each pair of
// samples becomes dry + (processed - dry) x ramp. process (left, right, i)
// changes the pair of sample i and returns the stage's gain in dB; restart()
// cleans the stage as its ramp rises from off. Off and faded out, the stage
// and its ramp stand still. Returns the lowest gain of the block.
template <typename Restart, typename Process>
double runCrossfaded (double& ramp, double target, double step, double* left, double* right, int numSamples,
                      Restart&& restart, Process&& process) noexcept
{
    if (ramp == 0.0 && target == 0.0)
        return 0.0;

    double minimumDb = 0.0;

    // Settled fully on, dry + (processed - dry) x 1 is the processed pair
    // itself: taking it as it stands skips the ramp's tests and the blend,
    // and only drops the blend's rounding (in the last place of the larger
    // of the two, where the stage moved the sample far), so it lies within
    // that rounding of the blended form.
    if (ramp == 1.0 && target == 1.0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double l = left[i], r = right[i];
            minimumDb = std::min (minimumDb, process (l, r, i));
            left[i] = l;
            right[i] = r;
        }
        return minimumDb;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (risesFromOff (ramp, target))
            restart();
        if (ramp > 0.0 || target == 1.0)
        {
            stepRamp (ramp, target, step);
            double l = left[i], r = right[i];
            minimumDb = std::min (minimumDb, process (l, r, i));
            left[i] += (l - left[i]) * ramp;
            right[i] += (r - right[i]) * ramp;
        }
    }
    return minimumDb;
}
} // namespace torvel
