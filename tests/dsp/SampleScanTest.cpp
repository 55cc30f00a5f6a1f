/*
 * Places one unusual sample in an otherwise zero stereo block and checks three scans against it:
 * silence over both channels, finiteness of one channel, and the in-place repair of non-finite
 * samples. Each parameter carries the sample together with the answers expected for it, and the
 * nested loops move it through the lengths, positions and channels. Zero-length blocks have a test
 * of their own.
 */
#include "SampleScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace torvel
{
namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double: a silence check with a tolerance, or one that flushed denormals,
// would take it for zero.
constexpr double tiny = std::numeric_limits<double>::denorm_min();

// Every block length from 0 to 9 and every position in it, so the vector
// body, its pairs and the scalar tail each see the odd sample.
struct OddSample
{
    double value;
    bool silent, finite;
};

class SampleScanOddOne : public ::testing::TestWithParam<OddSample> {};

TEST_P (SampleScanOddOne, IsFoundAtEveryPositionAndLengthInEitherChannel)
{
    const auto odd = GetParam();
    for (int length = 1; length <= 9; ++length)
        for (int position = 0; position < length; ++position)
            for (int channel = 0; channel < 2; ++channel)
            {
                // The right channel rests at negative zero, so silence has to hold for zeros of
                // either sign.
                std::vector<double> left (length, 0.0), right (length, -0.0);
                auto& target = channel == 0 ? left : right;
                target[(size_t) position] = odd.value;

                EXPECT_EQ (sampleScan::isSilent (left.data(), right.data(), length), odd.silent)
                    << "length " << length << " position " << position << " channel " << channel;
                EXPECT_EQ (sampleScan::allFinite (target.data(), length), odd.finite)
                    << "length " << length << " position " << position;

                // The repair writes in place, so it works on a copy and target keeps the values to
                // compare with.
                auto repaired = target;
                EXPECT_EQ (sampleScan::zeroNonFinite (repaired.data(), length), ! odd.finite);
                for (int i = 0; i < length; ++i)
                {
                    const double expected = i == position && ! odd.finite ? 0.0 : target[(size_t) i];
                    // -0.0 == 0.0 holds, so only the sign bit shows that untouched negative zeros
                    // survive and that -inf becomes +0.0.
                    EXPECT_EQ (std::signbit (repaired[(size_t) i]), std::signbit (expected));
                    if (! std::isnan (expected))
                    {
                        EXPECT_EQ (repaired[(size_t) i], expected);
                    }
                }
            }
}

// 1.0e300 is finite, but its square overflows to infinity, which would mislead a finiteness check
// that multiplied samples.
INSTANTIATE_TEST_SUITE_P (Values,
                          SampleScanOddOne,
                          ::testing::Values (OddSample { -0.0, true, true },
                                             OddSample { tiny, false, true },
                                             OddSample { -tiny, false, true },
                                             OddSample { 1.0e300, false, true },
                                             OddSample { inf, false, false },
                                             OddSample { -inf, false, false },
                                             OddSample { nan, false, false },
                                             OddSample { -nan, false, false }));

TEST (SampleScan, EmptyBlockIsSilentAndFinite)
{
    // With length 0 there is nothing to read, so null pointers have to be acceptable.
    EXPECT_TRUE (sampleScan::isSilent (nullptr, nullptr, 0));
    EXPECT_TRUE (sampleScan::allFinite (nullptr, 0));
}
} // namespace
} // namespace torvel
