#include "DynamicsMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel
{

// dbFromGain() takes the natural logarithm instead of log10 for speed: the
// two may differ by rounding only, and unity stays exactly 0 dB.
TEST (DynamicsMath, DecibelsFromTheNaturalLogarithmDifferFromLog10ByRoundingOnly)
{
    EXPECT_EQ (dbFromGain (1.0), 0.0);
    for (double gain = 1.0e-9; gain < 1.0e3; gain *= 1.0007)
        ASSERT_NEAR (dbFromGain (gain), 20.0 * std::log10 (gain), 1.0e-13) << "gain " << gain;
}
} // namespace torvel
