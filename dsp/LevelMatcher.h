#pragma once

#include "BiquadSection.h"
#include "CpuDispatch.h"

#include <cstdint>

#include <emmintrin.h>

namespace torvel
{
// Automatic loudness matching: measures the raw input and the processed
// signal, both K-weighted as in ITU-R BS.1770, as mean squares over about
// 1.5 s, and returns the gain (at most +-12 dB) that brings the processed
// loudness back to the input's. The gain is re-aimed every 32 samples,
// smoothed with a 0.4 s time constant and interpolated linearly in between,
// so it never steps. Disabled, it glides back to exactly unity and stays
// there, leaving the signal bit for bit untouched.
//
// prepare() designs the filters; reset() and process() run on the audio
// thread and never allocate.
class LevelMatcher
{
public:
    // The BS.1770 pre-filter (a high-frequency shelf) followed by its
    // revised low-frequency B-curve high-pass.
    struct KWeighting
    {
        BiquadSection shelf, highPass;
    };

    // Designs both sections for the sample rate with the bilinear transform,
    // so the curve is the same at every rate.
    static KWeighting designKWeighting (double sampleRate) noexcept;

    // Designs the filters and the time constants for the rate, then resets.
    void prepare (double sampleRate) noexcept;

    // Clears the measurement and returns the gain to exactly unity at once.
    void reset() noexcept;

    // Measures one stereo sample of the dry input and of the processed
    // signal and returns the linear gain for the processed pair.
    double process (double dryLeft, double dryRight, double processedLeft, double processedRight, bool enabled) noexcept;

    // process() for every sample of a block, applying each gain to the
    // processed pair in place. With AVX2 (chosen in prepare()) the four
    // weighting chains share one register while the matcher measures.
    void processBlock (const double* dryLeft, const double* dryRight, double* left, double* right, int numSamples, bool enabled) noexcept
    {
        if (enabled && target == cpuDispatch::Target::avx2Fma)
        {
            measureAndApplyAvx2 (dryLeft, dryRight, left, right, numSamples);
            return;
        }
        processBlockPlain (dryLeft, dryRight, left, right, numSamples, enabled);
    }

    // processBlock() sample by sample through process(), on any processor.
    void processBlockPlain (const double* dryLeft, const double* dryRight, double* left, double* right, int numSamples, bool enabled) noexcept;

    // Disabled and back at exactly unity: process() would return 1 for
    // every sample and only count them.
    bool isIdle (bool enabled) const noexcept { return ! enabled && gainDb == 0.0 && previousGain == 1.0 && currentGain == 1.0; }

    // What numSamples calls of process() do while isIdle().
    void skipIdle (int numSamples) noexcept
    {
        running = false;
        counter = (counter + numSamples % updateInterval) % updateInterval;
    }

private:
    // The shelf and high-pass states of the two channels of one signal side
    // by side, one SSE2 register per state: each lane runs the two sections
    // in transposed direct form II.
    struct PairedChain
    {
        __m128d shelf1, shelf2, highPass1, highPass2;
    };

    static constexpr int32_t updateInterval = 32;

    static void clearChain (PairedChain& chain) noexcept;
    // The K-weighted energy (left squared plus right squared) of one pair.
    double weighedEnergy (PairedChain& chain, double left, double right) const noexcept;
    void clearMeasurement() noexcept;
    void measure (double dryLeft, double dryRight, double processedLeft, double processedRight) noexcept;
    void updateGain (bool enabled) noexcept;
    double interpolatedGain() const noexcept;
    void measureAndApplyAvx2 (const double* dryLeft, const double* dryRight, double* left, double* right, int numSamples) noexcept;

    cpuDispatch::Target target = cpuDispatch::Target::baseline;

    KWeighting weighting;
    PairedChain dryFilters {}, processedFilters {};
    double dryMeanSquare = 0.0, processedMeanSquare = 0.0;
    double msCoef = 0.0, gainCoef = 0.0;
    double gainDb = 0.0;
    double previousGain = 1.0, currentGain = 1.0;
    int32_t counter = 0;
    bool running = false;
};
} // namespace torvel
