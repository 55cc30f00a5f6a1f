/*
 * Checks how gain reductions in decibels turn into lit LEDs, from the thresholds to the painted
 * pixels. The fixture sets the factory colours and gives one column a fixed size, on which the
 * expected positions depend. Its tests pass a gate and a compressor reading to setReadings, then
 * look at the stored values, the number of repaints or the colour at each LED's centre.
 */
#include "LedColumn.h"

#include "EditorTestHelpers.h"
#include "ThemePalette.h"
#include "ViewTestHelpers.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
TEST (LedColumn, ThresholdsAreThreeSixTenFourteenAndTwentyDecibels)
{
    EXPECT_EQ (ledThresholdsDb, (std::array<float, 5> { 3.0f, 6.0f, 10.0f, 14.0f, 20.0f }));
}

TEST (LedColumn, LedsLightAtTheirThresholds)
{
    // Reductions are negative, and an LED lights once its threshold is reached: -5.99 passes only
    // 3 dB and lights one, -6.0 lights two. A positive value lights none, and -60 stops at all
    // five.
    const struct
    {
        float reductionDb;
        int lit;
    } cases[] {
        { 0.0f, 0 },   { 1.0f, 0 },    { -2.9f, 0 },   { -3.0f, 1 },   { -5.99f, 1 }, { -6.0f, 2 },
        { -9.9f, 2 },  { -10.0f, 3 },  { -14.0f, 4 },  { -19.9f, 4 },  { -20.0f, 5 }, { -60.0f, 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LedColumn::litLedCount (c.reductionDb), c.lit) << c.reductionDb;
}

class LedColumnTest : public ::testing::Test
{
protected:
    // The expanded layout's size: columns 19.2 px wide, rows 12 px high.
    LedColumnTest()
    {
        ThemePalette::setFactoryColours();
        column.setSize (116, 40);
    }

    LedColumn column;
};

TEST_F (LedColumnTest, SmallMovementsAreNeitherStoredNorPainted)
{
    test::RepaintCounter repaints (column);

    column.setReadings (-0.2f, -0.2f); // exactly 0.2 dB is not more than 0.2 dB
    EXPECT_EQ (column.getGateReductionDb(), 0.0f);
    EXPECT_EQ (repaints.count(), 0);

    // From here each step is compared with what the steps before it left stored, so their order
    // matters.
    column.setReadings (-5.0f, 0.0f);
    EXPECT_EQ (repaints.count(), 1);

    column.setReadings (-5.15f, -0.1f); // neither moved by more than 0.2 dB
    EXPECT_FLOAT_EQ (column.getGateReductionDb(), -5.0f);
    EXPECT_FLOAT_EQ (column.getCompReductionDb(), 0.0f);
    EXPECT_EQ (repaints.count(), 1);

    // The distance is measured from the stored -5.0, not from the ignored -5.15: 0.3 dB counts,
    // where 0.15 would not. Slow drift therefore still shows in the end.
    column.setReadings (-5.3f, -0.1f); // the gate moved: both are taken
    EXPECT_FLOAT_EQ (column.getGateReductionDb(), -5.3f);
    EXPECT_FLOAT_EQ (column.getCompReductionDb(), -0.1f);
    EXPECT_EQ (repaints.count(), 2);

    column.setReadings (-5.3f, -0.35f); // the compressor moved
    EXPECT_FLOAT_EQ (column.getCompReductionDb(), -0.35f);
    EXPECT_EQ (repaints.count(), 3);
}

TEST_F (LedColumnTest, RowsLightInTheirOwnColours)
{
    // The gate, row 0, reaches 3 and 6 dB and lights two LEDs; the compressor, row 1, reaches 20
    // dB and lights all five.
    column.setReadings (-6.0f, -20.0f);
    const auto image = test::paintComponent (column);
    const auto ledColour = [&] (int row, int led) { return column.getLedCentre (row, led).toInt(); };

    EXPECT_TRUE (test::pixelNear (image, ledColour (0, 0), ThemePalette::gateColour));
    EXPECT_TRUE (test::pixelNear (image, ledColour (0, 1), ThemePalette::gateColour));
    EXPECT_TRUE (test::pixelNear (image, ledColour (0, 2), ThemePalette::placa2));
    EXPECT_TRUE (test::pixelNear (image, ledColour (0, 4), ThemePalette::placa2));
    for (int led = 0; led < 5; ++led)
        EXPECT_TRUE (test::pixelNear (image, ledColour (1, led), ThemePalette::acento)) << led;
}

TEST_F (LedColumnTest, LedsSitInFiveColumnsOverTwoRows)
{
    // The columns start 16 px from the left, and a centre lies half a column further: 25.6 for the
    // first, 102.4 for the fifth.
    EXPECT_FLOAT_EQ (column.getLedCentre (0, 0).x, 16.0f + 9.6f);
    EXPECT_FLOAT_EQ (column.getLedCentre (1, 4).x, 16.0f + 4.5f * 19.2f);
    EXPECT_FLOAT_EQ (column.getLedCentre (0, 0).y, 9.0f);
    EXPECT_FLOAT_EQ (column.getLedCentre (1, 0).y, 21.0f);

    column.setSize (4, 4); // nothing left to divide: everything at the edge, nothing negative
    EXPECT_FLOAT_EQ (column.getLedCentre (1, 4).x, 16.0f);
    EXPECT_FLOAT_EQ (column.getLedCentre (1, 4).y, 3.0f);
}
} // namespace
} // namespace torvel
