#include "ConsoleStage.h"

#include "DynamicsMath.h"

#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
// Below this |k x| the series of ln(cosh(u)) is exact to double precision
// for our purposes and avoids the cancellation of ln(cosh(u)) - u^2 / 2.
constexpr double seriesLimit = 0.1;
} // namespace

double ConsoleStage::residualAntiderivative (double x, double k) noexcept
{
    const double u = std::abs (k * x);
    const double k2 = k * k;

    if (u < seriesLimit)
    {
        // ln(cosh(u)) = u^2/2 - u^4/12 + u^6/45 - 17 u^8/2520
        //               + 31 u^10/14175 - 691 u^12/467775 - ...,
        // and u^2 / (2 k^2) cancels the -x^2 / 2 exactly. The series is
        // carried to u^12 so that at the switch to the logarithm both forms
        // agree to double precision: the residual divides differences of F
        // by steps as small as 1e-6, and a jump of 1e-10 between the two
        // forms would come out as a spike of up to a few percent.
        const double u2 = u * u;
        const double u4 = u2 * u2;
        const double tail = u4 * (-1.0 / 12.0 + u2 * (1.0 / 45.0 + u2 * (-17.0 / 2520.0 + u2 * (31.0 / 14175.0 + u2 * (-691.0 / 467775.0)))));
        return tail / k2;
    }

    // ln(cosh(u)) = u + ln(1 + e^(-2u)) - ln 2, which cannot overflow.
    return (std::log1p (std::exp (-2.0 * u)) + u - std::numbers::ln2) / k2 - x * x / 2.0;
}

void ConsoleStage::clear() noexcept
{
    memories.fill (ChannelMemory {});
}

void ConsoleStage::updateDrive (double driveDb) noexcept
{
    cachedDriveDb = driveDb;
    k = gainFromDbByPower (driveDb) * baseDrive;
    norm = (k * unityLevel) / std::tanh (k * unityLevel);
}
} // namespace torvel
