#include "LevelMatcher.h"

#include "DynamicsMath.h"

#include <algorithm>
#include <cmath>

#include <immintrin.h>

namespace torvel
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// ITU-R BS.1770 K-weighting, as analogue prototypes that the bilinear
// transform maps onto any sample rate.
constexpr double shelfFrequency = 1681.974450955533;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfQ = 0.7071752369554196;
constexpr double shelfBandExponent = 0.4996667741545416;
constexpr double highPassFrequency = 38.13547087602444;
constexpr double highPassQ = 0.5003270373238773;

constexpr double measureSeconds = 1.5;
constexpr double gainSeconds = 0.4;
constexpr double maxCorrectionDb = 12.0;

// Below these mean squares a signal is too quiet to measure, and the gain
// holds instead of chasing noise.
constexpr double dryFloor = 1.0e-8;
constexpr double processedFloor = 1.0e-12;

// Close enough to 0 dB on the way home to land there exactly.
constexpr double unitySnapDb = 1.0e-4;

BiquadSection designShelf (double sampleRate) noexcept
{
    const double K = std::tan (pi * shelfFrequency / sampleRate);
    const double Vh = gainFromDbByPower (shelfGainDb);
    const double Vb = std::pow (Vh, shelfBandExponent);
    const double K2 = K * K;
    const double a0 = 1.0 + K / shelfQ + K2;

    return { (Vh + Vb * K / shelfQ + K2) / a0,
             2.0 * (K2 - Vh) / a0,
             (Vh - Vb * K / shelfQ + K2) / a0,
             2.0 * (K2 - 1.0) / a0,
             (1.0 - K / shelfQ + K2) / a0 };
}

BiquadSection designHighPass (double sampleRate) noexcept
{
    const double K = std::tan (pi * highPassFrequency / sampleRate);
    const double K2 = K * K;
    const double a0 = 1.0 + K / highPassQ + K2;

    // The numerator stays unnormalised (1, -2, 1) as in the standard; the
    // same gain on both measured signals cancels in their ratio.
    return { 1.0, -2.0, 1.0, 2.0 * (K2 - 1.0) / a0, (1.0 - K / highPassQ + K2) / a0 };
}
} // namespace

LevelMatcher::KWeighting LevelMatcher::designKWeighting (double sampleRate) noexcept
{
    return { designShelf (sampleRate), designHighPass (sampleRate) };
}

void LevelMatcher::prepare (double sampleRate) noexcept
{
    weighting = designKWeighting (sampleRate);
    msCoef = std::exp (-1.0 / (measureSeconds * sampleRate));
    gainCoef = std::exp (-(double) updateInterval / (gainSeconds * sampleRate));
    target = cpuDispatch::chosen();
    reset();
}

void LevelMatcher::reset() noexcept
{
    clearMeasurement();
    gainDb = 0.0;
    previousGain = currentGain = 1.0;
    counter = 0;
    running = false;
}

double LevelMatcher::process (double dryLeft, double dryRight, double processedLeft, double processedRight, bool enabled) noexcept
{
    if (enabled)
    {
        // Every enable starts a fresh measurement, so nothing measured
        // before the last switch-off colours the new gain.
        if (! running)
        {
            clearMeasurement();
            running = true;
        }
        measure (dryLeft, dryRight, processedLeft, processedRight);
    }
    else
    {
        running = false;
    }

    if (counter == 0)
        updateGain (enabled);

    counter = (counter + 1) % updateInterval;
    return interpolatedGain();
}

void LevelMatcher::processBlockPlain (const double* dryLeft, const double* dryRight, double* left, double* right, int numSamples, bool enabled) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double gain = process (dryLeft[i], dryRight[i], left[i], right[i], enabled);
        left[i] *= gain;
        right[i] *= gain;
    }
}

void LevelMatcher::clearChain (PairedChain& chain) noexcept
{
    chain.shelf1 = chain.shelf2 = chain.highPass1 = chain.highPass2 = _mm_setzero_pd();
}

double LevelMatcher::weighedEnergy (PairedChain& chain, double left, double right) const noexcept
{
    // Transposed direct form II, which behaves well numerically for the
    // low-frequency high-pass.
    const auto section = [] (const BiquadSection& c, __m128d& s1, __m128d& s2, __m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (c.b0), x), s1);
        s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (_mm_set1_pd (c.b1), x), _mm_mul_pd (_mm_set1_pd (c.a1), y)), s2);
        s2 = _mm_sub_pd (_mm_mul_pd (_mm_set1_pd (c.b2), x), _mm_mul_pd (_mm_set1_pd (c.a2), y));
        return y;
    };

    const __m128d shelved = section (weighting.shelf, chain.shelf1, chain.shelf2, _mm_set_pd (right, left));
    const __m128d weighed = section (weighting.highPass, chain.highPass1, chain.highPass2, shelved);
    const __m128d squares = _mm_mul_pd (weighed, weighed);
    return _mm_cvtsd_f64 (squares) + _mm_cvtsd_f64 (_mm_unpackhi_pd (squares, squares));
}

void LevelMatcher::clearMeasurement() noexcept
{
    clearChain (dryFilters);
    clearChain (processedFilters);
    dryMeanSquare = 0.0;
    processedMeanSquare = 0.0;
}

void LevelMatcher::measure (double dryLeft, double dryRight, double processedLeft, double processedRight) noexcept
{
    const double dryEnergy = weighedEnergy (dryFilters, dryLeft, dryRight);
    const double processedEnergy = weighedEnergy (processedFilters, processedLeft, processedRight);
    dryMeanSquare = dryEnergy + (dryMeanSquare - dryEnergy) * msCoef;
    processedMeanSquare = processedEnergy + (processedMeanSquare - processedEnergy) * msCoef;
}

// Once per interval: aims the gain, moves it one smoothing step and takes
// the logarithm and the power only here.
void LevelMatcher::updateGain (bool enabled) noexcept
{
    double targetDb = 0.0;
    if (enabled)
    {
        if (dryMeanSquare > dryFloor && processedMeanSquare > processedFloor)
            targetDb = std::clamp (10.0 * std::log10 (dryMeanSquare / processedMeanSquare), -maxCorrectionDb, maxCorrectionDb);
        else
            targetDb = gainDb; // too quiet to measure: hold
    }

    gainDb = glideByRetained (gainDb, targetDb, gainCoef, targetDb == 0.0 ? unitySnapDb : 0.0);

    previousGain = currentGain;
    currentGain = gainDb == 0.0 ? 1.0 : gainFromDbByPower (gainDb);
}

// Moves linearly from the previous to the current gain across the interval,
// reaching the current one on its last sample.
double LevelMatcher::interpolatedGain() const noexcept
{
    if (currentGain == previousGain)
        return currentGain;

    const int32_t position = counter == 0 ? updateInterval : counter;
    return previousGain + (currentGain - previousGain) * (double) position / (double) updateInterval;
}

namespace
{
// One weighting section for the dry (low half) and processed (high half)
// pairs: the transposed direct form of BiquadSection in each lane.
struct Section
{
    __m256d b0, b1, b2, a1, a2;
    __m256d s1, s2;

    TORVEL_AVX2_FMA Section (const BiquadSection& c, __m128d dry1, __m128d processed1, __m128d dry2, __m128d processed2) noexcept
        : b0 (_mm256_set1_pd (c.b0)), b1 (_mm256_set1_pd (c.b1)), b2 (_mm256_set1_pd (c.b2)),
          a1 (_mm256_set1_pd (c.a1)), a2 (_mm256_set1_pd (c.a2)),
          s1 (_mm256_set_m128d (processed1, dry1)), s2 (_mm256_set_m128d (processed2, dry2))
    {
    }

    TORVEL_AVX2_FMA __m256d run (__m256d x) noexcept
    {
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (b0, x), s1);
        s1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (b1, x), _mm256_mul_pd (a1, y)), s2);
        s2 = _mm256_sub_pd (_mm256_mul_pd (b2, x), _mm256_mul_pd (a2, y));
        return y;
    }

    TORVEL_AVX2_FMA void store (__m128d& dry1, __m128d& processed1, __m128d& dry2, __m128d& processed2) const noexcept
    {
        dry1 = _mm256_castpd256_pd128 (s1);
        processed1 = _mm256_extractf128_pd (s1, 1);
        dry2 = _mm256_castpd256_pd128 (s2);
        processed2 = _mm256_extractf128_pd (s2, 1);
    }
};
} // namespace

// process() with the matcher enabled, for a block: the dry and the processed
// pair run through their weighting chains as the four lanes of one
// register, each lane with the arithmetic of weighedEnergy(), unfused.
TORVEL_AVX2_FMA void LevelMatcher::measureAndApplyAvx2 (const double* dryLeft, const double* dryRight, double* left, double* right, int numSamples) noexcept
{
    if (! running)
    {
        clearMeasurement();
        running = true;
    }

    Section shelf (weighting.shelf, dryFilters.shelf1, processedFilters.shelf1, dryFilters.shelf2, processedFilters.shelf2);
    Section highPass (weighting.highPass, dryFilters.highPass1, processedFilters.highPass1, dryFilters.highPass2, processedFilters.highPass2);

    for (int i = 0; i < numSamples; ++i)
    {
        const __m256d weighed = highPass.run (shelf.run (_mm256_set_pd (right[i], left[i], dryRight[i], dryLeft[i])));
        const __m256d squares = _mm256_mul_pd (weighed, weighed);
        const __m128d drySquares = _mm256_castpd256_pd128 (squares);
        const __m128d processedSquares = _mm256_extractf128_pd (squares, 1);
        const double dryEnergy = _mm_cvtsd_f64 (drySquares) + _mm_cvtsd_f64 (_mm_unpackhi_pd (drySquares, drySquares));
        const double processedEnergy = _mm_cvtsd_f64 (processedSquares) + _mm_cvtsd_f64 (_mm_unpackhi_pd (processedSquares, processedSquares));
        dryMeanSquare = dryEnergy + (dryMeanSquare - dryEnergy) * msCoef;
        processedMeanSquare = processedEnergy + (processedMeanSquare - processedEnergy) * msCoef;

        if (counter == 0)
            updateGain (true);

        counter = counter + 1 == updateInterval ? 0 : counter + 1;
        const double gain = interpolatedGain();
        left[i] *= gain;
        right[i] *= gain;
    }

    shelf.store (dryFilters.shelf1, processedFilters.shelf1, dryFilters.shelf2, processedFilters.shelf2);
    highPass.store (dryFilters.highPass1, processedFilters.highPass1, dryFilters.highPass2, processedFilters.highPass2);
}
} // namespace torvel
