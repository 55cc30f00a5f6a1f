/*
 * Drives a strip meter with hand-made readings and checks both its numbers and its painted pixels,
 * without a window or any audio. Levels go in as linear gain, where 1.0 is 0 dB, and gain
 * reduction in decibels, zero or negative. Each update() starts from the state the last one left,
 * since bars decay and peaks are held, so the order of calls within a test is part of its expected
 * values. The pixel tests paint into an image and probe fixed columns, which hold for the
 * fixture's size of 146 by 92. Expected colours come from the static ThemePalette, which the
 * fixture sets first.
 */
#include "StripMeters.h"

#include "EditorTestHelpers.h"
#include "ThemePalette.h"
#include "ViewTestHelpers.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using test::pixelNear;

// The compact layout's size: bars 62 px high, labels 62..76, values 76..92.
class StripMetersTest : public ::testing::Test
{
protected:
    StripMetersTest()
    {
        // The palette is static and outlives a test, so a theme applied elsewhere in the same
        // process would otherwise change the painted colours.
        ThemePalette::setFactoryColours();
        meters.setSize (146, 92);
    }

    StripMeters meters;

    static MeterReading reading (float inL, float inR, float outL, float outR, float compDb)
    {
        return { inL, inR, outL, outR, compDb };
    }

    // The left input bar's column and the gain-reduction bar's column.
    static constexpr int inputBarX = 146 * 2 / 10 - 8 + 3;
    // With integer division 146 * 8 / 10 is 116, so the probe sits at x = 121; the input probe
    // above works out at 29 - 8 + 3 = 24.
    static constexpr int outputRightBarX = 146 * 8 / 10 + 2 + 3;
    static constexpr int reductionBarX = 73;
};

TEST_F (StripMetersTest, RowsAndScaleFollowTheHeight)
{
    EXPECT_FLOAT_EQ (meters.getBarHeight(), 62.0f);
    EXPECT_FLOAT_EQ (meters.dbToY (6.0f), 0.0f);
    EXPECT_FLOAT_EQ (meters.dbToY (-60.0f), 62.0f);
    // The scale spans 66 dB, from +6 at the top to -60 at the bottom, so 0 dB lies 6/66 of the way
    // down, at about 5.6 px.
    EXPECT_FLOAT_EQ (meters.dbToY (0.0f), 62.0f * 6.0f / 66.0f);
    EXPECT_FLOAT_EQ (meters.dbToY (20.0f), 0.0f);    // limited
    EXPECT_FLOAT_EQ (meters.dbToY (-100.0f), 62.0f); // limited

    meters.setSize (40, 20); // values take 16, labels 4, bars none
    EXPECT_FLOAT_EQ (meters.getBarHeight(), 0.0f);
    // Too low even for the 16 px value row: the bar height must stop at zero and not go negative.
    meters.setSize (40, 10);
    EXPECT_FLOAT_EQ (meters.getBarHeight(), 0.0f);
}

TEST_F (StripMetersTest, BarsJumpUpAndDecayOneStepPerUpdate)
{
    meters.update (reading (0.5f, 0.25f, 0.8f, 0.1f, -6.0f));
    EXPECT_FLOAT_EQ (meters.getInputLevel (0), 0.5f);
    EXPECT_FLOAT_EQ (meters.getInputLevel (1), 0.25f);
    EXPECT_FLOAT_EQ (meters.getOutputLevel (0), 0.8f);
    EXPECT_FLOAT_EQ (meters.getOutputLevel (1), 0.1f);
    EXPECT_FLOAT_EQ (meters.getCompReductionDb(), -6.0f);

    // Decay multiplies by 0.86 per update: the left input falls from 0.5 to 0.43, while the right
    // would fall to 0.215 and takes the new 0.3 instead.
    meters.update (reading (0.0f, 0.3f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ (meters.getInputLevel (0), 0.5f * 0.86f);
    EXPECT_FLOAT_EQ (meters.getInputLevel (1), 0.3f); // a higher peak wins over the decay
    EXPECT_FLOAT_EQ (meters.getOutputLevel (0), 0.8f * 0.86f);
    EXPECT_FLOAT_EQ (meters.getOutputLevel (1), 0.1f * 0.86f);
    EXPECT_FLOAT_EQ (meters.getCompReductionDb(), -6.0f * 0.86f);

    // A deeper reduction is followed at once; a shallower one decays to it.
    meters.update (reading (0.0f, 0.0f, 0.0f, 0.0f, -12.0f));
    EXPECT_FLOAT_EQ (meters.getCompReductionDb(), -12.0f);
    // One decay step from -12 gives -10.32, still deeper than the new -9, so the decayed value is
    // kept.
    meters.update (reading (0.0f, 0.0f, 0.0f, 0.0f, -9.0f));
    EXPECT_FLOAT_EQ (meters.getCompReductionDb(), -12.0f * 0.86f);
}

TEST_F (StripMetersTest, EveryUpdateRepaintsOnce)
{
    test::RepaintCounter repaints (meters);
    meters.update (reading (0.5f, 0.5f, 0.5f, 0.5f, 0.0f));
    // A silent reading still moves the bars, so it needs its repaint; and one update gives one
    // repaint, not one per bar.
    meters.update (reading (0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (repaints.count(), 2);
}

TEST_F (StripMetersTest, HoldsKeepTheHighestPeakUntilAClick)
{
    // Each hold covers both channels: the input's 0.7 comes from the right channel here, the
    // output's 0.9 from the left in the next reading.
    meters.update (reading (0.5f, 0.7f, 0.2f, 0.1f, 0.0f));
    meters.update (reading (0.6f, 0.1f, 0.9f, 0.0f, 0.0f));
    // 200 steps of 0.86 shrink the bars to practically nothing, while the holds must not have
    // moved.
    for (int i = 0; i < 200; ++i)
        meters.update (reading (0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ (meters.getInputPeakHold(), 0.7f);
    EXPECT_FLOAT_EQ (meters.getOutputPeakHold(), 0.9f);
    EXPECT_LT (meters.getInputLevel (0), 1.0e-6f);

    test::RepaintCounter repaints (meters);
    // The click lands at the far right, over the output side, yet clears the input hold as well.
    meters.mouseDown (test::mouseEventAt (meters, { 140.0f, 5.0f }));
    EXPECT_EQ (meters.getInputPeakHold(), 0.0f);
    EXPECT_EQ (meters.getOutputPeakHold(), 0.0f);
    EXPECT_EQ (repaints.count(), 1);
}

TEST_F (StripMetersTest, GainReductionBarGrowsDownAndIsFullAtTwentyDecibels)
{
    // Half of the 20 dB range fills half of 62 px, down to y = 31: the probe at 29 is filled and
    // the one at 33 is empty.
    meters.update (reading (0, 0, 0, 0, -10.0f));
    auto image = test::paintComponent (meters);
    EXPECT_TRUE (pixelNear (image, { reductionBarX, 10 }, ThemePalette::acento));
    EXPECT_TRUE (pixelNear (image, { reductionBarX, 29 }, ThemePalette::acento));
    EXPECT_TRUE (pixelNear (image, { reductionBarX, 33 }, ThemePalette::placa2));
    EXPECT_TRUE (pixelNear (image, { reductionBarX, 58 }, ThemePalette::placa2));

    meters.update (reading (0, 0, 0, 0, -20.0f));
    image = test::paintComponent (meters);
    EXPECT_TRUE (pixelNear (image, { reductionBarX, 60 }, ThemePalette::acento));

}

TEST_F (StripMetersTest, BarsAreRedAboveZeroDecibelsAndEmptyAtMinusSixty)
{
    // +6 dBFS fills the bar: red above the 0 dB line, the bar colour from
    // -6 dB down.
    meters.update (reading (2.0f, 0.001f, 0.0f, 2.0f, 0.0f));
    const auto image = test::paintComponent (meters);
    EXPECT_TRUE (pixelNear (image, { inputBarX, 2 }, ThemePalette::alertRed));
    // y = 50 is about -47 dB, well inside the part that keeps the normal bar colour.
    EXPECT_TRUE (pixelNear (image, { inputBarX, 50 }, ThemePalette::secundario));
    EXPECT_TRUE (pixelNear (image, { outputRightBarX, 2 }, ThemePalette::alertRed));

    // -60 dBFS leaves the right input bar empty.
    EXPECT_TRUE (pixelNear (image, { inputBarX + 10, 55 }, ThemePalette::placa2));
    EXPECT_TRUE (pixelNear (image, { inputBarX + 10, 61 }, ThemePalette::placa2));
}

TEST_F (StripMetersTest, HoldAboveZeroDecibelsPrintsInRed)
{
    const juce::Rectangle<int> inputValue (0, 76, 58, 16);
    const auto redPixels = [&] (float hold) {
        // A new meter for each value, as a hold carried over would colour the next result.
        StripMeters fresh;
        fresh.setSize (146, 92);
        fresh.update (reading (hold, 0.0f, 0.0f, 0.0f, 0.0f));
        return test::countPixelsNear (test::paintComponent (fresh), inputValue, ThemePalette::alertRed, 40);
    };
    // Exactly 0 dB is not above it and must stay uncoloured; 1.01 is just under +0.1 dB and must
    // already be red.
    EXPECT_EQ (redPixels (1.0f), 0);
    EXPECT_GT (redPixels (1.01f), 0);
}
} // namespace
} // namespace torvel
