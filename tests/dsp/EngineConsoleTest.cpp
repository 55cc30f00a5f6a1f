// The console stages and the level matcher inside the engine: where they sit
// in the output pass and how their switches behave.

#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace torvel
{
using namespace torvel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int switchSamples = 240; // 5 ms at 48 kHz

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

// The engine's two console stages, fresh, as a reference: the drive stage
// before the output trim, the bus stage at 0 dB after it.
struct ConsoleReference
{
    ConsoleStage drive { ConsoleStage::driveStageFactor }, bus { ConsoleStage::busStageFactor };

    // Call once per channel for each sample, in order, because the stages remember earlier input.
    // The trim is applied between the two stages, so it changes how hard the bus stage is hit and
    // cannot be moved to the end.
    double process (int channel, double x, double driveDb, double outputGain, double blend)
    {
        const double driven = drive.process (channel, x, driveDb, blend) * outputGain;
        return bus.process (channel, driven, 0.0, blend);
    }
};

// Covers the half-open range from `from` up to but excluding `to`, which must not be empty because
// its length is the divisor.
double rms (const std::vector<double>& s, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += s[i] * s[i];
    return std::sqrt (sum / (double) (to - from));
}
} // namespace

TEST (EngineConsole, DriveStageSitsBeforeTheOutputTrimAndTheBusStageAfterIt)
{
    StripParams p;
    p.console = 1;
    p.driveDb = 24.0;
    p.outputDb = -12.0;
    // The reference models the two console stages and the trim only, so nothing else may shape the
    // output.
    p.safety = 0;
    EngineRunner runner (rate, 512, p);
    const int latency = runner.latency();

    const Stereo in = makeNoise (4096, 0.8, 21);
    Stereo out = in;
    runner.run (out);

    ConsoleReference reference;
    const double outputGain = std::pow (10.0, -12.0 / 20.0);
    // Input sample i leaves the engine at i + latency, so the last `latency` inputs have no output
    // to compare and the loop stops before them.
    for (size_t i = 0; i + (size_t) latency < out.size(); ++i)
    {
        ASSERT_NEAR (out.left[i + (size_t) latency], reference.process (0, in.left[i], 24.0, outputGain, 1.0), 1e-12) << i;
        ASSERT_NEAR (out.right[i + (size_t) latency], reference.process (1, in.right[i], 24.0, outputGain, 1.0), 1e-12) << i;
    }
}

TEST (EngineConsole, SwitchingOffFadesToTheDryPathIn5msAndSwitchingOnStartsBothStagesClean)
{
    StripParams p;
    p.console = 1;
    p.driveDb = 36.0;
    p.safety = 0;
    EngineRunner runner (rate, 64, p);
    const size_t latency = (size_t) runner.latency();

    // Both are multiples of the 64-sample block (32 and 64 blocks). The callback compares block
    // starts for equality, so a position inside a block would never trigger the switch.
    const size_t switchOff = 2048, switchOn = 4096;
    const Stereo in = makeNoise (6144, 0.8, 22);
    Stereo out = in;
    runner.run (out, [&] (size_t start) {
        if (start == switchOff || start == switchOn)
        {
            // One expression serves both switches: false at 2048, true at 4096.
            p.console = start == switchOn;
            runner.engine->setParameters (p);
        }
    });

    const double step = 1.0 / (0.005 * rate);

    // Both stages keep running while the blend falls to zero over 5 ms...
    ConsoleReference running;
    // Stops one sample before the fade's end: the last index checked is 2286, with a blend of 1 -
    // 239 / 240 = 1 / 240. The dry check resumes at 2289.
    for (size_t i = 0; i < switchOff + switchSamples - 1; ++i)
    {
        // The ramp moves on the very first switched sample, which already has a blend of 239 /
        // 240.
        const double blend = i < switchOff ? 1.0 : 1.0 - (double) (i - switchOff + 1) * step;
        ASSERT_NEAR (out.left[i + latency], running.process (0, in.left[i], 36.0, 1.0, blend), 1e-12) << i;
        ASSERT_NEAR (out.right[i + latency], running.process (1, in.right[i], 36.0, 1.0, blend), 1e-12) << i;
    }

    // ...then the dry signal passes exactly (one sample of slack for the
    // ramp's rounding).
    for (size_t i = switchOff + switchSamples + 1; i < switchOn; ++i)
    {
        ASSERT_EQ (out.left[i + latency], in.left[i]) << i;
        ASSERT_EQ (out.right[i + latency], in.right[i]) << i;
    }

    // Fresh stages fading in from the switch: stale memories from before the
    // switch-off would average the first sample with one long gone.
    ConsoleReference fresh;
    for (size_t i = switchOn; i + latency < out.size(); ++i)
    {
        // Mirrors the fade-out: 1 / 240 at sample 4096, reaching 1 at 4335, after which the
        // minimum holds it there.
        const double blend = std::min (1.0, (double) (i - switchOn + 1) * step);
        ASSERT_NEAR (out.left[i + latency], fresh.process (0, in.left[i], 36.0, 1.0, blend), 1e-12) << i;
        ASSERT_NEAR (out.right[i + latency], fresh.process (1, in.right[i], 36.0, 1.0, blend), 1e-12) << i;
    }
}

namespace
{
struct TrimCase
{
    // Becomes part of the generated test name, so GoogleTest accepts only letters, digits and
    // underscores here, and each name must be unique.
    std::string name;
    double sampleRate;
    double outputDb;
    // Level of the output relative to the input once matching has settled, not relative to the
    // trimmed signal.
    double expectedNetDb;
};

void PrintTo (const TrimCase& c, std::ostream* os)
{
    *os << c.name;
}

class EngineLevelMatchTrim : public ::testing::TestWithParam<TrimCase>
{
};
} // namespace

TEST_P (EngineLevelMatchTrim, OutputTrimIsUndoneWithinTwelveDecibels)
{
    const auto& c = GetParam();
    StripParams p;
    p.levelMatch = 1;
    p.outputDb = c.outputDb;
    EngineRunner runner (c.sampleRate, 512, p);
    const size_t latency = (size_t) runner.latency();

    const auto length = (size_t) (8.0 * c.sampleRate);
    const Stereo in = makeNoise (length, 0.1, 23);
    Stereo out = in;
    runner.run (out);

    // The last second, long after the measurement and the gain settled.
    const size_t from = length - (size_t) c.sampleRate;
    // The input window is shifted back by the latency so that both RMS values cover the same noise
    // samples. Otherwise differences in the noise itself would enter the 0.01 dB tolerance.
    EXPECT_NEAR (toDb (rms (out.left, from, length) / rms (in.left, from - latency, length - latency)), c.expectedNetDb, 0.01);
    EXPECT_NEAR (toDb (rms (out.right, from, length) / rms (in.right, from - latency, length - latency)), c.expectedNetDb, 0.01);
}

// The third case exceeds the matcher's range: 12 of the 20 dB are recovered and -8 dB remain. The
// second repeats the check for a boost and at another sample rate.
INSTANTIATE_TEST_SUITE_P (Trims,
                          EngineLevelMatchTrim,
                          ::testing::Values (TrimCase { "Minus6dBUndone", 48000.0, -6.0, 0.0 },
                                             TrimCase { "Plus6dBUndoneAt96kHz", 96000.0, 6.0, 0.0 },
                                             TrimCase { "Minus20dBLeaves8dB", 48000.0, -20.0, -8.0 }),
                          [] (const auto& info) { return info.param.name; });

TEST (EngineLevelMatch, AnUntouchedSignalStaysBitExact)
{
    // The output trim stays at its default here, so the matcher has no difference to correct and
    // its gain must be exactly 1, not merely close to it.
    StripParams p;
    p.levelMatch = 1;
    EngineRunner runner (rate, 512, p);
    const size_t latency = (size_t) runner.latency();

    const Stereo in = makeNoise (96000, 0.3, 24);
    Stereo out = in;
    runner.run (out);

    // Earlier output samples precede the first delayed input and have no counterpart.
    for (size_t i = latency; i < out.size(); ++i)
    {
        ASSERT_EQ (out.left[i], in.left[i - latency]) << i;
        ASSERT_EQ (out.right[i], in.right[i - latency]) << i;
    }
}

TEST (EngineLevelMatch, SwitchedOffItGlidesBackToExactlyTheTrimmedLevel)
{
    StripParams p;
    p.levelMatch = 1;
    p.outputDb = -6.0;
    EngineRunner runner (rate, 512, p);
    const size_t latency = (size_t) runner.latency();

    // 192000 samples are exactly 375 blocks of 512, so a block starts right at the switch and the
    // callback sees it.
    const size_t switchOff = 4 * 48000;
    const Stereo in = makeNoise (switchOff + 8 * 48000, 0.3, 25);
    Stereo out = in;
    runner.run (out, [&] (size_t start) {
        if (start == switchOff)
        {
            p.levelMatch = 0;
            runner.engine->setParameters (p);
        }
    });

    // Confirms over the last second before the switch that the -6 dB trim really was being undone;
    // without this, a matcher that never acted would pass the check below.
    EXPECT_NEAR (toDb (rms (out.left, switchOff - 48000, switchOff) / rms (in.left, switchOff - 48000 - latency, switchOff - latency)), 0.0, 0.05);

    const double trim = std::pow (10.0, -6.0 / 20.0);
    // Allows six seconds for the glide and checks the remaining two. Exact equality requires the
    // matching gain to land on 1 rather than approach it forever.
    for (size_t i = switchOff + 6 * 48000; i < out.size(); ++i)
    {
        ASSERT_EQ (out.left[i], in.left[i - latency] * trim) << i;
        ASSERT_EQ (out.right[i], in.right[i - latency] * trim) << i;
    }
}
} // namespace torvel
