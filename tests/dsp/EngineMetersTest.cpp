/*
 * Runs short blocks through a real engine and checks the values it leaves in its atomic meter
 * slots. Peaks climb and limiter reduction sinks across calls, so a slot holds the extreme since
 * it was last cleared, and the order of blocks within a test matters. Every test builds its own
 * EngineRunner, so nothing held in a slot carries over to the next test.
 */
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

namespace torvel
{
using namespace torvel::test;

namespace
{
// Reads and clears in one atomic step; with a separate load and store, a peak written between the
// two would be lost.
float take (std::atomic<float>& slot)
{
    return slot.exchange (0.0f);
}

void processBlockOf (StripEngine& engine, double value, int length = 256)
{
    Stereo s = makeConstant ((size_t) length, value);
    engine.process (s.left.data(), s.right.data(), length);
}
} // namespace

TEST (EngineMeters, PeaksOnlyGrowUntilAReaderClearsThem)
{
    EngineRunner runner;
    auto& engine = *runner.engine;
    auto& meters = engine.meters;

    processBlockOf (engine, 0.5);
    processBlockOf (engine, 0.2);
    EXPECT_FLOAT_EQ (meters.inputPeakLeft.load(), 0.5f);
    EXPECT_FLOAT_EQ (meters.inputPeakRight.load(), 0.5f);

    EXPECT_FLOAT_EQ (take (meters.inputPeakLeft), 0.5f);
    processBlockOf (engine, 0.2);
    EXPECT_FLOAT_EQ (meters.inputPeakLeft.load(), 0.2f);
}

TEST (EngineMeters, InputPeaksShowTheRawInputBeforeTheTrim)
{
    StripParams p;
    // At -24 dB the left peak of 2.0 would read about 0.126 if it were taken after the trim.
    p.inputDb = -24.0;
    EngineRunner runner (48000.0, 512, p);

    Stereo s (512);
    s.left[10] = 2.0;
    s.right[20] = -1.5;
    runner.run (s);

    EXPECT_FLOAT_EQ (runner.engine->meters.inputPeakLeft.load(), 2.0f);
    EXPECT_FLOAT_EQ (runner.engine->meters.inputPeakRight.load(), 1.5f);
}

TEST (EngineMeters, ReductionsOnlyFallAndStayUntouchedByStagesThatAreOff)
{
    EngineRunner runner;
    auto& meters = runner.engine->meters;
    // Values other than zero, so that a stage that is off but still writes 0 dB would show.
    meters.gateReductionDb = -3.0f;
    meters.compReductionDb = -5.0f;

    // A peak above full scale makes the limiter reduce.
    Stereo loud (1024);
    loud.left[100] = 2.0;
    runner.run (loud);
    const float limited = meters.limiterReductionDb.load();
    // Bringing 2.0 down to 1.0 is a gain of 0.5, and 20 * log10 (0.5) is -6.02 dB.
    EXPECT_NEAR (limited, -6.02f, 0.01f);

    // Quieter blocks never raise a reduction the reader has not taken.
    Stereo quiet = makeConstant (2048, 0.1);
    runner.run (quiet);
    EXPECT_EQ (meters.limiterReductionDb.load(), limited);

    // Gate and compressor are off: their slots keep what they held.
    EXPECT_EQ (meters.gateReductionDb.load(), -3.0f);
    EXPECT_EQ (meters.compReductionDb.load(), -5.0f);
}

TEST (EngineMeters, BlockCountMovesOnEveryCallIncludingEmptyAndAsleepBlocks)
{
    EngineRunner runner;
    auto& engine = *runner.engine;
    auto& meters = engine.meters;

    const int before = meters.blockCount.load();
    processBlockOf (engine, 0.3);
    engine.process (nullptr, nullptr, 0);
    EXPECT_EQ (meters.blockCount.load(), before + 2);

    // A reader that cleared the slots and sees no new block has no new data.
    take (meters.inputPeakLeft);
    EXPECT_EQ (meters.inputPeakLeft.load(), 0.0f);

    Stereo silence (48000 + 1024);
    runner.run (silence);
    ASSERT_TRUE (engine.isAsleep());

    const int asleepBefore = meters.blockCount.load();
    // A marker set once the engine sleeps: the silent block must move the count yet leave this
    // peak alone.
    meters.outputPeakLeft = 0.25f;
    processBlockOf (engine, 0.0);
    EXPECT_EQ (meters.blockCount.load(), asleepBefore + 1);
    EXPECT_EQ (meters.outputPeakLeft.load(), 0.25f);
}

TEST (EngineMeters, BlockCountWraps)
{
    EngineRunner runner;
    // One block past the maximum lands on the minimum, so a reader must compare counts for a
    // difference, not for a larger value.
    runner.engine->meters.blockCount = std::numeric_limits<int32_t>::max();
    processBlockOf (*runner.engine, 0.1);
    EXPECT_EQ (runner.engine->meters.blockCount.load(), std::numeric_limits<int32_t>::min());
}
} // namespace torvel
