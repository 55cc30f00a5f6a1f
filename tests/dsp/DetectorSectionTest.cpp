#include "DetectorSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double rate = 48000.0;

struct ResponseCase
{
    bool highPass;
    double cutoffHz, probeHz;
};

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
    const int settle = (int) (rate * 0.5), measured = (int) (rate * 0.1);
    for (int i = 0; i < settle + measured; ++i)
    {
        const double x = std::sin (2.0 * std::numbers::pi * hz * i / rate);
        const double y = highPass ? section.processHighPass (x) : section.processLowPass (x);
        if (i >= settle)
            sumOfSquares += y * y;
    }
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
