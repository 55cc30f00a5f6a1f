#pragma once

#include "FastExpLog.h"

#include <cmath>
#include <numbers>

namespace torvel
{
// Conversions shared by the engine's stages. Times are in ms; a one-pole
// smoother moves by (target - value) * approach each sample, or equivalently
// keeps value - target scaled by the retained fraction.

// The share of the distance to the target that remains after one sample.
inline double retainedPerSample (double timeMs, double sampleRate) noexcept
{
    return std::exp (-1.0 / (timeMs * 0.001 * sampleRate));
}

// The share of the distance to the target covered in one sample; a time of
// zero or less jumps at once.
inline double approachPerSample (double timeMs, double sampleRate) noexcept
{
    return timeMs > 0.0 ? 1.0 - retainedPerSample (timeMs, sampleRate) : 1.0;
}

// One step of a one-pole glide, written with the retained share. The value
// lands exactly on its target once closer than snap, so a settled control
// stops moving and costs nothing; a snap of 0 never lands early.
inline double glideByRetained (double value, double target, double retained, double snap) noexcept
{
    const double next = target + (value - target) * retained;
    return std::abs (next - target) < snap ? target : next;
}

// The same glide written with the share covered, the form the engine's
// trims and drive were defined with; it rounds differently in the last
// place, so each keeps its own.
inline double glideByApproach (double value, double target, double approach, double snap) noexcept
{
    const double next = value + (target - value) * approach;
    return std::abs (target - next) < snap ? target : next;
}

// 10^(dB / 20) by the power function: how the strip's levels in dB (trims,
// drive, thresholds, the ceiling, the matching gain) become linear gains,
// taken once per change.
inline double gainFromDbByPower (double db) noexcept
{
    return std::pow (10.0, db / 20.0);
}

// The engine built with TORVEL_LIBRARY_EXP_LOG defined takes the library's
// exp and log in the two conversions below: the straightforward form that
// the tests hold the engine's output to (tests/dsp/CMakeLists.txt).

// The same through the engine's own exp, which is cheaper on the dynamics
// stages' audio path and gives exactly 1 for 0 dB. It differs from the power
// by a few units in the last place (relative error below 3e-16, see
// FastExpLog.h), so each stage keeps the form its output was defined with.
inline double gainFromDb (double db) noexcept
{
    constexpr double nepersPerDb = std::numbers::ln10 / 20.0;
#ifdef TORVEL_LIBRARY_EXP_LOG
    return std::exp (db * nepersPerDb);
#else
    return fastExpLog::exp (db * nepersPerDb);
#endif
}

// The engine's own natural logarithm, scaled: the library's log10 costs
// about twice its log here (it computes the same logarithm and then corrects
// the scale), and the library's log costs a call and an error check. The
// result differs from 20 log10 by rounding only, below 3e-15 dB for gains
// between 1e-8 and 1e8, and unity is exactly 0 dB.
inline double dbFromGain (double gain) noexcept
{
    constexpr double dbPerNeper = 20.0 / std::numbers::ln10;
#ifdef TORVEL_LIBRARY_EXP_LOG
    return std::log (gain) * dbPerNeper;
#else
    return fastExpLog::log (gain) * dbPerNeper;
#endif
}
} // namespace torvel
