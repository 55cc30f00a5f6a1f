/*
 * Compares the fixed-length dot products, one kernel or four at a time, with a plain reference run
 * on the same inputs. Finite results are compared as bit patterns, so a kernel that adds its
 * products in another order fails even when the sum is off by one last bit. Inputs come from
 * seeded generators, which makes each failure repeatable.
 */
#include "FloatDot.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace torvel
{
namespace
{
// Values over many magnitudes and both signs, so a different summation
// order would show up in the last bits.
template <size_t n>
std::array<float, n> randomValues (uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> mantissa (-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent (-20, 20);
    std::array<float, n> values {};
    for (auto& v : values)
        v = std::ldexp (mantissa (rng), exponent (rng));
    return values;
}

TEST (FloatDot, FixedLengthsGiveTheReferenceBitForBit)
{
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        // The offset keeps the two seed ranges apart (1 to 200 and 1001 to 1200), so a and b never
        // come from the same sequence.
        const auto a = randomValues<64> (seed), b = randomValues<64> (seed + 1000);
        EXPECT_EQ (std::bit_cast<uint32_t> (floatDot::dot<64> (a.data(), b.data())),
                   std::bit_cast<uint32_t> (floatDot::reference (a.data(), b.data(), 64)));
        EXPECT_EQ (std::bit_cast<uint32_t> (floatDot::dot<16> (a.data(), b.data())),
                   std::bit_cast<uint32_t> (floatDot::reference (a.data(), b.data(), 16)));
    }
}

TEST (FloatDot, FourKernelsAtOnceGiveTheReferenceOfEachBitForBit)
{
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        const auto kernels = randomValues<64> (seed);
        const auto values = randomValues<16> (seed + 1000);
        float out[4];
        // The four kernels lie end to end: kernel k starts at 16 * k, so 64 values hold them all.
        floatDot::dotFour<16> (kernels.data(), values.data(), out);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (std::bit_cast<uint32_t> (out[k]), std::bit_cast<uint32_t> (floatDot::reference (kernels.data() + 16 * k, values.data(), 16)))
                << "kernel " << k;
    }
}

TEST (FloatDot, NonFiniteValuesPropagateAsInTheReference)
{
    auto a = randomValues<16> (3), b = randomValues<16> (4);
    a[5] = std::numeric_limits<float>::infinity();
    b[5] = 0.0f; // inf * 0: NaN
    // A NaN's sign and payload may differ between two routes to it, so only its presence is
    // checked, not its bits.
    EXPECT_TRUE (std::isnan (floatDot::dot<16> (a.data(), b.data())));
    EXPECT_TRUE (std::isnan (floatDot::reference (a.data(), b.data(), 16)));
}
} // namespace
} // namespace torvel
