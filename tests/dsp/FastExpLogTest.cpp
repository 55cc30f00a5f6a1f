/*
 * Measures the fast exp and log against the long double standard functions over wide ranges, then
 * checks exact points and the ends of the domain. Each sweep passes the function, its reference
 * and an error measure to one helper, which returns the worst error found. The bound of 3.0e-16 is
 * a little above the spacing of doubles at 1, about 2.2e-16.
 */
#include "FastExpLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace torvel
{
namespace
{
// Sweeps a range geometrically or linearly and returns the largest error
// against the long double function, relative or absolute.
template <typename Fast, typename Exact, typename Error>
double largestError (double from, double to, int points, bool geometric, Fast fast, Exact exact, Error error)
{
    double largest = 0.0;
    // The fixed seed makes each sweep repeat the same points.
    std::mt19937_64 random (3);
    std::uniform_real_distribution<double> jitter (0.0, 1.0);
    for (int i = 0; i < points; ++i)
    {
        // One random point falls in each of the equal slices of the range, so there are no gaps,
        // and no regular grid that could miss an error between its points.
        const double t = (i + jitter (random)) / points;
        const double x = geometric ? std::exp (std::log (from) + (std::log (to) - std::log (from)) * t) : from + (to - from) * t;
        largest = std::max (largest, error (fast (x), exact ((long double) x)));
    }
    return largest;
}

double relative (double value, long double exact)
{
    return (double) std::abs ((value - exact) / exact);
}

// Absolute near 1, relative to the logarithm's size beyond e.
double scaled (double value, long double exact)
{
    return (double) (std::abs (value - exact) / std::max (1.0L, std::abs (exact)));
}
} // namespace

TEST (FastExpLog, ExpKeepsItsDocumentedRelativeError)
{
    const auto fast = [] (double x) { return fastExpLog::exp (x); };
    const auto exact = [] (long double x) { return std::exp (x); };

    // The decibel range of the stages, densely, then the whole domain.
    EXPECT_LT (largestError (-25.0, 5.0, 2'000'000, false, fast, exact, relative), 3.0e-16);
    EXPECT_LT (largestError (-700.0, 700.0, 2'000'000, false, fast, exact, relative), 3.0e-16);
    EXPECT_LT (largestError (-1.0e-3, 1.0e-3, 200'000, false, fast, exact, relative), 3.0e-16);
}

TEST (FastExpLog, LogKeepsItsDocumentedError)
{
    const auto fast = [] (double x) { return fastExpLog::log (x); };
    const auto exact = [] (long double x) { return std::log (x); };

    EXPECT_LT (largestError (1.0e-9, 1.0e3, 2'000'000, true, fast, exact, scaled), 3.0e-16);
    // The logarithm crosses zero at 1, where a relative error would divide by almost nothing; the
    // scaled measure is absolute here.
    EXPECT_LT (largestError (0.9, 1.1, 1'000'000, false, fast, exact, scaled), 3.0e-16);
    EXPECT_LT (largestError (std::numeric_limits<double>::min(), 1.0e300, 2'000'000, true, fast, exact, scaled), 3.0e-16);
}

TEST (FastExpLog, ExactPointsAndTheLimitsOfTheDomain)
{
    EXPECT_EQ (fastExpLog::exp (0.0), 1.0);
    EXPECT_EQ (fastExpLog::log (1.0), 0.0);
    EXPECT_TRUE (std::isnan (fastExpLog::exp (std::numeric_limits<double>::quiet_NaN())));
    // Arguments beyond 700 in size are held there, so the result stays finite above and non-zero
    // below.
    EXPECT_NEAR (fastExpLog::exp (1000.0) / std::exp (700.0), 1.0, 1.0e-15);
    EXPECT_NEAR (fastExpLog::exp (-1000.0) / std::exp (-700.0), 1.0, 1.0e-15);

    // Both lanes are worked out independently.
    const __m128d pair = fastExpLog::log (_mm_set_pd (8.0, 0.5));
    // _mm_set_pd takes the high lane first, so 0.5 is in the low lane and 8 in the high one.
    EXPECT_NEAR (_mm_cvtsd_f64 (pair), -std::log (2.0), 1.0e-16);
    EXPECT_NEAR (_mm_cvtsd_f64 (_mm_unpackhi_pd (pair, pair)), 3.0 * std::log (2.0), 1.0e-15);
}
} // namespace torvel
