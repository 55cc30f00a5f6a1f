/*
 * Feeds synthetic drum hits through the transient shaper and checks the audio it returns or the
 * gain it applied. The gain tests go through `gainTraceDb`, which puts a constant on the right
 * channel and reads the shared gain from it in decibels; the others compare samples directly. Each
 * run builds a fresh shaper, prepares it for a sample rate, sets its parameters and then processes
 * sample by sample in place. Windows are measured from the last hit, when the detector has had
 * five earlier hits to settle.
 */
#include "TransientShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace torvel
{
namespace
{
constexpr double rate = 48000.0;
// Counted in samples, so it is 400 ms only at 48 kHz; at 32 kHz the same 19200 samples last 600
// ms.
constexpr size_t hitSpacing = 19200; // 400 ms
constexpr size_t hitCount = 6;
// Must not be zero: `gainTraceDb` divides by it and takes the logarithm of the ratio.
constexpr double probe = 0.01;

size_t samplesOf (double ms, double sampleRate = rate)
{
    // Rounds to the nearest sample: at 48 kHz, 0.5 ms gives 24 and 20 ms gives 960.
    return (size_t) std::lround (ms * 0.001 * sampleRate);
}

// Drum-like hits: a low tone with a noisy click, sudden onset, 60 ms decay.
std::vector<double> makeHits (double hz = 120.0, double sampleRate = rate)
{
    // The fixed seed makes two calls with the same arguments return identical samples, which the
    // exact comparisons between separate runs depend on.
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> x (hitSpacing * hitCount, 0.0);
    for (size_t hit = 0; hit < hitCount; ++hit)
        for (size_t i = 0; i < hitSpacing; ++i)
        {
            // Time restarts with each hit, so the tone begins at phase zero every time, while the
            // noise runs on and differs from hit to hit.
            const double t = (double) i / sampleRate;
            const double tone = std::sin (2.0 * std::numbers::pi * hz * t);
            const double click = noise (rng) * std::exp (-t / 0.004);
            // The weights 0.8 and 0.2 keep the peak within 0.5. After 400 ms the decay is down to
            // exp(-6.67), about 0.0013, so the next hit starts from near silence.
            x[hit * hitSpacing + i] = 0.5 * (0.8 * tone + 0.2 * click) * std::exp (-t / 0.06);
        }
    return x;
}

// Fields not set here, the detector's two frequencies among them, keep the defaults of
// `TransientSettings`.
TransientSettings shaperWith (double attack, double sustain, int shape = 1)
{
    TransientSettings s;
    s.attack = attack;
    s.sustain = sustain;
    s.shape = shape;
    return s;
}

struct ShaperOutput
{
    std::vector<double> left, right;
};

// `right` must be at least as long as `left`, whose length drives the loop. The shaper is local,
// so no detector or gain state leaks from one run into the next.
ShaperOutput runShaper (const TransientSettings& settings,
                        const std::vector<double>& left,
                        const std::vector<double>& right,
                        double sampleRate = rate)
{
    TransientShaper shaper;
    shaper.prepare (sampleRate);
    shaper.setParameters (settings);

    // Starts as a copy of the input because `processSample` overwrites both channels in place.
    ShaperOutput out { left, right };
    for (size_t i = 0; i < left.size(); ++i)
        shaper.processSample (out.left[i], out.right[i]);
    return out;
}

// Hits on the left, a steady DC probe on the right. The detector's high-pass
// removes the probe, and since one gain serves both channels the probe's
// output reads the applied gain on every sample.
std::vector<double> gainTraceDb (const TransientSettings& settings, const std::vector<double>& hits)
{
    const std::vector<double> dc (hits.size(), probe);
    const auto out = runShaper (settings, hits, dc);

    // An output of 0.1 on the 0.01 probe is a ratio of 10 and reads 20 dB; an untouched probe
    // reads 0 dB.
    std::vector<double> gainDb (hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        gainDb[i] = 20.0 * std::log10 (out.right[i] / probe);
    return gainDb;
}

// The last hit, well after the detector has settled on the probe.
size_t lastHit()
{
    return (hitCount - 1) * hitSpacing;
}

// `to` is exclusive and must lie beyond `from`: on an empty range `max_element` returns the end
// iterator, which must not be dereferenced. The same holds for `minOf`, and `meanOf` would divide
// by zero.
double maxOf (const std::vector<double>& x, size_t from, size_t to)
{
    return *std::max_element (x.begin() + (long) from, x.begin() + (long) to);
}

double minOf (const std::vector<double>& x, size_t from, size_t to)
{
    return *std::min_element (x.begin() + (long) from, x.begin() + (long) to);
}

double meanOf (const std::vector<double>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += x[i];
    return sum / (double) (to - from);
}

// Starting at `from + 1` keeps the sample before the window out of the comparison; a window of one
// sample gives 0.
double largestStep (const std::vector<double>& x, size_t from, size_t to)
{
    double step = 0.0;
    for (size_t i = from + 1; i < to; ++i)
        step = std::max (step, std::abs (x[i] - x[i - 1]));
    return step;
}
} // namespace

TEST (TransientShaper, WithAttackAndSustainAtZeroTheSignalIsUntouched)
{
    const auto hits = makeHits();
    std::vector<double> noise (hits.size());
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (auto& x : noise)
        x = dist (rng);

    for (int shape = 0; shape < 3; ++shape)
    {
        // The detector band is moved to 300..5000 Hz to show that its filters shape only the
        // measurement: if they touched the audio path, the exact comparison would fail.
        auto settings = shaperWith (0.0, 0.0, shape);
        settings.detectHpHz = 300.0;
        settings.detectLpHz = 5000.0;
        const auto out = runShaper (settings, hits, noise);
        EXPECT_EQ (out.left, hits) << shape;
        EXPECT_EQ (out.right, noise) << shape;
    }
}

TEST (TransientShaper, GainReturnsToExactlyZeroAfterTheSettingsReturnToZero)
{
    const auto hits = makeHits();
    TransientShaper shaper;
    shaper.prepare (rate);
    shaper.setParameters (shaperWith (1.0, 0.7));

    std::vector<double> out = hits;
    const size_t switchAt = lastHit() + samplesOf (2.0); // in the middle of a hit
    std::vector<double> right (hits.size(), 0.0);
    for (size_t i = 0; i < hits.size(); ++i)
    {
        if (i == switchAt)
            shaper.setParameters (shaperWith (0.0, 0.0));
        shaper.processSample (out[i], right[i]);
    }

    // Proves that the shaper was altering the signal just before the switch; without this the
    // equality below could pass on a shaper that does nothing.
    ASSERT_NE (out[switchAt - 1], hits[switchAt - 1]);
    // The gain glides down with the 0.3 ms smoothing and then lets go.
    const size_t settled = switchAt + samplesOf (20.0);
    for (size_t i = settled; i < hits.size(); ++i)
        ASSERT_EQ (out[i], hits[i]) << i;
}

namespace
{
struct EmphasisCase
{
    const char* name;
    double attack, sustain;
    double onsetMin, onsetMax; // range of the gain's extreme in the first 5 ms of a hit
    double tailMin, tailMax;   // range of the mean gain 40..200 ms after the onset
};

// googletest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's raw bytes.
void PrintTo (const EmphasisCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransientEmphasis : public ::testing::TestWithParam<EmphasisCase>
{
};
} // namespace

TEST_P (TransientEmphasis, RaisesOrLowersOnsetsAndTailsWithinTwentyFourDb)
{
    const auto& c = GetParam();
    const auto gainDb = gainTraceDb (shaperWith (c.attack, c.sustain, 0), makeHits());

    const size_t onset = lastHit();
    const size_t onsetEnd = onset + samplesOf (5.0);
    // Only a negative attack is judged by its lowest gain. With attack at zero the highest gain is
    // taken, so "SustainDown" asks that even the highest gain in the first 5 ms stays at or below
    // 0.1 dB.
    const double onsetExtreme = c.attack < 0.0 ? minOf (gainDb, onset, onsetEnd) : maxOf (gainDb, onset, onsetEnd);
    const double tail = meanOf (gainDb, onset + samplesOf (40.0), onset + samplesOf (200.0));

    EXPECT_GE (onsetExtreme, c.onsetMin);
    EXPECT_LE (onsetExtreme, c.onsetMax);
    EXPECT_GE (tail, c.tailMin);
    EXPECT_LE (tail, c.tailMax);

    // Each measure is limited to 24 dB, whatever the hits do.
    const double limitDb = 24.0 * ((c.attack != 0.0 ? 1 : 0) + (c.sustain != 0.0 ? 1 : 0));
    EXPECT_LE (maxOf (gainDb, 0, gainDb.size()), limitDb + 1e-9);
    EXPECT_GE (minOf (gainDb, 0, gainDb.size()), -limitDb - 1e-9);
}

// The lambda turns each case's name into part of the test name, so names must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P (Cases,
                          TransientEmphasis,
                          ::testing::Values (EmphasisCase { "AttackUp", 1.0, 0.0, 20.0, 24.0, -0.5, 0.5 },
                                             EmphasisCase { "AttackDown", -1.0, 0.0, -24.0, -20.0, -0.5, 0.5 },
                                             EmphasisCase { "SustainUp", 0.0, 1.0, -0.1, 24.0, 6.0, 24.0 },
                                             EmphasisCase { "SustainDown", 0.0, -1.0, -24.0, 0.1, -24.0, -6.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (TransientShaper, RoundShapeRaisesTheOnsetMoreSmoothlyThanSharp)
{
    const auto hits = makeHits();
    const auto sharp = gainTraceDb (shaperWith (1.0, 0.0, 0), hits);
    const auto round = gainTraceDb (shaperWith (1.0, 0.0, 2), hits);

    const size_t onset = lastHit();
    const size_t end = onset + samplesOf (30.0);
    // Both shapes must really lift the onset first; a round shape that did nothing would pass the
    // step comparison easily.
    EXPECT_GT (maxOf (sharp, onset, end), 20.0);
    EXPECT_GT (maxOf (round, onset, end), 6.0);
    EXPECT_LT (largestStep (round, onset, end), 0.25 * largestStep (sharp, onset, end));

    // Index of the first sample at or above `db`, or `end` when the level is not reached within
    // the 30 ms window.
    auto firstAbove = [&] (const std::vector<double>& g, double db) {
        size_t i = onset;
        while (i < end && g[i] < db)
            ++i;
        return i;
    };
    EXPECT_GT (firstAbove (round, 10.0), firstAbove (sharp, 10.0) + samplesOf (0.5));
}

TEST (TransientShaper, ShapesOutsideTheThreeAreHeldToTheNearest)
{
    const auto hits = makeHits();
    // Shape 7 must give the very trace of shape 2, and -3 that of shape 0. Both controls are
    // active, so the attack and the sustain paths are compared.
    EXPECT_EQ (gainTraceDb (shaperWith (1.0, 0.5, 7), hits), gainTraceDb (shaperWith (1.0, 0.5, 2), hits));
    EXPECT_EQ (gainTraceDb (shaperWith (1.0, 0.5, -3), hits), gainTraceDb (shaperWith (1.0, 0.5, 0), hits));
}

namespace
{
struct FrequencyCase
{
    double hz, sampleRate, expected;
};

class DetectorFrequency : public ::testing::TestWithParam<FrequencyCase>
{
};
} // namespace

TEST_P (DetectorFrequency, IsLimitedToFiveHertzAndFortyNinePercentOfTheRate)
{
    const auto [hz, sampleRate, expected] = GetParam();
    EXPECT_NEAR (TransientShaper::limitDetectorFrequency (hz, sampleRate), expected, 1e-9);
}

// The upper limit follows the rate: 0.49 * 32000 = 15680 cuts 20000 Hz down, while 0.49 * 44100 =
// 21609 lets it through. Zero and negative settings land on the 5 Hz floor.
INSTANTIATE_TEST_SUITE_P (Cases,
                          DetectorFrequency,
                          ::testing::Values (FrequencyCase { 20000.0, 44100.0, 20000.0 },
                                             FrequencyCase { 20000.0, 32000.0, 15680.0 },
                                             FrequencyCase { 1.0e6, 48000.0, 23520.0 },
                                             FrequencyCase { 20.0, 48000.0, 20.0 },
                                             FrequencyCase { 1.0, 48000.0, 5.0 },
                                             FrequencyCase { 0.0, 48000.0, 5.0 },
                                             FrequencyCase { -100.0, 48000.0, 5.0 }));

TEST (DetectorFrequency, OutOfRangeSettingsBehaveExactlyLikeTheLimits)
{
    // Above half the rate the filter coefficients would turn unstable.
    const double sampleRate = 32000.0;
    const auto hits = makeHits (120.0, sampleRate);
    const std::vector<double> silence (hits.size(), 0.0);

    auto outputFor = [&] (double hpHz, double lpHz) {
        auto settings = shaperWith (1.0, -0.5);
        settings.detectHpHz = hpHz;
        settings.detectLpHz = lpHz;
        return runShaper (settings, hits, silence, sampleRate).left;
    };

    // The reference run sits on the limits themselves, 5 and 15680 Hz. It is checked for finite
    // values first because a NaN is unequal even to itself and would make the comparisons below
    // fail without saying why.
    const auto limited = outputFor (5.0, 0.49 * sampleRate);
    for (const double v : limited)
        ASSERT_TRUE (std::isfinite (v));

    EXPECT_EQ (outputFor (5.0, 20000.0), limited);
    EXPECT_EQ (outputFor (0.0, 20000.0), limited);
    EXPECT_EQ (outputFor (-50.0, 1.0e6), limited);
    // 20 Hz is inside the range and must change the result; this shows that the detector setting
    // reaches the output, so the equalities above mean something.
    EXPECT_NE (outputFor (20.0, 20000.0), limited);
}
} // namespace torvel
