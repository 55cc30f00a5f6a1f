#include "CpuDispatch.h"
#include "StereoPeakEstimator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace torvel
{
namespace
{
using cpuDispatch::Target;

// Prepares an estimator for the given instruction set; restores the
// machine's own choice afterwards.
void prepareFor (StereoPeakEstimator& estimator, double sampleRate, Target target)
{
    cpuDispatch::limitTo (target);
    estimator.prepare (sampleRate);
    cpuDispatch::limitTo (Target::avx2Fma);
}

// Loud and quiet stretches, each channel on its own schedule, so the
// estimator interpolates both channels, one of them, or none; a few
// non-finite and huge values among them.
std::vector<float> testSignal (uint32_t seed, size_t length)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_int_distribution<int> stretch (5, 200);
    std::uniform_real_distribution<float> level (0.0f, 2.0f);

    std::vector<float> x (length);
    float currentLevel = 1.0f;
    int left = 0;
    for (auto& v : x)
    {
        if (left-- == 0)
        {
            left = stretch (random);
            currentLevel = level (random);
        }
        v = currentLevel * value (random);
    }
    x[length / 3] = std::numeric_limits<float>::infinity();
    x[length / 2] = std::numeric_limits<float>::quiet_NaN();
    x[2 * length / 3] = 3.0e38f;
    return x;
}

struct Case
{
    double sampleRate;
    Target target;
};

class StereoPeakEstimatorTargets : public ::testing::TestWithParam<Case>
{
};

// Both channels, estimated, kept current on the plain path and rebuilt,
// give what two single-channel interpolators give, bit for bit.
TEST_P (StereoPeakEstimatorTargets, GivesWhatTwoInterpolatorsGiveBitForBit)
{
    const auto [sampleRate, target] = GetParam();
    if (target == Target::avx2Fma && cpuDispatch::detected() != Target::avx2Fma)
        GTEST_SKIP() << "this processor has no AVX2 and FMA";

    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        StereoPeakEstimator stereo;
        prepareFor (stereo, sampleRate, target);
        ASSERT_EQ (stereo.target(), target);
        PeakInterpolator left, right;
        left.prepare (sampleRate);
        right.prepare (sampleRate);
        for (auto* estimator : { &left, &right })
            estimator->setThreshold (0.6f);
        stereo.setThreshold (0.6f);

        const auto xl = testSignal (seed, 20000);
        const auto xr = testSignal (seed + 100, 20000);
        for (size_t i = 0; i < xl.size(); ++i)
        {
            // Every 1000 samples a stretch of 150 on the plain path.
            if (i % 1000 >= 850)
            {
                stereo.appendWithoutEstimating (xl[i], xr[i]);
                left.appendWithoutEstimating (xl[i]);
                right.appendWithoutEstimating (xr[i]);
                continue;
            }
            if (i % 1000 == 0 && i > 0)
            {
                stereo.rebuildWindow();
                left.rebuildWindow();
                right.rebuildWindow();
            }

            const auto peaks = stereo.estimate (xl[i], xr[i]);
            ASSERT_EQ (std::bit_cast<uint32_t> (peaks.left), std::bit_cast<uint32_t> (left.estimatePeak (xl[i]))) << "left, sample " << i;
            ASSERT_EQ (std::bit_cast<uint32_t> (peaks.right), std::bit_cast<uint32_t> (right.estimatePeak (xr[i]))) << "right, sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndTargets,
                          StereoPeakEstimatorTargets,
                          ::testing::Values (Case { 44100.0, Target::baseline }, Case { 48000.0, Target::baseline },
                                             Case { 96000.0, Target::baseline }, Case { 192000.0, Target::baseline },
                                             Case { 44100.0, Target::avx2Fma }, Case { 48000.0, Target::avx2Fma },
                                             Case { 96000.0, Target::avx2Fma }, Case { 192000.0, Target::avx2Fma }));
} // namespace
} // namespace torvel
