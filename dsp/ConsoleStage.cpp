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

double ConsoleStage::logCoshOffset (double u) noexcept
{
    return std::log1p (std::exp (-2.0 * u));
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
