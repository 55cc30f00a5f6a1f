/*
 * Runs a crossfade between a dry block and a stage that processes it, and compares the result with
 * the blend worked out by hand. A block is rewritten in place, so each test builds a second,
 * identical one as the dry reference. The ramp is passed by reference and its end value is checked
 * along with the samples, the number of stage restarts and, in two tests, the returned lowest gain
 * in dB. The cases are a ramp settled at 1, one that moves, and one resting at 0.
 */
#include "StageCrossfade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvel
{
namespace
{
// A stand-in stage whose gain sweeps from unity down to -160 dB, so its
// output ranges from the dry sample's own size to far below it: where the
// two differ widely the blend rounds in the last place of the dry sample.
struct SweepingStage
{
    int restarts = 0;

    static double gainAt (int i) { return std::pow (10.0, -8.0 * i / 511.0); }

    // The right channel is also inverted, so mixing up the channels would show. The returned dB
    // value matches the gain: 0 at sample 0, -160 at sample 511, where the gain is 1e-8.
    double process (double& left, double& right, int i) const
    {
        left *= gainAt (i);
        right *= -gainAt (i);
        return -160.0 * i / 511.0;
    }
};

struct Block
{
    std::vector<double> left, right;

    // The content depends on the index alone, so any two new blocks are equal.
    Block() : left (512), right (512)
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = std::sin (0.37 * (double) i);
            right[i] = std::cos (0.11 * (double) i) * 0.999;
        }
    }
};

// At 0.01 per sample a full ramp takes about 100 samples, so it ends well inside the 512-sample
// block.
double runOver (Block& block, double& ramp, double target, SweepingStage& stage)
{
    return runCrossfaded (
        ramp, target, 0.01, block.left.data(), block.right.data(), (int) block.left.size(),
        [&stage] { ++stage.restarts; },
        [&stage] (double& l, double& r, int i) { return stage.process (l, r, i); });
}

TEST (StageCrossfadeTest, SettledOnGivesTheStageOutputWithinTheBlendsRoundingOfTheBlendedForm)
{
    Block block;
    const Block dry;
    SweepingStage stage;
    double ramp = 1.0;

    const double lowestDb = runOver (block, ramp, 1.0, stage);

    EXPECT_EQ (ramp, 1.0);
    EXPECT_EQ (stage.restarts, 0);
    EXPECT_DOUBLE_EQ (lowestDb, -160.0);
    for (int i = 0; i < (int) dry.left.size(); ++i)
    {
        double l = dry.left[(size_t) i], r = dry.right[(size_t) i];
        stage.process (l, r, i);
        // Exact equality: with the ramp settled at 1 the output has to be the stage's own, not the
        // blend.
        EXPECT_EQ (block.left[(size_t) i], l);
        EXPECT_EQ (block.right[(size_t) i], r);

        // Near the end l is about 1e-8 of the dry sample, so l - dry loses its low digits and
        // adding dry back does not restore them. The error is around 1e-16, hence the 1e-15 bound.
        const double blendedLeft = dry.left[(size_t) i] + (l - dry.left[(size_t) i]) * 1.0;
        const double blendedRight = dry.right[(size_t) i] + (r - dry.right[(size_t) i]) * 1.0;
        EXPECT_NEAR (block.left[(size_t) i], blendedLeft, 1.0e-15);
        EXPECT_NEAR (block.right[(size_t) i], blendedRight, 1.0e-15);
    }
}

TEST (StageCrossfadeTest, RampsBlendSampleBySampleAndRestartAsTheyRiseFromOff)
{
    struct Case
    {
        double ramp, target;
        int restarts;
        double endRamp;
    };
    // Only the rise from exactly 0 restarts the stage; from 0.5 it is already running, and a fade
    // to 0 needs no fresh start.
    for (const Case c : { Case { 0.0, 1.0, 1, 1.0 }, Case { 1.0, 0.0, 0, 0.0 }, Case { 0.5, 1.0, 0, 1.0 } })
    {
        Block block;
        const Block dry;
        SweepingStage stage;
        double ramp = c.ramp;

        runOver (block, ramp, c.target, stage);

        EXPECT_EQ (stage.restarts, c.restarts);
        EXPECT_EQ (ramp, c.endRamp);

        double expectedRamp = c.ramp;
        for (int i = 0; i < (int) dry.left.size(); ++i)
        {
            // The ramp steps before the sample is blended, so the first sample already uses the
            // moved value.
            stepRamp (expectedRamp, c.target, 0.01);
            double l = dry.left[(size_t) i], r = dry.right[(size_t) i];
            stage.process (l, r, i);
            // This exact match also covers the samples after the ramp arrives, so a block that
            // began mid-ramp keeps the blended form to its end.
            EXPECT_EQ (block.left[(size_t) i], dry.left[(size_t) i] + (l - dry.left[(size_t) i]) * expectedRamp);
            EXPECT_EQ (block.right[(size_t) i], dry.right[(size_t) i] + (r - dry.right[(size_t) i]) * expectedRamp);
        }
    }
}

TEST (StageCrossfadeTest, OffAndFadedOutLeavesTheBlockAndTheStageAlone)
{
    Block block;
    const Block dry;
    SweepingStage stage;
    double ramp = 0.0;

    // The 0.0 result means no reduction; a processed block would have reported down to -160.
    EXPECT_EQ (runOver (block, ramp, 0.0, stage), 0.0);
    EXPECT_EQ (block.left, dry.left);
    EXPECT_EQ (block.right, dry.right);
    EXPECT_EQ (stage.restarts, 0);
}
} // namespace
} // namespace torvel
