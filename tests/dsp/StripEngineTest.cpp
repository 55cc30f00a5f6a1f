#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvel
{
using namespace torvel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int latency48k = 107;
constexpr int switchSamples = 240; // 5 ms at 48 kHz

struct RateCase
{
    double sampleRate;
    int latency;
};

class EngineLatency : public ::testing::TestWithParam<RateCase>
{
};
} // namespace

TEST_P (EngineLatency, AnImpulseComesOutUnchangedAfterTheLatencyWhateverTheSwitches)
{
    const auto [sampleRate, expected] = GetParam();

    for (const uint8_t safety : { 0, 1 })
    {
        StripParams p;
        p.safety = safety;
        EngineRunner runner (sampleRate, 512, p);
        EXPECT_EQ (runner.latency(), expected);

        Stereo s (2048);
        s.left[300] = 0.5;
        s.right[300] = -0.5;
        runner.run (s);

        for (size_t i = 0; i < s.size(); ++i)
        {
            const double want = i == 300 + (size_t) expected ? 0.5 : 0.0;
            ASSERT_EQ (s.left[i], want) << "sample " << i << " safety " << int (safety);
            ASSERT_EQ (s.right[i], -want) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates,
                          EngineLatency,
                          ::testing::Values (RateCase { 44100.0, 101 },
                                             RateCase { 48000.0, 107 },
                                             RateCase { 88200.0, 167 },
                                             RateCase { 96000.0, 179 },
                                             RateCase { 176400.0, 271 },
                                             RateCase { 192000.0, 295 }),
                          [] (const auto& info) { return std::to_string ((int) info.param.sampleRate) + "Hz"; });

TEST (StripEngine, DeltaOfAnUntouchedSignalIsSilence)
{
    StripParams p;
    p.delta = 1;
    EngineRunner runner (rate, 512, p);

    Stereo s = makeNoise (8192, 0.3, 1);
    runner.run (s);

    for (size_t i = 0; i < s.size(); ++i)
    {
        ASSERT_EQ (s.left[i], 0.0) << i;
        ASSERT_EQ (s.right[i], 0.0) << i;
    }
}

TEST (StripEngine, BypassOutputsTheRawInputDelayedByTheLatency)
{
    StripParams p;
    p.bypass = 1;
    p.inputDb = 12.0;
    p.outputDb = -6.0;
    p.polarity = 1;
    p.mono = 1;
    EngineRunner runner (rate, 256, p);

    const Stereo in = makeNoise (4096, 0.9, 2);
    Stereo out = in;
    runner.run (out);

    for (size_t i = latency48k; i < out.size(); ++i)
    {
        ASSERT_EQ (out.left[i], in.left[i - latency48k]) << i;
        ASSERT_EQ (out.right[i], in.right[i - latency48k]) << i;
    }
}

TEST (StripEngine, SwitchingBypassCrossfadesInFiveMilliseconds)
{
    StripParams p;
    p.inputDb = -6.0206; // processed path at half the dry level
    EngineRunner runner (rate, 64, p);

    Stereo s = makeConstant (9600, 0.4);
    const size_t switchAt = 4800;
    runner.run (s, [&] (size_t start) {
        if (start == switchAt)
        {
            p.bypass = 1;
            runner.engine->setParameters (p);
        }
    });

    EXPECT_NEAR (s.left[switchAt - 1], 0.2, 1e-4);
    EXPECT_GT (s.left[switchAt + 60], 0.2);
    EXPECT_LT (s.left[switchAt + 180], 0.4);
    EXPECT_NEAR (s.left[switchAt + switchSamples - 1], 0.4, 1e-12);
    EXPECT_EQ (s.left.back(), 0.4);
}

TEST (StripEngine, MonoFeedsTheLeftChannelToBothSides)
{
    StripParams p;
    p.mono = 1;
    EngineRunner runner (rate, 512, p);

    const Stereo in = makeNoise (4096, 0.3, 3);
    Stereo out = in;
    runner.run (out);

    for (size_t i = latency48k; i < out.size(); ++i)
    {
        ASSERT_EQ (out.left[i], in.left[i - latency48k]) << i;
        ASSERT_EQ (out.right[i], in.left[i - latency48k]) << i;
    }
}

TEST (StripEngine, PolaritySwitchPassesThroughZeroHalfwayThroughTheFade)
{
    EngineRunner runner (rate, 100);
    Stereo s = makeConstant (4800, 0.25);
    const size_t switchAt = 2000;
    runner.run (s, [&] (size_t start) {
        if (start == switchAt)
        {
            StripParams p;
            p.polarity = 1;
            runner.engine->setParameters (p);
        }
    });

    const size_t first = switchAt + latency48k; // first output sample after the switch
    EXPECT_EQ (s.left[first - 1], 0.25);
    EXPECT_GT (s.left[first + 110], 0.0);
    EXPECT_NEAR (s.left[first + 119], 0.0, 1e-12); // 2.5 ms after the switch
    EXPECT_LT (s.left[first + 130], 0.0);
    EXPECT_NEAR (s.left[first + switchSamples], -0.25, 1e-12);
    EXPECT_EQ (s.right.back(), -0.25);
}

TEST (StripEngine, RoutingChangeFadesOutSwitchesAtZeroAndFadesBackIn)
{
    for (const bool keyOnly : { false, true })
    {
        EngineRunner runner (rate, 64);
        Stereo s = makeConstant (4800, 0.25);
        const size_t switchAt = 1920;
        runner.run (s, [&] (size_t start) {
            if (start == switchAt)
            {
                StripParams p;
                (keyOnly ? p.scInternal : p.dynamicsBeforeEq) = 1;
                runner.engine->setParameters (p);
            }
        });

        const size_t first = switchAt + latency48k;
        EXPECT_EQ (s.left[first - 1], 0.25);
        EXPECT_NEAR (s.left[first + 119], 0.125, 1e-9); // halfway down
        EXPECT_NEAR (s.left[first + 239], 0.0, 1e-12);  // closed after 5 ms

        // Back at full level within one more fade plus one block.
        EXPECT_NEAR (s.left[first + 240 + 64 + 240], 0.25, 1e-12);
        EXPECT_EQ (s.left.back(), 0.25);

        // It never overshoots on the way.
        for (size_t i = first; i < s.size(); ++i)
            ASSERT_LE (s.left[i], 0.25) << i;
    }
}

TEST (StripEngine, FirstSnapshotAfterPrepareTakesEffectWithoutGlide)
{
    StripParams p;
    p.inputDb = -12.0;
    p.outputDb = 6.0;
    EngineRunner runner (rate, 512, p);

    Stereo s (1024);
    s.left[0] = 1.0;
    runner.run (s);
    EXPECT_NEAR (s.left[latency48k], std::pow (10.0, -6.0 / 20.0), 1e-12);
}

TEST (StripEngine, AfterAHostResetTheNextSnapshotTakesEffectWithoutGlide)
{
    EngineRunner runner (rate, 512);
    Stereo before = makeNoise (2048, 0.3, 5);
    runner.run (before);

    // Unlike a wake from sleep, a reset from the host side means the
    // stream starts over: the next snapshot applies at once.
    runner.engine->reset();
    StripParams p;
    p.outputDb = -12.0;
    runner.engine->setParameters (p);

    Stereo s (1024);
    s.left[0] = 1.0;
    runner.run (s);
    EXPECT_NEAR (s.left[latency48k], std::pow (10.0, -12.0 / 20.0), 1e-12);
}

TEST (StripEngine, LaterTrimChangesGlideWithoutAStep)
{
    EngineRunner runner (rate, 64);
    Stereo s = makeConstant (48000, 0.25);
    const size_t switchAt = 3200;
    runner.run (s, [&] (size_t start) {
        if (start == switchAt)
        {
            StripParams p;
            p.outputDb = -6.0;
            runner.engine->setParameters (p);
        }
    });

    const size_t first = switchAt + latency48k;
    double largestStep = 0.0;
    for (size_t i = first; i < first + 2000; ++i)
        largestStep = std::max (largestStep, std::abs (s.left[i] - s.left[i - 1]));
    EXPECT_LT (largestStep, 0.001);
    // 20 ms time constant: about 63 % of the way after 960 samples.
    const double target = 0.25 * std::pow (10.0, -6.0 / 20.0);
    EXPECT_NEAR ((0.25 - s.left[first + 959]) / (0.25 - target), 0.632, 0.01);
    EXPECT_EQ (s.left.back(), target);
}

TEST (StripEngine, NonFiniteInputSamplesBecomeSilence)
{
    EngineRunner runner;
    Stereo s (1024);
    s.left[10] = std::numeric_limits<double>::quiet_NaN();
    s.right[11] = std::numeric_limits<double>::infinity();
    s.left[12] = -std::numeric_limits<double>::infinity();
    s.right[20] = 0.5;
    runner.run (s);

    for (size_t i = 0; i < s.size(); ++i)
    {
        ASSERT_EQ (s.left[i], 0.0) << i;
        ASSERT_EQ (s.right[i], i == 20 + latency48k ? 0.5 : 0.0) << i;
    }
    EXPECT_EQ (runner.engine->meters.inputPeakLeft.load(), 0.0f);
}

TEST (StripEngine, SleepsAfterOneSecondOfSilenceAndWakesClean)
{
    EngineRunner runner (rate, 480);
    auto& engine = *runner.engine;

    Stereo sound = makeNoise (4800, 0.5, 4);
    runner.run (sound);

    // Just short of one second of silence: still awake.
    Stereo silence (48000 - 480);
    runner.run (silence);
    EXPECT_FALSE (engine.isAsleep());

    Stereo last (480);
    runner.run (last);
    EXPECT_TRUE (engine.isAsleep());

    Stereo more (480);
    runner.run (more);
    EXPECT_TRUE (engine.isAsleep());

    // The first non-zero sample wakes it with a cleared dry path and limiter:
    // only the new impulse comes out, exactly one latency later.
    Stereo wake (1024);
    wake.right[5] = 0.5;
    runner.run (wake);
    EXPECT_FALSE (engine.isAsleep());
    for (size_t i = 0; i < wake.size(); ++i)
    {
        ASSERT_EQ (wake.left[i], 0.0) << i;
        ASSERT_EQ (wake.right[i], i == 5 + latency48k ? 0.5 : 0.0) << i;
    }
}

TEST (StripEngine, DoesNotSleepWhileTheOutputStillRings)
{
    StripParams p;
    p.bypass = 1;
    EngineRunner runner (rate, 48000 + 64, p);

    // A block that ends with one second of silence, but whose delayed dry
    // signal still reaches the output in that block.
    Stereo s (48000 + 64);
    Stereo tail (64);
    tail.left[63] = 0.5;
    runner.run (tail);
    runner.run (s);
    EXPECT_FALSE (runner.engine->isAsleep());
}

TEST (StripEngine, OversizedBlocksAreProcessedWhole)
{
    EngineRunner runner (rate, 64);
    Stereo s (1000);
    s.left[500] = 0.5;
    runner.engine->process (s.left.data(), s.right.data(), (int) s.size());
    EXPECT_EQ (s.left[500 + latency48k], 0.5);
}

TEST (StripEngine, KeyOnlyRoutingFiltersTheCompressorsKeyNotTheSignal)
{
    // A 50 Hz tone under a 350 Hz high-pass: in the normal routing the
    // filter removes it; with the filters on the key only, the tone passes
    // and the compressor, hearing little through the filtered key, barely
    // acts.
    auto runTone = [] (bool keyOnly, double hpfHz) {
        StripParams p;
        p.hpfHz = hpfHz;
        p.compOn = 1;
        p.compThresholdDb = -30.0;
        p.compRatio = 10.0;
        p.scInternal = keyOnly ? 1 : 0;
        EngineRunner runner (rate, 512, p);

        Stereo s (48000);
        for (size_t i = 0; i < s.size(); ++i)
            s.left[i] = s.right[i] = 0.5 * std::sin (2.0 * M_PI * 50.0 * (double) i / rate);
        runner.run (s);

        double peak = 0.0;
        for (size_t i = 24000; i < s.size(); ++i)
            peak = std::max (peak, std::abs (s.left[i]));
        return std::make_pair (peak, (double) runner.engine->meters.compReductionDb.load());
    };

    const auto filtered = runTone (false, 350.0);
    const auto keyed = runTone (true, 350.0);
    const auto unfilteredKey = runTone (true, 0.0);

    EXPECT_LT (filtered.first, 0.05);
    EXPECT_GT (keyed.first, 0.4);
    EXPECT_GT (keyed.second, -3.0);
    EXPECT_LT (unfilteredKey.second, -10.0); // the same tone, heard in full, is compressed hard
}

// The dry delay copies runs of samples: blocks shorter than, equal to and
// longer than its ring (latency + 1) must all give the raw input exactly one
// latency late, including the first blocks, which read the ring's zeros.
class EngineDryDelayBlocks : public ::testing::TestWithParam<int>
{
};

TEST_P (EngineDryDelayBlocks, BypassIsTheInputOneLatencyLateForAnyBlockSize)
{
    StripParams p;
    p.bypass = 1;
    EngineRunner runner (rate, GetParam(), p);

    const Stereo in = makeNoise (3000, 0.5, 11);
    Stereo out = in;
    runner.run (out);

    for (size_t i = 0; i < out.size(); ++i)
    {
        const double expectedLeft = i < latency48k ? 0.0 : in.left[i - latency48k];
        const double expectedRight = i < latency48k ? 0.0 : in.right[i - latency48k];
        ASSERT_EQ (out.left[i], expectedLeft) << "sample " << i;
        ASSERT_EQ (out.right[i], expectedRight) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, EngineDryDelayBlocks, ::testing::Values (1, 37, 106, 107, 108, 109, 215, 216, 512, 1024));
} // namespace torvel
