#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "PeakInterpolator.h"
#include "SafetyLimiter.h"

namespace torvel
{
namespace
{
    constexpr double lookaheadMs = 1.5;

    SafetyLimiter makeLimiter (double sampleRate)
    {
        SafetyLimiter limiter;
        limiter.prepare (sampleRate, lookaheadMs);
        limiter.setParameters (LimiterSettings {});
        return limiter;
    }

    struct Run
    {
        std::vector<double> left, right, reductionDb;
        std::vector<bool> plain;
    };

    // Feeds the pair of signals through the limiter, sample by sample.
    Run process (SafetyLimiter& limiter,
                 const std::vector<double>& left,
                 const std::vector<double>& right,
                 bool bypassed = false)
    {
        Run run;

        for (size_t i = 0; i < left.size(); ++i)
        {
            double l = left[i];
            double r = right[i];
            run.reductionDb.push_back (limiter.processSample (l, r, bypassed));
            run.left.push_back (l);
            run.right.push_back (r);
            run.plain.push_back (limiter.isOnPlainPath());
        }

        return run;
    }

    std::vector<double> impulse (size_t length, size_t at, double value)
    {
        std::vector<double> x (length, 0.0);
        x[at] = value;
        return x;
    }

    std::vector<double> sine (size_t length, double amplitude, double cyclesPerSample, double phase)
    {
        std::vector<double> x (length);

        for (size_t i = 0; i < length; ++i)
            x[i] = amplitude * std::sin (2.0 * std::numbers::pi * cyclesPerSample * (double) i + phase);

        return x;
    }

    double minOf (const std::vector<double>& x, size_t from = 0)
    {
        return *std::min_element (x.begin() + (long) from, x.end());
    }

    double maxAbsOf (const std::vector<double>& x, size_t from = 0)
    {
        double peak = 0.0;

        for (size_t i = from; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));

        return peak;
    }

    const double halfGainDb = 20.0 * std::log10 (0.5);
}

//==============================================================================
// Latency and alignment at every supported rate

struct RateCase
{
    double sampleRate;
    int latency;
};

class SafetyLimiterRates : public ::testing::TestWithParam<RateCase> {};

INSTANTIATE_TEST_SUITE_P (AllRates, SafetyLimiterRates,
                          ::testing::Values (RateCase { 44100.0, 101 }, RateCase { 48000.0, 107 },
                                             RateCase { 88200.0, 167 }, RateCase { 96000.0, 179 },
                                             RateCase { 176400.0, 271 }, RateCase { 192000.0, 295 }));

TEST_P (SafetyLimiterRates, ReportsLookaheadPlusEstimatorDelay)
{
    auto limiter = makeLimiter (GetParam().sampleRate);
    EXPECT_EQ (limiter.latencySamples(), GetParam().latency);

    // Only prepare() may move the latency: the dry path is sized from it.
    LimiterSettings other;
    other.lookaheadMs = 5.0;
    limiter.setParameters (other);
    EXPECT_EQ (limiter.latencySamples(), GetParam().latency);
}

TEST_P (SafetyLimiterRates, OverloadLeavesAtTheCeilingExactlyOneLatencyLater)
{
    const auto latency = (size_t) GetParam().latency;
    const size_t at = 500;
    auto limiter = makeLimiter (GetParam().sampleRate);

    const auto spike = impulse (at + latency + 2000, at, 2.0);
    const auto run = process (limiter, spike, spike);

    EXPECT_NEAR (run.left[at + latency], 1.0, 1.0e-6);
    EXPECT_NEAR (run.right[at + latency], 1.0, 1.0e-6);
    EXPECT_NEAR (minOf (run.reductionDb), halfGainDb, 1.0e-3);
}

TEST_P (SafetyLimiterRates, DelaysByTheSameLatencyWhenBypassedOrBelowTheCeiling)
{
    const auto latency = (size_t) GetParam().latency;
    const size_t at = 500;

    struct Case { double value; bool bypassed; };

    for (const auto c : { Case { 0.5, false }, Case { 2.0, true }, Case { 0.5, true } })
    {
        SCOPED_TRACE (testing::Message() << "value " << c.value << " bypassed " << c.bypassed);
        auto limiter = makeLimiter (GetParam().sampleRate);

        const auto x = impulse (at + latency + 500, at, c.value);
        const auto run = process (limiter, x, x, c.bypassed);

        EXPECT_EQ (run.left, impulse (x.size(), at + latency, c.value));
        EXPECT_EQ (run.right, run.left);
        EXPECT_EQ (minOf (run.reductionDb), 0.0);
    }
}

//==============================================================================
// Shape of the gain around a peak

TEST (SafetyLimiter, GainFallsOverTheWindowBeforeThePeakAndReleasesToExactlyUnity)
{
    const double sampleRate = 48000.0;
    const size_t window = 72, latency = 107, at = 1000;
    const size_t exit = at + latency;
    auto limiter = makeLimiter (sampleRate);

    const auto x = impulse (at + 4 * (size_t) sampleRate, at, 2.0);
    const auto run = process (limiter, x, x);
    const auto& db = run.reductionDb;

    for (size_t i = 0; i < exit - window; ++i)
        ASSERT_EQ (db[i], 0.0) << "at " << i;

    EXPECT_LT (db[exit - window], 0.0);

    for (size_t i = exit - window + 1; i <= exit; ++i)
        ASSERT_LE (db[i], db[i - 1]) << "at " << i;

    EXPECT_NEAR (db[exit], halfGainDb, 1.0e-3);

    // After the window lets go, a 100 ms release: about a time constant
    // later a little over a third of the reduction is left.
    const size_t oneTimeConstantLater = exit + window + (size_t) (0.1 * sampleRate);
    EXPECT_GT (db[oneTimeConstantLater], -2.3);
    EXPECT_LT (db[oneTimeConstantLater], -1.3);

    for (size_t i = exit + 1; i < db.size(); ++i)
        ASSERT_GE (db[i], db[i - 1]) << "at " << i;

    // The release must land on unity, not creep towards it for ever, or the
    // limiter would never settle back to its plain path.
    const auto firstUnity = std::find (db.begin() + (long) exit, db.end(), 0.0);
    ASSERT_NE (firstUnity, db.end());
    EXPECT_LT (firstUnity - db.begin(), (long) (exit + 3 * (size_t) sampleRate));
    EXPECT_TRUE (run.plain.back());
}

TEST (SafetyLimiter, ReleasesToUnityAndSettlesAfterAnyOverloadAtAnyRate)
{
    // Rounding in the release and in the averages' running sums can leave
    // the gain a hair below unity, which would keep the limiter busy for
    // good. Whatever the overload, it has to come back to exactly unity.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);

    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int trial = 0; trial < 8; ++trial)
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, trial " << trial);
            auto limiter = makeLimiter (sampleRate);
            const double amplitude = 1.0 + 3.0 * std::abs (noise (random));
            const int burst = 100 + (int) (std::abs (noise (random)) * 10000.0);

            for (int i = 0; i < burst; ++i)
            {
                double l = amplitude * noise (random), r = 0.5 * amplitude * noise (random);
                limiter.processSample (l, r, false);
            }

            bool settled = false;

            for (int i = 0; i < (int) (4.0 * sampleRate) && ! settled; ++i)
            {
                double l = 0.01 * noise (random), r = 0.01 * noise (random);
                const double db = limiter.processSample (l, r, false);
                settled = db == 0.0 && limiter.isOnPlainPath();
            }

            EXPECT_TRUE (settled);
        }
    }
}

//==============================================================================
// True-peak estimation

TEST (SafetyLimiter, HoldsTheTruePeakOfAQuarterRateSineAtTheCeiling)
{
    // At 45 degrees every sample is +-0.85, under the ceiling, while the
    // waveform between them peaks at 0.85 * sqrt 2 = 1.202. The other phases
    // put the peak on a sample, halfway between samples, and between the
    // interpolated points, where only the parabola finds it.
    const double truePeak = 0.85 * std::numbers::sqrt2;
    const double expectedDb = -20.0 * std::log10 (truePeak);

    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        for (const double degrees : { 45.0, 0.0, 22.5, 30.0, 39.375, 50.625 })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << degrees << " degrees");
            auto limiter = makeLimiter (sampleRate);
            const auto x = sine (40000, truePeak, 0.25, degrees * std::numbers::pi / 180.0);

            if (degrees == 45.0)
            {
                ASSERT_NEAR (maxAbsOf (x), 0.85, 1.0e-9);
            }

            // Past the release of the deeper reduction the abrupt start
            // causes.
            const auto run = process (limiter, x, x);
            const size_t steady = 30000;

            EXPECT_NEAR (minOf (run.reductionDb, steady), expectedDb, 0.01);
            EXPECT_NEAR (run.reductionDb.back(), expectedDb, 0.01);
            EXPECT_LE (maxAbsOf (run.left, steady), 1.0);
        }
    }
}

TEST (SafetyLimiter, BarelyTouchesAFullScaleSineAndKeepsItsSamplesAtTheCeiling)
{
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto limiter = makeLimiter (sampleRate);
        const auto x = sine ((size_t) sampleRate, 1.0, 1000.0 / sampleRate, 0.0);
        const auto run = process (limiter, x, x);

        EXPECT_LT (minOf (run.reductionDb), 0.0);
        EXPECT_GT (minOf (run.reductionDb), -0.01);
        EXPECT_LE (maxAbsOf (run.left), 1.0 + 1.0e-9);
        EXPECT_LE (maxAbsOf (run.right), 1.0 + 1.0e-9);
    }
}

TEST (SafetyLimiter, LinkedChannelsAlwaysShareOneGain)
{
    const size_t length = 6000, at = 1000, latency = 107;
    const double level = 0.1;

    for (const bool spikeOnLeft : { true, false })
    {
        SCOPED_TRACE (spikeOnLeft ? "spike left" : "spike right");
        auto limiter = makeLimiter (48000.0);

        std::vector<double> loud (length, level), steady (length, level);
        loud[at] += 2.0;
        const auto& inLeft = spikeOnLeft ? loud : steady;
        const auto& inRight = spikeOnLeft ? steady : loud;
        const auto run = process (limiter, inLeft, inRight);

        for (size_t i = latency; i < length; ++i)
        {
            const double gainLeft = run.left[i] / inLeft[i - latency];
            const double gainRight = run.right[i] / inRight[i - latency];
            ASSERT_NEAR (gainLeft, gainRight, 1.0e-12) << "at " << i;
        }

        // The quiet channel is pulled down as far as the loud one needs.
        const auto& quietOut = spikeOnLeft ? run.right : run.left;
        EXPECT_NEAR (minOf (quietOut, latency), level / (2.0 + level), 1.0e-6);
    }
}

//==============================================================================
// The plain delay-line path

TEST (SafetyLimiter, PassesSignalsUnderTheCeilingUntouched)
{
    struct Case { double amplitude; bool expectPlainPath; };

    // Below -8 dB the limiter drops to a plain delay; above it, it keeps
    // estimating but still has nothing to do.
    for (const auto c : { Case { 0.3, true }, Case { 0.9, false } })
    {
        SCOPED_TRACE (c.amplitude);
        const size_t latency = 107;
        auto limiter = makeLimiter (48000.0);
        const auto left = sine (5000, c.amplitude, 1000.0 / 48000.0, 0.3);
        const auto right = sine (5000, c.amplitude, 440.0 / 48000.0, 1.0);
        const auto run = process (limiter, left, right);

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (run.reductionDb[i], 0.0) << "at " << i;
            ASSERT_EQ (run.left[i], i < latency ? 0.0 : left[i - latency]) << "at " << i;
            ASSERT_EQ (run.right[i], i < latency ? 0.0 : right[i - latency]) << "at " << i;
        }

        EXPECT_EQ (run.plain.back(), c.expectPlainPath);
    }
}

TEST (SafetyLimiter, LeavesThePlainPathInTimeForTheFirstLoudSample)
{
    for (const double sampleRate : { 48000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto limiter = makeLimiter (sampleRate);
        const auto latency = (size_t) limiter.latencySamples();
        const size_t at = 3000;

        auto x = sine (at + latency + 1000, 0.2, 1000.0 / sampleRate, 0.0);
        ASSERT_TRUE (process (limiter, std::vector<double> (x.begin(), x.begin() + (long) at),
                                       std::vector<double> (x.begin(), x.begin() + (long) at)).plain.back());

        std::vector<double> rest (x.begin() + (long) at, x.end());
        rest[0] = 2.0;
        const auto run = process (limiter, rest, rest);

        // The sine around the spike lifts its true peak a little above 2.
        EXPECT_FALSE (run.plain.front());
        EXPECT_LE (std::abs (run.left[latency]), 1.0 + 1.0e-9);
        EXPECT_GT (std::abs (run.left[latency]), 0.999);
        EXPECT_NEAR (minOf (run.reductionDb), halfGainDb, 0.01);
    }
}

TEST (SafetyLimiter, SwitchedBackOnCatchesPeaksThatArrivedWhileItWasOff)
{
    // While the limiter is off its estimator only keeps its history. Back on,
    // it must pick up from that history: a peak that arrived up to one
    // sample more than the estimator delay before the switch still leaves
    // at the ceiling.
    struct Case { double sampleRate; int estimatorDelay; };

    for (const auto c : { Case { 48000.0, 35 }, Case { 192000.0, 7 } })
    {
        for (const int samplesBefore : { 1, 4, c.estimatorDelay - 1, c.estimatorDelay + 1 })
        {
            SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << samplesBefore << " before");
            auto limiter = makeLimiter (c.sampleRate);
            const auto latency = (size_t) limiter.latencySamples();
            const size_t switchAt = 2000;
            const size_t at = switchAt - (size_t) samplesBefore;

            const auto x = impulse (switchAt + latency + 100, at, 2.0);
            const std::vector<double> off (x.begin(), x.begin() + (long) switchAt);
            const std::vector<double> on (x.begin() + (long) switchAt, x.end());

            ASSERT_TRUE (process (limiter, off, off, true).plain.back());
            const auto run = process (limiter, on, on);

            // The tracker restarts without its last two values, which can
            // overestimate a peak sitting right at its position: erring low
            // is allowed, by a margin.
            for (const auto* out : { &run.left, &run.right })
            {
                EXPECT_LE ((*out)[at + latency - switchAt], 1.0 + 1.0e-9);
                EXPECT_GT ((*out)[at + latency - switchAt], 0.85);
            }
        }
    }
}

TEST (SafetyLimiter, SwitchedOffWhileReducingReleasesThenBecomesAPlainDelay)
{
    const double sampleRate = 48000.0;
    const size_t window = 72, latency = 107;
    auto limiter = makeLimiter (sampleRate);

    const auto x = sine (200000, 0.85 * std::numbers::sqrt2, 0.25, 0.25 * std::numbers::pi);
    const std::vector<double> before (x.begin(), x.begin() + 10000);
    const std::vector<double> after (x.begin() + 10000, x.end());

    const double reducing = process (limiter, before, before).reductionDb.back();
    ASSERT_LT (reducing, -1.5);

    const auto run = process (limiter, after, after, true);
    const auto& db = run.reductionDb;

    // No jump: the reduction is held over the window, then released.
    for (size_t i = 0; i < window; ++i)
        ASSERT_NEAR (db[i], reducing, 0.01) << "at " << i;

    for (size_t i = 1; i < db.size(); ++i)
        ASSERT_GE (db[i], db[i - 1]) << "at " << i;

    const auto firstUnity = (size_t) (std::find (db.begin(), db.end(), 0.0) - db.begin());
    ASSERT_LT (firstUnity, db.size());
    EXPECT_GT (firstUnity, (size_t) (0.1 * sampleRate));

    EXPECT_TRUE (run.plain.back());

    for (size_t i = firstUnity; i < db.size(); ++i)
    {
        ASSERT_EQ (db[i], 0.0) << "at " << i;
        ASSERT_EQ (run.left[i], after[i - latency]) << "at " << i;
    }
}

TEST (SafetyLimiter, ResetForgetsTheSignalAndTheReduction)
{
    auto limiter = makeLimiter (48000.0);
    const auto loud = sine (5000, 3.0, 0.01, 0.0);
    ASSERT_LT (minOf (process (limiter, loud, loud).reductionDb), -6.0);

    limiter.reset();

    const std::vector<double> silence (500, 0.0);
    const auto run = process (limiter, silence, silence);
    EXPECT_EQ (maxAbsOf (run.left), 0.0);
    EXPECT_EQ (maxAbsOf (run.right), 0.0);
    EXPECT_EQ (minOf (run.reductionDb), 0.0);
}

//==============================================================================
// The estimator's window rebuilt after the plain path

TEST (PeakInterpolator, RebuiltWindowMatchesTheOneKeptByEstimating)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<double> magnitude (0.8, 1.5);
    std::bernoulli_distribution sign;

    for (const double sampleRate : { 48000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        PeakInterpolator continuous, resumed;
        continuous.prepare (sampleRate);
        resumed.prepare (sampleRate);

        std::vector<float> x (700);

        for (auto& v : x)
            v = (float) ((sign (random) ? 1.0 : -1.0) * magnitude (random));

        for (size_t i = 0; i < 300; ++i)
        {
            continuous.estimatePeak (x[i]);
            resumed.estimatePeak (x[i]);
        }

        for (size_t i = 300; i < 500; ++i)
        {
            continuous.estimatePeak (x[i]);
            resumed.appendWithoutEstimating (x[i]);
        }

        resumed.rebuildWindow();

        // The first estimate may differ: the tracker's last two values were
        // forgotten. From then on the two must agree exactly.
        continuous.estimatePeak (x[500]);
        resumed.estimatePeak (x[500]);

        for (size_t i = 501; i < x.size(); ++i)
            ASSERT_EQ (continuous.estimatePeak (x[i]), resumed.estimatePeak (x[i])) << "at " << i;
    }
}

// The engine runs the limiter a block at a time and turns the block's lowest
// gain into its reduction once: the samples must be those of the
// sample-by-sample calls, and the reduction their lowest.
TEST (SafetyLimiter, BlockProcessingMatchesSampleBySampleAndReportsTheLowestReduction)
{
    for (const bool bypassed : { false, true })
    {
        SafetyLimiter bySample, byBlock;
        for (auto* limiter : { &bySample, &byBlock })
        {
            limiter->prepare (48000.0, 1.5);
            limiter->setParameters (LimiterSettings {});
        }

        // Loud bursts over a quiet bed, so the limiter reduces, releases and
        // takes its plain path in turn.
        std::vector<double> left (9600), right (9600);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const double level = (i / 1200) % 2 == 0 ? 1.6 : 0.05;
            left[i] = level * std::sin (0.013 * (double) i);
            right[i] = level * std::sin (0.021 * (double) i + 1.0);
        }

        auto expectedLeft = left, expectedRight = right;
        for (size_t start = 0; start < left.size(); start += 300)
        {
            double lowestDb = 0.0;
            for (size_t i = start; i < start + 300; ++i)
                lowestDb = std::min (lowestDb, bySample.processSample (expectedLeft[i], expectedRight[i], bypassed));

            const double lowestGain = byBlock.processBlock (left.data() + start, right.data() + start, 300, bypassed);
            ASSERT_EQ (SafetyLimiter::reductionDb (lowestGain), lowestDb) << "block at " << start;
        }

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << "sample " << i;
            ASSERT_EQ (right[i], expectedRight[i]) << "sample " << i;
        }
    }
}
} // namespace torvel
