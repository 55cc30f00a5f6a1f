#include "CpuDispatch.h"
#include "LevelMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace torvel
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

std::complex<double> response (const BiquadSection& c, double frequency, double sampleRate)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
    return (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
}

double kWeightingDb (double frequency, double sampleRate)
{
    const auto k = LevelMatcher::designKWeighting (sampleRate);
    return toDb (std::abs (response (k.shelf, frequency, sampleRate) * response (k.highPass, frequency, sampleRate)));
}

// One stereo sample of the input and of the processed signal.
struct Frame
{
    double dryLeft, dryRight, processedLeft, processedRight;
};

using SignalSource = std::function<Frame (size_t)>;

// Feeds a matcher and keeps the gain it returns for every sample.
struct MatcherRun
{
    LevelMatcher matcher;
    std::vector<double> gains;

    MatcherRun() { matcher.prepare (rate); }

    void run (const SignalSource& source, double seconds, bool enabled = true)
    {
        const auto length = (size_t) (seconds * rate);
        const size_t start = gains.size();
        for (size_t i = 0; i < length; ++i)
        {
            const Frame f = source (start + i);
            gains.push_back (matcher.process (f.dryLeft, f.dryRight, f.processedLeft, f.processedRight, enabled));
        }
    }

    double lastDb() const { return toDb (gains.back()); }
};

// White noise on both channels, with the processed signal a scaled copy.
SignalSource scaledNoise (double processedGain, double amplitude = 0.3)
{
    auto rng = std::make_shared<std::mt19937> (11);
    return [rng, processedGain, amplitude] (size_t) {
        std::uniform_real_distribution<double> dist (-amplitude, amplitude);
        const double l = dist (*rng), r = dist (*rng);
        return Frame { l, r, processedGain * l, processedGain * r };
    };
}

SignalSource silence()
{
    return [] (size_t) { return Frame { 0.0, 0.0, 0.0, 0.0 }; };
}

// Same amplitude, different frequencies: only the weighting tells them apart.
SignalSource lowInputBrightProcessed()
{
    return [] (size_t i) {
        const double t = (double) i / rate;
        const double low = 0.3 * std::sin (2.0 * pi * 50.0 * t);
        const double bright = 0.3 * std::sin (2.0 * pi * 5000.0 * t);
        return Frame { low, low, bright, bright };
    };
}

struct SettleCase
{
    std::string name;
    std::function<SignalSource()> source;
    double expectedDb;
    double toleranceDb;
};

void PrintTo (const SettleCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelMatcherSettling : public ::testing::TestWithParam<SettleCase>
{
};
} // namespace

TEST (LevelMatcher, KWeightingAt48kHzHasTheCoefficientsPublishedInBS1770)
{
    const auto k = LevelMatcher::designKWeighting (48000.0);
    constexpr double tolerance = 1e-9;

    EXPECT_NEAR (k.shelf.b0, 1.53512485958697, tolerance);
    EXPECT_NEAR (k.shelf.b1, -2.69169618940638, tolerance);
    EXPECT_NEAR (k.shelf.b2, 1.19839281085285, tolerance);
    EXPECT_NEAR (k.shelf.a1, -1.69065929318241, tolerance);
    EXPECT_NEAR (k.shelf.a2, 0.73248077421585, tolerance);

    EXPECT_EQ (k.highPass.b0, 1.0);
    EXPECT_EQ (k.highPass.b1, -2.0);
    EXPECT_EQ (k.highPass.b2, 1.0);
    EXPECT_NEAR (k.highPass.a1, -1.99004745483398, tolerance);
    EXPECT_NEAR (k.highPass.a2, 0.99007225036621, tolerance);
}

TEST (LevelMatcher, KWeightingCurveIsTheSameAtEveryRate)
{
    for (const double sampleRate : { 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (const double frequency : { 20.0, 50.0, 100.0, 997.0, 5000.0, 15000.0 })
            EXPECT_NEAR (kWeightingDb (frequency, sampleRate), kWeightingDb (frequency, 48000.0), 0.05)
                << frequency << " Hz at " << sampleRate;

        // The well-known +0.69 dB of the curve at 997 Hz.
        EXPECT_NEAR (kWeightingDb (997.0, sampleRate), 0.69, 0.03) << sampleRate;
    }
}

TEST_P (LevelMatcherSettling, GainSettlesWhereTheWeightedLoudnessesMatchWithinTwelveDecibels)
{
    const auto& c = GetParam();
    MatcherRun run;
    run.run (c.source(), 10.0);

    EXPECT_NEAR (run.lastDb(), c.expectedDb, c.toleranceDb);
    for (const double gain : run.gains)
        ASSERT_LE (std::abs (toDb (gain)), 12.0 + 1e-12);
}

INSTANTIATE_TEST_SUITE_P (
    Signals,
    LevelMatcherSettling,
    ::testing::Values (SettleCase { "ProcessedLouderBy6dB", [] { return scaledNoise (2.0); }, -toDb (2.0), 1e-3 },
                       SettleCase { "ProcessedQuieterBy6dB", [] { return scaledNoise (0.5); }, toDb (2.0), 1e-3 },
                       SettleCase { "ProcessedQuieterBy20dBStopsAtPlus12", [] { return scaledNoise (0.1); }, 12.0, 1e-6 },
                       SettleCase { "ProcessedLouderBy30dBStopsAtMinus12", [] { return scaledNoise (31.6); }, -12.0, 1e-6 },
                       SettleCase { "ProcessedBrighterIsHeardLouder",
                                    lowInputBrightProcessed,
                                    kWeightingDb (50.0, rate) - kWeightingDb (5000.0, rate),
                                    0.05 }),
    [] (const auto& info) { return info.param.name; });

TEST (LevelMatcher, GainGlidesWithAFourTenthsSecondTimeConstantAndNoSteps)
{
    // A scaled copy is measured exactly from the first sample, so only the
    // smoothing shapes the gain.
    MatcherRun run;
    run.run (scaledNoise (2.0), 2.0);

    const double targetDb = -toDb (2.0);
    const double afterOneTimeConstant = toDb (run.gains[(size_t) (0.4 * rate)]);
    EXPECT_NEAR (afterOneTimeConstant / targetDb, 1.0 - std::exp (-1.0), 0.01);

    // Linear between the 32-sample updates: equal steps within each update,
    // and no step larger than a 32nd of one update's move.
    double largestStep = 0.0;
    for (size_t i = 1; i < run.gains.size(); ++i)
    {
        const double step = run.gains[i] - run.gains[i - 1];
        largestStep = std::max (largestStep, std::abs (step));
        if (i % 32 != 0 && i % 32 != 1)
        {
            ASSERT_NEAR (step, run.gains[i - 1] - run.gains[i - 2], 1e-15) << i;
        }
    }
    const double largestUpdateMove = 1.0 - std::pow (10.0, targetDb * (1.0 - std::exp (-32.0 / (0.4 * rate))) / 20.0);
    EXPECT_LE (largestStep, largestUpdateMove / 32.0 * 1.001);
}

TEST (LevelMatcher, GainHoldsWhileTheSignalIsTooQuietToMeasure)
{
    MatcherRun run;

    // Silent from the start: nothing to match, so exactly unity.
    run.run (silence(), 1.0);
    for (const double gain : run.gains)
        ASSERT_EQ (gain, 1.0);

    run.run (scaledNoise (2.0, 0.003), 6.0);
    const double settledDb = run.lastDb();
    ASSERT_NEAR (settledDb, -toDb (2.0), 1e-3);

    // Then noise at -120 dBFS, processed 6 dB quieter instead of louder.
    // Once the measurement has decayed below its floor (after about 10 s)
    // the gain must hold, not chase the noise up to +6 dB.
    const auto belowTheFloor = scaledNoise (0.5, 1.0e-6);
    run.run (belowTheFloor, 15.0);
    EXPECT_NEAR (run.lastDb(), settledDb, 0.01);

    // Re-enabling restarts the measurement from nothing: it holds as well.
    run.run (belowTheFloor, 32.0 / rate, false);
    const double beforeRestart = run.gains.back();
    run.run (belowTheFloor, 2.0);
    EXPECT_EQ (run.gains.back(), beforeRestart);
}

TEST (LevelMatcher, SwitchedOffGlidesBackToExactlyUnityAndStaysThere)
{
    MatcherRun run;
    run.run (scaledNoise (2.0), 6.0);
    const size_t switchOff = run.gains.size();

    run.run (scaledNoise (2.0), 8.0, false);

    EXPECT_NEAR (run.gains[switchOff], run.gains[switchOff - 1], 1e-4); // no step
    for (size_t i = switchOff + 1; i < run.gains.size(); ++i)
        ASSERT_GE (run.gains[i], run.gains[i - 1]) << i;

    const size_t home = switchOff + (size_t) (6.0 * rate);
    for (size_t i = home; i < run.gains.size(); ++i)
        ASSERT_EQ (run.gains[i], 1.0) << i;

    // Switched on again, it measures afresh: the louder processed signal
    // measured before must not pull the gain down for a quieter one now.
    const size_t switchOn = run.gains.size();
    run.run (scaledNoise (0.5), 1.0);
    for (size_t i = switchOn; i < run.gains.size(); ++i)
        ASSERT_GE (run.gains[i], 1.0) << i;
    EXPECT_GT (run.lastDb(), 3.0);
}

TEST (LevelMatcher, ResetReturnsToUnityAtOnce)
{
    MatcherRun run;
    run.run (scaledNoise (0.5), 3.0);
    ASSERT_GT (run.lastDb(), 3.0);

    run.matcher.reset();
    run.run (silence(), 0.1);
    for (size_t i = run.gains.size() - (size_t) (0.1 * rate); i < run.gains.size(); ++i)
        ASSERT_EQ (run.gains[i], 1.0) << i;
}

// The block routine for AVX2 and FMA runs the four weighting chains in one
// register; it must give what process() gives sample by sample, bit for
// bit, through switching on and off, silence and every block size. On the
// baseline the block routine is the per-sample loop itself, so that round
// checks only the block plumbing (offsets, enable flag, the gain applied).
TEST (LevelMatcher, BlockRoutineForEachProcessorEqualsSampleBySampleBitForBit)
{
    std::vector<cpuDispatch::Target> targets { cpuDispatch::Target::baseline };
    if (cpuDispatch::detected() == cpuDispatch::Target::avx2Fma)
        targets.push_back (cpuDispatch::Target::avx2Fma);

    for (const auto target : targets)
    {
        LevelMatcher byBlock, bySample;
        cpuDispatch::limitTo (target);
        byBlock.prepare (44100.0);
        cpuDispatch::limitTo (cpuDispatch::Target::avx2Fma);
        bySample.prepare (44100.0);

        std::mt19937 random (11);
        std::normal_distribution<double> noise (0.0, 0.3);
        std::uniform_int_distribution<int> blockSize (1, 700);
        std::vector<double> dryLeft (700), dryRight (700), left (700), right (700);

        for (int block = 0; block < 400; ++block)
        {
            const int n = blockSize (random);
            const bool enabled = (block / 40) % 3 != 2;
            const double level = (block / 25) % 4 == 3 ? 0.0 : 1.0 + 0.5 * std::sin (block * 0.1);
            for (int i = 0; i < n; ++i)
            {
                dryLeft[(size_t) i] = level * noise (random);
                dryRight[(size_t) i] = level * noise (random);
                left[(size_t) i] = 0.5 * level * noise (random);
                right[(size_t) i] = 2.0 * level * noise (random);
            }

            auto expectedLeft = left, expectedRight = right;
            for (int i = 0; i < n; ++i)
            {
                const double gain = bySample.process (dryLeft[(size_t) i], dryRight[(size_t) i], expectedLeft[(size_t) i], expectedRight[(size_t) i], enabled);
                expectedLeft[(size_t) i] *= gain;
                expectedRight[(size_t) i] *= gain;
            }
            byBlock.processBlock (dryLeft.data(), dryRight.data(), left.data(), right.data(), n, enabled);

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (left[(size_t) i], expectedLeft[(size_t) i]) << "block " << block << ", sample " << i;
                ASSERT_EQ (right[(size_t) i], expectedRight[(size_t) i]) << "block " << block << ", sample " << i;
            }
        }
    }
}
} // namespace torvel
