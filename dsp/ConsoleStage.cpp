#include "ConsoleStage.h"

#include "DynamicsMath.h"

#include <cmath>
#include <numbers>

namespace torvel
{
double ConsoleStage::residualAntiderivative (double x, double k) noexcept
{
    const double u = std::abs (k * x);
    const double k2 = k * k;

    // u^2 / (2 k^2) of the series cancels the -x^2 / 2 exactly.
    if (u < seriesLimit)
        return seriesTail (u) / k2;

    return (logCoshOffset (u) + u - std::numbers::ln2) / k2 - x * x / 2.0;
}

__m128d ConsoleStage::withLogLanes (__m128d x, __m128d u, __m128d series) const noexcept
{
    const __m128d useLog = _mm_cmpge_pd (u, _mm_set1_pd (seriesLimit));
    const int logLanes = _mm_movemask_pd (useLog);
    const __m128d k2 = _mm_set1_pd (k * k);

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, u);
    const __m128d offset = _mm_set_pd ((logLanes & 2) != 0 ? logCoshOffset (lanes[1]) : 0.0,
                                       (logLanes & 1) != 0 ? logCoshOffset (lanes[0]) : 0.0);
    const __m128d logCosh = _mm_sub_pd (_mm_add_pd (offset, u), _mm_set1_pd (std::numbers::ln2));
    const __m128d logForm = _mm_sub_pd (_mm_div_pd (logCosh, k2), _mm_div_pd (_mm_mul_pd (x, x), _mm_set1_pd (2.0)));

    return _mm_or_pd (_mm_and_pd (useLog, logForm), _mm_andnot_pd (useLog, series));
}

double ConsoleStage::logCoshOffset (double u) noexcept
{
    return std::log1p (std::exp (-2.0 * u));
}

void ConsoleStage::clear() noexcept
{
    memories = Memories {};
}

// While the drive glides this runs once per sample, so it takes the
// engine's own exp (gainFromDb) rather than the power and tanh, which cost
// several times as much. k then differs from the power's by a few units in
// the last place. tanh(a) = (1 - e^(-2a)) / (1 + e^(-2a)) loses to the
// cancellation in 1 - e^(-2a) about 4e-16 / (2a) of its value, so it is
// taken only from a = 0.01 on (drives above about 3 dB): there norm is off
// by less than 2e-14 relatively, and a sample within +-1 by less than 1e-13,
// rounding far inside what the engine's output may move by. Lower drives
// keep the library's tanh.
void ConsoleStage::updateDrive (double driveDb) noexcept
{
    cachedDriveDb = driveDb;
    memories.bothCurrent = false;
    k = gainFromDb (driveDb) * baseDrive;

    const double a = k * unityLevel;
#ifndef TORVEL_LIBRARY_EXP_LOG
    if (a >= 0.01)
    {
        const double e = fastExpLog::exp (-2.0 * a);
        norm = a * (1.0 + e) / (1.0 - e);
        return;
    }
#endif
    norm = a / std::tanh (a);
}
} // namespace torvel
