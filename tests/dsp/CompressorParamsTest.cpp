/*
 * Checks how compressor settings turn into a gain curve, its slope, the makeup gain and the timing
 * values. The curve tests build their parameters through one helper that sets threshold, ratio and
 * automatic makeup and leaves every other setting at its default. The timing test fills in the
 * settings itself. A table pins the gain at single points, while sweeps over the input level check
 * the ratio limits and the slope.
 */
#include "CompressorParams.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
CompressorParams curveFor (double thresholdDb, double ratio, bool autoMakeup = false)
{
    CompressorSettings s;
    s.thresholdDb = thresholdDb;
    s.ratio = ratio;
    s.autoMakeup = autoMakeup ? 1 : 0;
    return makeCompressorParams (s);
}

struct CurvePoint
{
    // The expected gain is negative for reduction and contains no makeup.
    double thresholdDb, ratio, inputDb, expectedGainDb;
};

class CompressorCurve : public ::testing::TestWithParam<CurvePoint>
{
};
} // namespace

TEST_P (CompressorCurve, GivesTheSoftKneeGain)
{
    const auto [thresholdDb, ratio, inputDb, expected] = GetParam();
    EXPECT_NEAR (curveFor (thresholdDb, ratio).staticGainDb (inputDb), expected, 1e-12);
}

// The knee is 20 dB wide, centred on the threshold. Above it the gain is (input - threshold)(1/R -
// 1): 12 dB over at 4:1 gives -9. Inside it, (input - threshold + 10)^2 / 40 takes the place of
// the overshoot: at -15 dB that is 225 / 40 = 5.625, times -0.75 = -4.21875.
INSTANTIATE_TEST_SUITE_P (Points,
                          CompressorCurve,
                          ::testing::Values (CurvePoint { -20.0, 4.0, -8.0, -9.0 },     // above the knee
                                             CurvePoint { -20.0, 4.0, -20.0, -1.875 },  // at the threshold: -K/8 (1 - 1/R)
                                             CurvePoint { -20.0, 4.0, -30.0, 0.0 },     // knee starts 10 dB below
                                             CurvePoint { -20.0, 4.0, -60.0, 0.0 },
                                             CurvePoint { -20.0, 4.0, -10.0, -7.5 },    // upper knee edge
                                             CurvePoint { -20.0, 4.0, -15.0, -4.21875 }, // inside the knee
                                             CurvePoint { 0.0, 1.0, 12.0, 0.0 },        // ratio 1: flat
                                             CurvePoint { -30.0, 1.0, 0.0, 0.0 },
                                             CurvePoint { -40.0, 100.0, 0.0, -39.6 }));

TEST (CompressorCurve, AutomaticMakeupRestoresSixtyPercentOfTheReductionAtMinusEightDb)
{
    // At -8 dB this curve reduces by 9 dB, and 60 % of that is 5.4.
    EXPECT_NEAR (curveFor (-20.0, 4.0, true).makeupDb, 5.4, 1e-12);
    EXPECT_EQ (curveFor (-20.0, 1.0, true).makeupDb, 0.0);
    EXPECT_EQ (curveFor (-20.0, 4.0, false).makeupDb, 0.0);
}

TEST (CompressorCurve, RatiosAboveOneHundredAreUsedAsOneHundredAndBelowOneAsOne)
{
    const auto hundred = curveFor (-30.0, 100.0);
    const auto tooHigh = curveFor (-30.0, 250.0);
    const auto belowOne = curveFor (-30.0, 0.5);
    const auto zero = curveFor (-30.0, 0.0);

    // Steps of 0.5 are exact in binary, so the sweep includes 12 dB and crosses the knee from -40
    // to -20 dB.
    for (double inputDb = -60.0; inputDb <= 12.0; inputDb += 0.5)
    {
        EXPECT_EQ (tooHigh.staticGainDb (inputDb), hundred.staticGainDb (inputDb)) << inputDb;
        // Below 1:1 the curve would boost; it stays flat instead.
        EXPECT_EQ (belowOne.staticGainDb (inputDb), 0.0) << inputDb;
        EXPECT_EQ (zero.staticGainDb (inputDb), 0.0) << inputDb;
    }
}

TEST (CompressorCurve, SlopeIsTheDerivativeOfTheGainEverywhere)
{
    // The feedback detector's level solve relies on this slope.
    for (const double ratio : { 1.5, 4.0, 100.0 })
    {
        const auto curve = curveFor (-20.0, ratio);
        for (double inputDb = -40.0; inputDb <= 10.0; inputDb += 0.25)
        {
            const double h = 1e-5;
            // At a knee edge the curvature jumps, which puts this central difference off by about
            // 1e-7, still within the tolerance of 1e-6.
            const double numeric = (curve.staticGainDb (inputDb + h) - curve.staticGainDb (inputDb - h)) / (2.0 * h);
            EXPECT_NEAR (curve.staticSlope (inputDb), numeric, 1e-6) << "ratio " << ratio << " at " << inputDb;
        }
        // -35 dB lies below the knee's start at -30, and 0 dB lies above its end at -10, where the
        // slope is constant: -0.75 at 4:1.
        EXPECT_EQ (curve.staticSlope (-35.0), 0.0);
        EXPECT_DOUBLE_EQ (curve.staticSlope (0.0), 1.0 / ratio - 1.0);
    }
}

TEST (CompressorCurve, TimingFollowsTheSwitches)
{
    CompressorSettings s;
    s.releaseMs = 700.0;
    auto p = makeCompressorParams (s);
    EXPECT_EQ (p.attackMs, 85.0);
    EXPECT_EQ (p.releaseMs, 700.0);
    EXPECT_EQ (p.slowReleaseMs, 0.0);
    EXPECT_TRUE (p.feedback);

    // The settings keep their 700 ms release, so the 150 ms expected below cannot come from the
    // knob.
    s.slowAttack = 1;
    s.autoRelease = 1;
    s.channel = 1;
    p = makeCompressorParams (s);
    EXPECT_EQ (p.attackMs, 255.0);
    EXPECT_EQ (p.releaseMs, 150.0); // the release knob is ignored under automatic release
    EXPECT_EQ (p.slowReleaseMs, 1500.0);
    EXPECT_FALSE (p.feedback);
}
} // namespace torvel
