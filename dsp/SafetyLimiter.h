#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StereoPeakEstimator.h"
#include "SlidingMinimum.h"
#include "StripParams.h"

namespace torvel
{
// The last gain stage of the strip: a stereo look-ahead limiter that holds
// the estimated true peak of the output at the ceiling.
//
// The signal is delayed by the look-ahead window W plus the estimator's delay
// D whether the limiter is reducing, idle or switched off, so the plug-in's
// latency never depends on a switch. The gain a peak requires reaches the
// smoother D samples after the peak, and the smoother has brought the applied
// gain down to it over the W samples before the peak leaves the delay line.
//
// When the input stays well below the ceiling (or the limiter is switched
// off) and the gain has been unity for a while, the limiter drops to a plain
// delay line; the first loud sample brings the estimator back.
//
// prepare() allocates; setParameters() and processSample() never allocate
// or lock and run on the audio thread only.
class SafetyLimiter
{
public:
    SafetyLimiter();

    // Sets the rate and the look-ahead, sizes the delay lines and the
    // smoothers for them, and resets.
    void prepare (double sampleRate, double lookaheadMs);

    // Silences the delay lines and forgets every peak; the settings stay.
    void reset() noexcept;

    // Settings equal to the ones in force cost nothing.
    void setParameters (const LimiterSettings& newSettings) noexcept;

    // Limits one stereo sample in place. bypassed is true when the safety
    // switch is off: the signal is still delayed, and a reduction in progress
    // releases instead of stopping at once. Returns the applied reduction in
    // dB: exactly 0 when none, negative otherwise.
    double processSample (double& left, double& right, bool bypassed) noexcept;

    // processSample() on every sample of the block; returns the lowest
    // gain applied (1 when none), which reductionDb() turns into the
    // reduction processSample() would have reported for that sample. The
    // logarithm is then taken once per block instead of once per sample.
    double processBlock (double* left, double* right, int numSamples, bool bypassed) noexcept
    {
        return blockTarget == cpuDispatch::Target::avx2Fma ? limitBlockAvx2 (left, right, numSamples, bypassed)
                                                           : limitBlock (left, right, numSamples, bypassed);
    }

    // A gain as the reduction processSample() reports: 0 at unity or above,
    // negative below. Never decreasing in the gain, so the lowest gain of a
    // block gives the lowest reduction.
    static double reductionDb (double gain) noexcept;

    int latencySamples() const noexcept { return windowLength + estimatorDelay; }

    // The instruction set the true-peak estimates run on, chosen in prepare().
    cpuDispatch::Target target() const noexcept { return peakEstimator.target(); }

    // True when the last processSample() call took the plain delay-line path.
    bool isOnPlainPath() const noexcept { return onPlainPath; }

private:
    static constexpr int32_t countLimit = 1 << 30;

    static int windowFor (double sampleRate, double lookaheadMs) noexcept;
    double limitSample (double& left, double& right, bool bypassed) noexcept;
    double limitBlock (double* left, double* right, int numSamples, bool bypassed) noexcept;
    double limitBlockAvx2 (double* left, double* right, int numSamples, bool bypassed) noexcept;
    int continuePlainPath (double* left, double* right, int numSamples, bool bypassed) noexcept;

    // The plain path needs a quiet stretch longer than the estimator's reach
    // (the half-band kernel plus a margin for the estimator window), so that
    // nothing loud is still on its way through it, and the gain to have been
    // unity long enough for every window to have emptied.
    int quietStretchLength() const noexcept { return (peakEstimator.isHalfBand() ? PeakInterpolator::kernelLength : 0) + 32; }
    int settleLength() const noexcept { return 3 * windowLength + 2; }
    void updateReleaseCoef() noexcept;
    void restartMinimums() noexcept;
    void delay (double& left, double& right) noexcept
    {
        delayLeft[(std::size_t) delayIndex] = left;
        delayRight[(std::size_t) delayIndex] = right;

        delayIndex = delayIndex + 1 == (int) delayLeft.size() ? 0 : delayIndex + 1;

        left = delayLeft[(std::size_t) delayIndex];
        right = delayRight[(std::size_t) delayIndex];
    }

    // The defaults are what the default settings give.
    LimiterSettings settings;
    double sampleRate = 48000.0;
    cpuDispatch::Target blockTarget = cpuDispatch::Target::baseline; // chosen in prepare()
    double ceiling = 1.0;
    double releaseMs = 100.0;
    double releaseCoef = 0.0;
    double link = 1.0;

    int windowLength = 0;
    int estimatorDelay = 0;

    int delayIndex = 0;
    int32_t quietCount = 0;
    int32_t settledCount = 0;
    bool historyStale = false;
    bool windowsAtUnity = true;
    bool onPlainPath = false;

    StereoPeakEstimator peakEstimator;
    std::array<SlidingMinimum, 2> minimums;
    std::vector<double> delayLeft;
    std::vector<double> delayRight;
};
} // namespace torvel
