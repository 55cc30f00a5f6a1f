#include "ConsoleStage.h"

#include <cmath>

namespace
{
// Below this |k x| the series of ln(cosh(u)) is exact to double precision
// for our purposes and avoids the cancellation of ln(cosh(u)) - u^2 / 2.
constexpr double seriesLimit = 0.1;

// Steps smaller than this would divide a rounding error by a tiny number;
// the residual at the midpoint is the limit of the average there.
constexpr double smallestStep = 1.0e-6;

// The level that passes at unity gain: 0.125 = 1 / 8.
constexpr double unityLevel = 0.125;

constexpr double ln2 = 0.693147180559945309417;

inline double residual (double x, double k) noexcept
{
    return std::tanh (k * x) / k - x;
}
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
    return (std::log1p (std::exp (-2.0 * u)) + u - ln2) / k2 - x * x / 2.0;
}

double ConsoleStage::process (int channel, double x, double driveDb, double blend) noexcept
{
    if (driveDb != cachedDriveDb)
        updateDrive (driveDb);

    auto& memory = memories[(size_t) (channel & 1)];
    const double y = averagedResidual (memory, x);
    const double saturated = (y + x) * norm;
    return x + (saturated - x) * blend;
}

void ConsoleStage::clear() noexcept
{
    memories.fill (ChannelMemory {});
}

void ConsoleStage::updateDrive (double driveDb) noexcept
{
    cachedDriveDb = driveDb;
    k = std::pow (10.0, driveDb / 20.0) * baseDrive;
    norm = (k * unityLevel) / std::tanh (k * unityLevel);
}

// The residual averaged over the step from the previous sample to x, and
// the memory moved on to x.
double ConsoleStage::averagedResidual (ChannelMemory& memory, double x) const noexcept
{
    const double f = residualAntiderivative (x, k);
    double y;

    if (! memory.valid)
    {
        y = residual (x, k);
    }
    else
    {
        const double delta = x - memory.prevX;
        if (std::abs (delta) > smallestStep)
        {
            // While the drive glides, the previous sample's anti-derivative
            // must be taken at the current drive, or the difference would
            // mix two curves.
            const double previousF = memory.prevK == k ? memory.prevF : residualAntiderivative (memory.prevX, k);
            y = (f - previousF) / delta;
        }
        else
        {
            y = residual ((x + memory.prevX) * 0.5, k);
        }
    }

    memory = { x, f, k, true };
    return y;
}
