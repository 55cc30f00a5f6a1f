#include "ConsoleStage.h"

#include "DynamicsMath.h"

#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
// ln(cosh(u)) - u^2 / 2 near zero, where the series of ln(cosh(u)) is
// taken: u^2/2 - u^4/12 + u^6/45 - 17 u^8/2520 + 31 u^10/14175
// - 691 u^12/467775 - ..., with the u^2 / 2 left out. Carried to u^12 so
// that at the switch to the logarithm both forms agree to double precision:
// the residual divides differences of F by steps as small as 1e-6, and a
// jump of 1e-10 between the two forms would come out as a spike of up to a
// few percent. One definition for a double and for a pair of them, so both
// round alike.
template <typename Value>
Value seriesTail (Value u) noexcept
{
    const Value u2 = u * u;
    const Value u4 = u2 * u2;
    return u4 * (-1.0 / 12.0 + u2 * (1.0 / 45.0 + u2 * (-17.0 / 2520.0 + u2 * (31.0 / 14175.0 + u2 * (-691.0 / 467775.0)))));
}

// ln(cosh(u)) = u + ln(1 + e^(-2u)) - ln 2, which cannot overflow; the
// part that needs the library.
double logCoshOffset (double u) noexcept
{
    return std::log1p (std::exp (-2.0 * u));
}
} // namespace

double ConsoleStage::residualAntiderivative (double x, double k) noexcept
{
    const double u = std::abs (k * x);
    const double k2 = k * k;

    // u^2 / (2 k^2) of the series cancels the -x^2 / 2 exactly.
    if (u < seriesLimit)
        return seriesTail (u) / k2;

    return (logCoshOffset (u) + u - std::numbers::ln2) / k2 - x * x / 2.0;
}

__m128d ConsoleStage::residualAntiderivativePair (__m128d x) const noexcept
{
    const __m128d u = _mm_andnot_pd (_mm_set1_pd (-0.0), _mm_mul_pd (_mm_set1_pd (k), x));
    const __m128d k2 = _mm_set1_pd (k * k);
    const __m128d series = _mm_div_pd (seriesTail (u), k2);

    const int logLanes = _mm_movemask_pd (_mm_cmpge_pd (u, _mm_set1_pd (seriesLimit)));
    if (logLanes == 0)
        return series;

    // The library's functions one lane at a time, only where they are needed.
    alignas (16) double lanes[2];
    _mm_store_pd (lanes, u);
    const __m128d offset = _mm_set_pd ((logLanes & 2) != 0 ? logCoshOffset (lanes[1]) : 0.0,
                                       (logLanes & 1) != 0 ? logCoshOffset (lanes[0]) : 0.0);
    const __m128d logCosh = _mm_sub_pd (_mm_add_pd (offset, u), _mm_set1_pd (std::numbers::ln2));
    const __m128d logForm = _mm_sub_pd (_mm_div_pd (logCosh, k2), _mm_div_pd (_mm_mul_pd (x, x), _mm_set1_pd (2.0)));

    const __m128d useLog = _mm_cmpge_pd (u, _mm_set1_pd (seriesLimit));
    return _mm_or_pd (_mm_and_pd (useLog, logForm), _mm_andnot_pd (useLog, series));
}

void ConsoleStage::clear() noexcept
{
    memories = Memories {};
}

void ConsoleStage::updateDrive (double driveDb) noexcept
{
    cachedDriveDb = driveDb;
    k = gainFromDbByPower (driveDb) * baseDrive;
    norm = (k * unityLevel) / std::tanh (k * unityLevel);
}
} // namespace torvel
