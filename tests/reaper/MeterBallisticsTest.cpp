#include "StripTestHelpers.h"

#include "MeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvel::test
{
namespace
{
class MeterBallisticsTest : public ::testing::Test
{
protected:
    // One engine block's worth of figures, then an update that resets.
    void block (float peak, float gateDb = 0.0f, float compDb = 0.0f)
    {
        for (auto* slot : { &slots.inputPeakLeft, &slots.inputPeakRight, &slots.outputPeakLeft, &slots.outputPeakRight })
            slot->store (peak);

        slots.gateReductionDb.store (gateDb);
        slots.compReductionDb.store (compDb);
        slots.blockCount.fetch_add (1);
    }

    int updateAfter (double ms, bool resetSlots = true)
    {
        clock.advance (ms);
        return meters.update (slots, resetSlots);
    }

    ScopedStripClock clock;
    EngineMeters slots;
    MeterBallistics meters;
};

// The hash of what the meters show, worked out by hand from its rule: each
// level to whole dB (halves to even, below -60 as -60) as q0..q3, then
// h = ((q0·31 + q1)·31 + q2)·31 + q3 in wrapping 32-bit arithmetic; then ten
// LED bits, gate first, each LED lit when the reduction reaches 3, 6, 10,
// 14 and 20 dB: h = h·2 + bit, ten times, that is h·1024 + the bits read as
// a binary number. Results below as the signed int the meters return.
TEST_F (MeterBallisticsTest, HashFollowsLevelsAndLeds)
{
    struct Case
    {
        std::array<float, 4> levels;
        float gate, comp;
        int hash;
    };

    const Case cases[] {
        // q = -60 each: -60·(31³ + 31² + 31 + 1) = -60·30784 = -1847040;
        // no LED lit: -1847040·1024 = -1891368960.
        { { -100.0f, -100.0f, -100.0f, -100.0f }, 0.0f, 0.0f, -1891368960 },
        // Halves to even: q = 0, 0, -2, -2; ((0·31 + 0)·31 - 2)·31 - 2 = -64;
        // -64·1024 = -65536.
        { { 0.0f, -0.5f, -1.5f, -2.5f }, 0.0f, 0.0f, -65536 },
        // q = -60, -60, 6, 12: (-1920·31 + 6)·31 + 12 = -59514·31 + 12 = -1844922.
        // Gate 3 dB lights its first LED, 2.99 dB lights none: bits
        // 10000 00000 = 512. -1844922·1024 + 512 = -1889200128 + 512.
        { { -60.4f, -61.0f, 6.0f, 12.0f }, -3.0f, -2.99f, -1889199616 },
        // q = -12, -12, -3, -3: (-384·31 - 3)·31 - 3 = -11907·31 - 3 = -369120.
        // Gate 20 dB: 11111; compressor 14 dB: 11110; bits 1022.
        // -369120·1024 + 1022 = -377978880 + 1022.
        { { -12.0f, -12.0f, -3.0f, -3.0f }, -20.0f, -14.0f, -377977858 },
        // Past the int range: ((120·31 + 300)·31 + 500)·31 + 770 = 125120·31 + 770
        // = 3879490. Gate 100 dB: 11111; compressor 6 dB: 11000; bits 1016.
        // 3879490·1024 + 1016 = 3972598776, which wraps to
        // 3972598776 - 2³² = -322368520.
        { { 120.0f, 300.0f, 500.0f, 770.0f }, -100.0f, -6.0f, -322368520 },
    };

    for (const auto& c : cases)
    {
        meters.levelDb = c.levels;
        meters.gateReductionDb = c.gate;
        meters.compReductionDb = c.comp;
        EXPECT_EQ (meters.computeHash(), c.hash) << c.levels[0] << " " << c.gate << " " << c.comp;
    }
}

TEST_F (MeterBallisticsTest, NonFiniteAndHugePeaksGiveFiniteLevels)
{
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto peak : { inf, std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN() })
    {
        MeterBallistics fresh;
        block (peak);
        clock.advance (20.0);
        fresh.update (slots, true);

        for (const auto level : fresh.levelDb)
            EXPECT_TRUE (std::isfinite (level)) << peak;
    }

    // An infinite level set from outside still hashes as the biggest level
    // there is, 1000 dB; minus infinity and NaN as the floor, -60:
    // ((1000·31 - 60)·31 - 60)·31 + 0 = (959140 - 60)·31 = 29731480, no LED
    // lit: 29731480·1024 = 30445035520, wrapped: 30445035520 - 7·2³² = 380264448.
    meters.levelDb = { inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.0f };
    meters.gateReductionDb = 0.0f;
    meters.compReductionDb = 0.0f;
    EXPECT_EQ (meters.computeHash(), 380264448);
}

TEST_F (MeterBallisticsTest, LevelsFallThirtyDbPerSecondWithTheStepCappedAtOneSecond)
{
    block (1.0f);
    updateAfter (20.0);
    EXPECT_FLOAT_EQ (meters.levelDb[0], 0.0f); // the first update has no step to fall over

    updateAfter (100.0);
    EXPECT_NEAR (meters.levelDb[0], -3.0f, 1.0e-4f);

    updateAfter (5000.0); // a long pause counts as one second
    EXPECT_NEAR (meters.levelDb[2], -33.0f, 1.0e-4f);

    for (int i = 0; i < 5; ++i)
        updateAfter (1000.0);
    EXPECT_EQ (meters.levelDb[3], MeterBallistics::floorDb);

    block (0.5f); // a louder block jumps up at once
    updateAfter (20.0);
    EXPECT_NEAR (meters.levelDb[1], 20.0f * std::log10 (0.5f), 1.0e-4f);
}

TEST_F (MeterBallisticsTest, UpdatesAtMostEveryFifteenMilliseconds)
{
    block (1.0f);
    const auto first = updateAfter (20.0);

    block (0.001f, -20.0f);
    EXPECT_EQ (updateAfter (10.0), first);
    EXPECT_EQ (meters.lastBlockCount, 1); // the second block was not looked at
    EXPECT_FLOAT_EQ (slots.gateReductionDb.load(), -20.0f);

    EXPECT_NE (updateAfter (5.0), first);
    EXPECT_FLOAT_EQ (meters.gateReductionDb, -20.0f);
}

TEST_F (MeterBallisticsTest, ReductionLedsGoDarkTwoHundredMillisecondsAfterTheLastBlock)
{
    block (0.5f, -7.0f, -25.0f);
    updateAfter (20.0);

    EXPECT_TRUE (meters.isLedLit (meters.gateReductionDb, 1));
    EXPECT_FALSE (meters.isLedLit (meters.gateReductionDb, 2));
    EXPECT_TRUE (meters.isLedLit (meters.compReductionDb, 4));

    updateAfter (190.0);
    EXPECT_FLOAT_EQ (meters.compReductionDb, -25.0f);

    updateAfter (20.0);
    EXPECT_EQ (meters.gateReductionDb, 0.0f);
    EXPECT_EQ (meters.compReductionDb, 0.0f);
}

TEST_F (MeterBallisticsTest, ResetsSlotsOnlyWhenAskedAndNeverTheLimiters)
{
    block (0.7f, -4.0f, -5.0f);
    slots.limiterReductionDb.store (-2.0f);

    updateAfter (20.0, false); // the plug-in's editor is open: read only
    EXPECT_FLOAT_EQ (slots.inputPeakLeft.load(), 0.7f);
    EXPECT_FLOAT_EQ (slots.compReductionDb.load(), -5.0f);
    EXPECT_FLOAT_EQ (meters.compReductionDb, -5.0f);

    block (0.7f, -4.0f, -5.0f);
    updateAfter (20.0, true);

    for (auto* slot : { &slots.inputPeakLeft, &slots.inputPeakRight, &slots.outputPeakLeft, &slots.outputPeakRight,
                        &slots.gateReductionDb, &slots.compReductionDb })
        EXPECT_EQ (slot->load(), 0.0f);

    EXPECT_FLOAT_EQ (slots.limiterReductionDb.load(), -2.0f);
}

TEST_F (MeterBallisticsTest, ProcessorWithoutEditorHasItsSlotsReset)
{
    TorvelAudioProcessor processor;
    processor.engine.meters.inputPeakLeft.store (0.25f);
    processor.engine.meters.blockCount.store (3);

    clock.advance (20.0);
    meters.update (processor);

    EXPECT_EQ (processor.engine.meters.inputPeakLeft.load(), 0.0f);
    EXPECT_NEAR (meters.levelDb[0], 20.0f * std::log10 (0.25f), 1.0e-4f);
}
} // namespace
} // namespace torvel::test
