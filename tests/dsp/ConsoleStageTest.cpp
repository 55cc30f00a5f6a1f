#include "ConsoleStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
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
constexpr double driveBase = ConsoleStage::driveStageFactor;
constexpr double busBase = ConsoleStage::busStageFactor;

double driveFactor (double base, double driveDb)
{
    return std::pow (10.0, driveDb / 20.0) * base;
}

// Gain that brings a level of 0.125 back to itself through tanh(k x) / k.
double normaliser (double k)
{
    return (k / 8.0) / std::tanh (k / 8.0);
}

// The curve without anti-aliasing: what a sample would become on its own.
double staticCurve (double x, double k)
{
    return std::tanh (k * x) / k * normaliser (k);
}

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

std::vector<double> sine (double frequency, double amplitude, size_t length)
{
    std::vector<double> s (length);
    for (size_t i = 0; i < length; ++i)
        s[i] = amplitude * std::sin (2.0 * pi * frequency * (double) i / rate);
    return s;
}

std::vector<double> runStage (ConsoleStage& stage, const std::vector<double>& in, double driveDb, double blend = 1.0)
{
    std::vector<double> out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = stage.process (0, in[i], driveDb, blend);
    return out;
}

double peakOf (const std::vector<double>& s)
{
    double peak = 0.0;
    for (double v : s)
        peak = std::max (peak, std::abs (v));
    return peak;
}

// Magnitude of one DFT bin; the frequency must fit a whole number of
// periods into the signal.
double binMagnitude (const std::vector<double>& s, double frequency)
{
    std::complex<double> sum;
    for (size_t i = 0; i < s.size(); ++i)
        sum += s[i] * std::polar (1.0, -2.0 * pi * frequency * (double) i / rate);
    return std::abs (sum) * 2.0 / (double) s.size();
}

struct LevelCase
{
    std::string name;
    double base;
    double driveDb;
    double level;
    double expectedDb;
    double toleranceDb;
};

void PrintTo (const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleStageLevels : public ::testing::TestWithParam<LevelCase>
{
};
} // namespace

// A held level exercises both the first sample (no history yet) and the
// equal-sample path after it; both must sit on the static curve.
TEST_P (ConsoleStageLevels, HeldLevelComesOutAtTheExpectedLevelForBothPolarities)
{
    const auto& c = GetParam();
    for (const double sign : { 1.0, -1.0 })
    {
        ConsoleStage stage (c.base);
        for (int i = 0; i < 64; ++i)
        {
            const double out = stage.process (0, sign * c.level, c.driveDb, 1.0);
            ASSERT_TRUE (std::isfinite (out)) << i;
            ASSERT_NEAR (toDb (sign * out), c.expectedDb, c.toleranceDb) << "sample " << i << " sign " << sign;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    DriveAndBusStages,
    ConsoleStageLevels,
    ::testing::Values (LevelCase { "UnityLevelAt0dB", driveBase, 0.0, 0.125, toDb (0.125), 1e-9 },
                       LevelCase { "UnityLevelAt36dB", driveBase, 36.0, 0.125, toDb (0.125), 1e-9 },
                       LevelCase { "UnityLevelOnTheBus", busBase, 0.0, 0.125, toDb (0.125), 1e-9 },
                       LevelCase { "FullScaleLosesAbout014dBAt12dB", driveBase, 12.0, 1.0, -0.14, 0.01 },
                       LevelCase { "FullScaleNearMinus102dBFSAt36dB", driveBase, 36.0, 1.0, -10.2, 0.05 },
                       LevelCase { "BusStageNearlyTransparentAtFullScale", busBase, 0.0, 1.0, 0.0, 0.025 },
                       LevelCase { "BusStageNearlyTransparentAtMinus40dB", busBase, 0.0, 0.01, -40.0, 1e-3 }),
    [] (const auto& info) { return info.param.name; });

TEST (ConsoleStage, SlowSignalKeepsItsPeakAtUnityLevelRaisesQuieterAndCompressesLouderAtAnyDrive)
{
    for (const double driveDb : { 0.0, 6.0, 12.0, 24.0, 36.0 })
    {
        const double k = driveFactor (driveBase, driveDb);

        ConsoleStage atUnity (driveBase);
        EXPECT_NEAR (peakOf (runStage (atUnity, sine (50.0, 0.125, 4800), driveDb)), 0.125, 1e-6) << driveDb;

        ConsoleStage quieter (driveBase);
        const double quietPeak = peakOf (runStage (quieter, sine (50.0, 0.05, 4800), driveDb));
        EXPECT_GT (quietPeak, 0.05) << driveDb;
        EXPECT_LE (quietPeak, 0.05 * normaliser (k) + 1e-9) << driveDb;

        ConsoleStage louder (driveBase);
        EXPECT_LT (peakOf (runStage (louder, sine (50.0, 0.5, 4800), driveDb)), 0.5) << driveDb;
    }
}

TEST (ConsoleStage, NearlyEqualSuccessiveSamplesTakeTheResidualAtTheirMidpoint)
{
    // Dividing the difference of two anti-derivatives by such steps would
    // return rounding noise, or NaN for equal samples.
    const double driveDb = 36.0;
    const double k = driveFactor (driveBase, driveDb);
    const double first = 0.8;

    for (const double step : { 0.0, 1e-12, 1e-9, 5e-7, -5e-7 })
    {
        ConsoleStage stage (driveBase);
        stage.process (0, first, driveDb, 1.0);
        const double second = first + step;
        const double out = stage.process (0, second, driveDb, 1.0);

        const double midpoint = (first + second) / 2.0;
        const double residualAtMidpoint = std::tanh (k * midpoint) / k - midpoint;
        EXPECT_NEAR (out, (second + residualAtMidpoint) * normaliser (k), 1e-12) << "step " << step;
    }
}

TEST (ConsoleStage, ASlowRampThroughEveryLevelStaysOnTheCurveWithoutSpikes)
{
    // Steps just above the midpoint limit magnify any error in the
    // anti-derivative a million times; a jump in it at some level would
    // come out as a spike there.
    struct StageCase
    {
        double base, driveDb;
    };
    for (const auto [base, driveDb] : { StageCase { driveBase, 0.0 },
                                        StageCase { driveBase, 12.0 },
                                        StageCase { driveBase, 36.0 },
                                        StageCase { busBase, 0.0 } })
    {
        const double k = driveFactor (base, driveDb);
        ConsoleStage stage (base);
        const double step = 2.5e-6;
        double previous = 0.0;
        double largestError = 0.0, worstLevel = 0.0;

        for (double x = 0.0; x < 2.0; x += step)
        {
            const double out = stage.process (0, x, driveDb, 1.0);
            const double midpoint = (x + previous) / 2.0;
            const double error = std::abs (out - (x + std::tanh (k * midpoint) / k - midpoint) * normaliser (k));
            if (x > 0.0 && error > largestError)
            {
                largestError = error;
                worstLevel = x;
            }
            previous = x;
        }
        EXPECT_LT (largestError, 1e-6) << "base " << base << " drive " << driveDb << " worst at " << worstLevel;
    }
}

TEST (ConsoleStage, AliasesOfAHighToneFallWellBelowThoseOfThePlainCurve)
{
    // A 7 kHz tone driven hard: its 5th harmonic (35 kHz) folds to 13 kHz
    // and its 7th (49 kHz) to 1 kHz.
    const double driveDb = 36.0;
    const double k = driveFactor (driveBase, driveDb);
    const auto in = sine (7000.0, 1.0, 4800);

    ConsoleStage stage (driveBase);
    const auto smoothed = runStage (stage, in, driveDb);
    std::vector<double> plain (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        plain[i] = staticCurve (in[i], k);

    EXPECT_LT (toDb (binMagnitude (smoothed, 13000.0) / binMagnitude (plain, 13000.0)), -10.0);
    EXPECT_LT (toDb (binMagnitude (smoothed, 1000.0) / binMagnitude (plain, 1000.0)), -15.0);
}

TEST (ConsoleStage, AtLowDriveTheSignalPassesWithoutDelay)
{
    // Averaging the whole output over each step would delay it by half a
    // sample: an error of about a third of the amplitude at 10 kHz.
    const auto in = sine (10000.0, 0.5, 4800);
    ConsoleStage stage (driveBase);
    const auto out = runStage (stage, in, 0.0);

    double largestError = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
        largestError = std::max (largestError, std::abs (out[i] - in[i]));
    EXPECT_LT (largestError, 1e-3);
}

TEST (ConsoleStage, ADriveChangingEverySampleStaysOnTheCurveOfTheCurrentDrive)
{
    // The previous sample's anti-derivative must be taken again at the new
    // drive; reusing the old one would difference two different curves.
    const auto in = sine (20.0, 0.5, 4800);
    ConsoleStage stage (driveBase);

    for (size_t i = 0; i < in.size(); ++i)
    {
        const double driveDb = 36.0 * (double) i / (double) in.size();
        const double k = driveFactor (driveBase, driveDb);
        const double out = stage.process (0, in[i], driveDb, 1.0);
        if (i == 0)
            continue;

        // For small steps the average residual is the residual at the midpoint.
        const double midpoint = (in[i] + in[i - 1]) / 2.0;
        const double expected = (in[i] + std::tanh (k * midpoint) / k - midpoint) * normaliser (k);
        ASSERT_NEAR (out, expected, 1e-6) << i;
    }
}

// The drive's factor and normalisation are worked out again at every
// sample while the drive glides, by a cheaper route than the power and tanh
// they are defined with; the first sample after clear() takes the plain
// curve, so it shows them without the anti-aliasing's division. Across the
// whole range of drives, the low ones where tanh is taken as it is, both
// stages, and quiet, unity and loud levels, it stays on the defined curve
// to rounding.
TEST (ConsoleStage, EveryDriveGivesThePlainCurveOfThePowerAndTanhToRounding)
{
    for (const double base : { driveBase, busBase })
    {
        for (int step = 0; step <= 720; ++step)
        {
            const double driveDb = 0.05 * step;
            for (const double level : { -0.9, 0.003, 0.125, 1.0 })
            {
                ConsoleStage stage (base);
                const double out = stage.process (0, level, driveDb, 1.0);
                ASSERT_NEAR (out, staticCurve (level, driveFactor (base, driveDb)), 1e-14)
                    << "base " << base << " drive " << driveDb << " level " << level;
            }
        }
    }
}

TEST (ConsoleStage, BlendMixesTheInputWithTheSaturatedSample)
{
    const auto in = sine (300.0, 0.9, 1000);
    ConsoleStage full (driveBase), half (driveBase), none (driveBase);

    for (size_t i = 0; i < in.size(); ++i)
    {
        const double saturated = full.process (0, in[i], 30.0, 1.0);
        ASSERT_NEAR (half.process (0, in[i], 30.0, 0.5), (in[i] + saturated) / 2.0, 1e-15) << i;
        ASSERT_EQ (none.process (0, in[i], 30.0, 0.0), in[i]) << i;
    }
}

TEST (ConsoleStage, ChannelsKeepSeparateMemories)
{
    const auto left = sine (300.0, 0.9, 1000);
    const auto right = sine (1100.0, -0.6, 1000);
    ConsoleStage stereo (driveBase), leftOnly (driveBase), rightOnly (driveBase);

    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (stereo.process (0, left[i], 24.0, 1.0), leftOnly.process (0, left[i], 24.0, 1.0)) << i;
        ASSERT_EQ (stereo.process (1, right[i], 24.0, 1.0), rightOnly.process (1, right[i], 24.0, 1.0)) << i;
    }
}

TEST (ConsoleStage, AfterClearTheNextSampleIsNotAveragedWithTheOldOnes)
{
    const double k = driveFactor (driveBase, 36.0);
    for (const bool cleared : { false, true })
    {
        ConsoleStage stage (driveBase);
        stage.process (0, 0.9, 36.0, 1.0);
        stage.process (1, 0.9, 36.0, 1.0);
        if (cleared)
            stage.clear();

        const double left = stage.process (0, -0.5, 36.0, 1.0);
        const double right = stage.process (1, -0.5, 36.0, 1.0);
        if (cleared)
        {
            EXPECT_NEAR (left, staticCurve (-0.5, k), 1e-15);
            EXPECT_NEAR (right, staticCurve (-0.5, k), 1e-15);
        }
        else
        {
            // Guards the check above: without the clear the jump is averaged.
            EXPECT_GT (std::abs (left - staticCurve (-0.5, k)), 0.01);
        }
    }
}
} // namespace torvel

namespace torvel
{
// The engine runs both channels through one register; each channel must
// come out bit for bit as process() gives it: quiet and loud samples in
// either lane (the series and the logarithm), held and gliding drive, steps
// too small to divide by, and a restart from clear().
TEST (ConsoleStage, BothChannelsInOneRegisterGiveWhatEachChannelGivesAloneBitForBit)
{
    ConsoleStage pair (driveBase), single (driveBase);
    std::mt19937 random (5);
    std::normal_distribution<double> noise (0.0, 0.6);

    for (int i = 0; i < 20000; ++i)
    {
        if (i == 12000)
        {
            pair.clear();
            single.clear();
        }

        // Stretches of noise, of a held level and of a crawl in tiny steps,
        // the two channels out of step with each other.
        const double left = (i / 500) % 3 == 1 ? 0.7 : (i / 500) % 3 == 2 ? 0.3 + 1.0e-8 * i : noise (random);
        const double right = (i / 700) % 3 == 1 ? -1.3 : (i / 700) % 3 == 2 ? -0.02 - 1.0e-7 * i : 2.0 * noise (random);
        const double driveDb = i < 6000 ? 18.0 : i < 9000 ? 36.0 * std::sin (i * 0.001) * std::sin (i * 0.001) : 6.0;
        const double blend = i < 15000 ? 1.0 : 0.5;

        alignas (16) double lanes[2];
        _mm_store_pd (lanes, pair.processPair (_mm_set_pd (right, left), driveDb, blend));
        ASSERT_EQ (lanes[0], single.process (0, left, driveDb, blend)) << i;
        ASSERT_EQ (lanes[1], single.process (1, right, driveDb, blend)) << i;
    }
}
} // namespace torvel
