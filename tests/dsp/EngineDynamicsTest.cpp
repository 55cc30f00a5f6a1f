#include "CompressorParams.h"
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel
{
using namespace torvel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int latency48k = 107;
constexpr size_t switchSamples = 240; // 5 ms

float take (std::atomic<float>& slot)
{
    return slot.exchange (0.0f);
}

StripParams gateParams (bool on)
{
    StripParams p;
    p.gateOn = on ? 1 : 0;
    p.gateThresholdDb = -30.0;
    p.gateRangeDb = 40.0;
    return p;
}

StripParams compressorParams (bool on)
{
    StripParams p;
    p.compOn = on ? 1 : 0;
    p.compThresholdDb = -40.0;
    p.compRatio = 4.0;
    return p;
}

// Runs the signal through the engine in 48-sample blocks, handing it the
// snapshot `after` from sample switchAt on.
void runWithSwitch (EngineRunner& runner, Stereo& s, size_t switchAt, const StripParams& after)
{
    runner.run (s, [&] (size_t start) {
        if (start == switchAt)
            runner.engine->setParameters (after);
    });
}
} // namespace

TEST (EngineDynamics, MeterSlotsFourAndFiveHoldTheLowestGateAndCompressorGains)
{
    // A quiet signal under the gate's threshold: the restarted gate starts
    // closed and stays at its range.
    {
        EngineRunner runner (rate, 512, gateParams (true));
        Stereo quiet = makeConstant (4096, 0.001);
        runner.run (quiet);
        EXPECT_EQ (runner.engine->meters.gateReductionDb.load(), -40.0f);
        EXPECT_EQ (runner.engine->meters.compReductionDb.load(), 0.0f);
    }

    // Unlinked channels: the slot shows the more reduced one.
    {
        auto p = compressorParams (true);
        p.compLink = 0.0;
        EngineRunner runner (rate, 512, p);
        Stereo s (96000);
        std::fill (s.left.begin(), s.left.end(), 0.5);
        runner.run (s);

        take (runner.engine->meters.compReductionDb);
        Stereo more (512);
        std::fill (more.left.begin(), more.left.end(), 0.5);
        runner.run (more);

        CompressorSettings settings;
        settings.thresholdDb = -40.0;
        const double expected = makeCompressorParams (settings).staticGainDb (20.0 * std::log10 (std::sqrt (2.0) * 0.5));
        EXPECT_NEAR (runner.engine->meters.compReductionDb.load(), expected, 0.02);
        EXPECT_EQ (runner.engine->meters.gateReductionDb.load(), 0.0f);
    }
}

TEST (EngineDynamics, StagesThatHaveFadedOutNoLongerTouchTheirMeterSlots)
{
    auto on = gateParams (true);
    on.compOn = 1;
    on.compThresholdDb = -40.0;
    EngineRunner runner (rate, 48, on);
    auto& meters = runner.engine->meters;

    Stereo s = makeConstant (9600, 0.01);
    auto off = on;
    off.gateOn = 0;
    off.compOn = 0;
    runWithSwitch (runner, s, 4800, off);

    // The last blocks ran after both fades had ended.
    meters.gateReductionDb = -1.0f;
    meters.compReductionDb = -2.0f;
    Stereo more = makeConstant (480, 0.01);
    runner.run (more);
    EXPECT_EQ (meters.gateReductionDb.load(), -1.0f);
    EXPECT_EQ (meters.compReductionDb.load(), -2.0f);
}

TEST (EngineDynamics, GateSwitchedOnAgainStartsClosedAndOpensUnderTheCrossfade)
{
    auto p = gateParams (true);
    p.gateThresholdDb = -60.0;
    EngineRunner runner (rate, 48, p);
    auto& meters = runner.engine->meters;

    // Opened by a loud signal, then switched off long enough to fade out.
    const double level = 0.3;
    Stereo first = makeConstant (24000, level);
    runWithSwitch (runner, first, 12000, gateParams (false));
    take (meters.gateReductionDb);

    const Stereo in = makeConstant (24000, level);
    Stereo out = in;
    auto again = gateParams (true);
    again.gateThresholdDb = -60.0;
    runWithSwitch (runner, out, 0, again);

    // Restarted closed: without the restart the open gate would show 0 dB.
    EXPECT_LT (meters.gateReductionDb.load(), -35.0f);

    // Opening with 0.75 ms while the crossfade rises over 5 ms leaves only a
    // shallow dip, and the signal is untouched once both have finished.
    double deepest = 1.0;
    for (size_t i = latency48k; i < latency48k + switchSamples; ++i)
        deepest = std::min (deepest, out.left[i] / level);
    EXPECT_LT (20.0 * std::log10 (deepest), -0.3);
    EXPECT_GT (20.0 * std::log10 (deepest), -3.0);

    for (size_t i = latency48k + 1440; i < out.size(); ++i)
        ASSERT_EQ (out.left[i], level) << i;
}

TEST (EngineDynamics, CompressorSwitchedOnAgainStartsFromUnityGain)
{
    EngineRunner runner (rate, 48, compressorParams (true));

    // Deep reduction, then off long enough for the fade to end: the stage
    // stands still and would keep that reduction without a restart.
    const double level = 0.5;
    Stereo first = makeConstant (120000, level);
    runWithSwitch (runner, first, 96000, compressorParams (false));
    ASSERT_LT (first.left[96000] / level, 0.1);

    Stereo out = makeConstant (4800, level);
    runWithSwitch (runner, out, 0, compressorParams (true));

    // The end of the 5 ms fade: a stale envelope would be at about -27 dB.
    EXPECT_GT (out.left[latency48k + switchSamples] / level, 0.7);
}

namespace
{
struct FadeCase
{
    const char* name;
    StripParams on, off;
    double level;
};

void PrintTo (const FadeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EngineDynamicsFade : public ::testing::TestWithParam<FadeCase>
{
};
} // namespace

TEST_P (EngineDynamicsFade, SwitchingOffCrossfadesToTheDrySignalInFiveMilliseconds)
{
    const auto& c = GetParam();
    EngineRunner runner (rate, 48, c.on);

    Stereo s = makeConstant (120000, c.level);
    const size_t switchAt = 96000;
    runWithSwitch (runner, s, switchAt, c.off);

    const size_t out = switchAt + latency48k;
    const double processed = s.left[out - 1];
    ASSERT_LT (processed, 0.5 * c.level);

    // Halfway through the linear fade the output sits halfway; the stage
    // still runs meanwhile and moves a little.
    EXPECT_NEAR (s.left[out + switchSamples / 2 - 1], 0.5 * (processed + c.level), 0.05 * c.level);
    EXPECT_NEAR (s.left[out + switchSamples - 1], c.level, 1e-12);
    for (size_t i = out + switchSamples; i < s.size(); ++i)
        ASSERT_EQ (s.left[i], c.level) << i;
}

INSTANTIATE_TEST_SUITE_P (Stages,
                          EngineDynamicsFade,
                          ::testing::Values (FadeCase { "Gate", gateParams (true), gateParams (false), 0.005 },
                                             FadeCase { "Compressor", compressorParams (true), compressorParams (false), 0.5 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EngineDynamics, ShaperSetBackToZeroLeavesTheEngineBitTransparentAgain)
{
    StripParams shaped;
    shaped.transientAttack = 1.0;
    shaped.transientSustain = -0.5;
    EngineRunner runner (rate, 256, shaped);

    // Quiet enough that the safety limiter never acts, even on a raised onset.
    const Stereo in = makeNoise (48000, 0.03, 9);
    Stereo out = in;
    runWithSwitch (runner, out, 256 * 40, StripParams {});

    bool changed = false;
    for (size_t i = latency48k; i < 256 * 40; ++i)
        changed = changed || out.left[i] != in.left[i - latency48k];
    EXPECT_TRUE (changed);

    for (size_t i = 256 * 80; i < out.size(); ++i)
    {
        ASSERT_EQ (out.left[i], in.left[i - latency48k]) << i;
        ASSERT_EQ (out.right[i], in.right[i - latency48k]) << i;
    }
}
} // namespace torvel
