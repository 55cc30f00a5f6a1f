/*
 * Checks the detector filters in two ways. The first measures the steady gain of one section with
 * a sine and compares it in decibels with the second-order Butterworth formula. The second feeds
 * one signal to plain sections chained per channel, to a per-sample stereo detector and to one run
 * in blocks, and demands identical doubles. Filters carry state from sample to sample, so each
 * object is fed in order from a fresh start.
 */
#include "DetectorSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <algorithm>
#include <vector>

namespace torvel
{
namespace
{
constexpr double rate = 48000.0;

struct ResponseCase
{
    bool highPass;
    double cutoffHz, probeHz;
};

// GoogleTest finds this by argument-dependent lookup and prints the case in words when a test
// fails.
void PrintTo (const ResponseCase& c, std::ostream* os)
{
    *os << (c.highPass ? "high-pass " : "low-pass ") << c.cutoffHz << " Hz at " << c.probeHz << " Hz";
}

class DetectorSectionResponse : public ::testing::TestWithParam<ResponseCase>
{
};

// Steady-state amplitude of a unit sine after the section, from its RMS over
// a whole number of periods of every probe frequency used here.
double measuredGain (DetectorSection& section, bool highPass, double hz)
{
    double sumOfSquares = 0.0;
    // At 48 kHz this skips 24000 samples of start-up ringing, then measures 4800. Those 0.1 s hold
    // 10 periods of 100 Hz or 25 of 250 Hz, so a new probe frequency must be a multiple of 10 Hz.
    const int settle = (int) (rate * 0.5), measured = (int) (rate * 0.1);
    for (int i = 0; i < settle + measured; ++i)
    {
        const double x = std::sin (2.0 * std::numbers::pi * hz * i / rate);
        const double y = highPass ? section.processHighPass (x) : section.processLowPass (x);
        if (i >= settle)
            sumOfSquares += y * y;
    }
    // A sine of amplitude A has a mean square of A * A / 2, hence the factor 2.
    return std::sqrt (2.0 * sumOfSquares / measured);
}
} // namespace

TEST_P (DetectorSectionResponse, IsASecondOrderButterworth)
{
    const auto [highPass, cutoffHz, probeHz] = GetParam();
    DetectorSection section;
    section.setFrequency (cutoffHz, rate);

    // The trapezoidal filter is the analog one at pre-warped frequencies.
    const double w = std::tan (std::numbers::pi * probeHz / rate) / std::tan (std::numbers::pi * cutoffHz / rate);
    // At the cutoff w is 1 and both types give 1 / sqrt (2), about -3.01 dB. The high-pass at 1000
    // Hz probed at 250 Hz has w near 0.25, so about -24.1 dB.
    const double expected = (highPass ? w * w : 1.0) / std::sqrt (1.0 + std::pow (w, 4.0));

    EXPECT_NEAR (20.0 * std::log10 (measuredGain (section, highPass, probeHz)), 20.0 * std::log10 (expected), 0.01);
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          DetectorSectionResponse,
                          ::testing::Values (ResponseCase { true, 1000.0, 1000.0 },
                                             ResponseCase { true, 1000.0, 250.0 },
                                             ResponseCase { true, 1000.0, 8000.0 },
                                             ResponseCase { false, 1000.0, 1000.0 },
                                             ResponseCase { false, 1000.0, 4000.0 },
                                             ResponseCase { false, 20000.0, 100.0 },
                                             ResponseCase { false, 23520.0, 15000.0 }));

// The shaper's stereo detector must give exactly what two cascades of
// DetectorSections give, one per channel, sample by sample and in blocks.
TEST (StereoBandLimit, EqualsTwoCascadesOfSectionsBitForBit)
{
    struct Frequencies
    {
        double highPassHz, lowPassHz;
    };

    for (const auto f : { Frequencies { 20.0, 20000.0 }, Frequencies { 150.0, 3000.0 }, Frequencies { 5.0, 23520.0 } })
    {
        // Indexed by channel, then stage: 0 and 1 are high-pass, 2 and 3 low-pass. Declared inside
        // the loop so that no filter memory leaks from one frequency pair into the next.
        DetectorSection sections[2][4];
        for (auto& channel : sections)
        {
            channel[0].setFrequency (f.highPassHz, rate);
            channel[1].setFrequency (f.highPassHz, rate);
            channel[2].setFrequency (f.lowPassHz, rate);
            channel[3].setFrequency (f.lowPassHz, rate);
        }
        StereoBandLimit stereo, stereoInBlocks;
        stereo.setFrequencies (f.highPassHz, f.lowPassHz, rate);
        stereoInBlocks.setFrequencies (f.highPassHz, f.lowPassHz, rate);

        std::vector<double> left (2000), right (2000), expected (2000);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = std::sin (0.05 * (double) i) + 0.3 * std::sin (2.7 * (double) i);
            // The channels differ on purpose, so mixing them up or dropping one from the maximum
            // changes the result.
            right[i] = (i % 500 == 0 ? 1.0 : 0.0) - 0.2 * std::cos (0.9 * (double) i);

            double l = left[i], r = right[i];
            for (int k = 0; k < 2; ++k)
            {
                l = sections[0][k].processHighPass (l);
                r = sections[1][k].processHighPass (r);
            }
            for (int k = 2; k < 4; ++k)
            {
                l = sections[0][k].processLowPass (l);
                r = sections[1][k].processLowPass (r);
            }
            expected[i] = std::max (std::abs (l), std::abs (r));
            ASSERT_EQ (stereo.level (left[i], right[i]), expected[i]) << "sample " << i;
        }

        size_t i = 0;
        // 333 does not divide 2000: six full blocks cover 1998 samples and a last one holds 2,
        // which tests state carried across uneven blocks.
        for (size_t start = 0; start < left.size(); start += 333)
        {
            const int n = (int) std::min<size_t> (333, left.size() - start);
            stereoInBlocks.levels (left.data() + start, right.data() + start, n, [&] (double level) {
                ASSERT_EQ (level, expected[i]) << "sample " << i;
                ++i;
            });
        }
        // Catches a block call that reports too few levels, which the comparisons inside the
        // callback cannot notice.
        EXPECT_EQ (i, left.size());
    }
}
} // namespace torvel
