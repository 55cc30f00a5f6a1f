#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace torvel
{
// Console saturation: a symmetric tanh curve, normalised so that a level of
// 0.125 (-18 dBFS) passes at unity gain whatever the drive. Quieter signals
// come out at most `norm` times louder, louder ones are compressed.
//
// Only the non-linear residual tanh(k x) / k - x is anti-aliased, by
// averaging it over the step from the previous sample (first-order
// anti-derivative anti-aliasing). The linear part passes untouched, so the
// stage adds no half-sample delay and stays phase-aligned with the dry path
// it is blended with.
//
// process() runs on the audio thread and never allocates.
class ConsoleStage
{
public:
    // The strip runs two stages: the drive stage at the drive the user sets,
    // before the output trim, and a light bus stage at a fixed 0 dB after
    // it, nearly transparent (its norm is about 1.00004).
    static constexpr double driveStageFactor = 0.05457;
    static constexpr double busStageFactor = 0.087;
    static constexpr double busStageDriveDb = 0.0;

    // The level that passes at unity gain whatever the drive: 0.125, -18 dBFS.
    static constexpr double unityLevel = 0.125;

    explicit ConsoleStage (double baseDriveFactor) noexcept : baseDrive (baseDriveFactor) {}

    // Saturates one sample of the given channel (0 or 1) and blends the
    // result with the input: blend 0 returns the input, 1 the saturated value.
    // Inline, as the engine calls it four times per stereo sample.
    double process (int channel, double x, double driveDb, double blend) noexcept
    {
        if (driveDb != cachedDriveDb)
            updateDrive (driveDb);

        auto& memory = memories[(std::size_t) (channel & 1)];
        const double y = averagedResidual (memory, x);
        const double saturated = (y + x) * norm;
        return x + (saturated - x) * blend;
    }

    // Forgets the previous samples, so the next one starts a fresh step.
    void clear() noexcept;

private:
    struct ChannelMemory
    {
        double prevX = 0.0;
        double prevF = 0.0;
        double prevK = -1.0;
        bool valid = false;
    };

    // Anti-derivative of the residual tanh(k x) / k - x, that is
    // ln(cosh(k x)) / k^2 - x^2 / 2, computed without cancellation.
    static double residualAntiderivative (double x, double k) noexcept;

    static double residual (double x, double k) noexcept { return std::tanh (k * x) / k - x; }

    void updateDrive (double driveDb) noexcept;

    // The residual averaged over the step from the previous sample to x, and
    // the memory moved on to x.
    double averagedResidual (ChannelMemory& memory, double x) const noexcept
    {
        // Steps smaller than this would divide a rounding error by a tiny
        // number; the residual at the midpoint is the limit of the average.
        constexpr double smallestStep = 1.0e-6;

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

    double baseDrive;
    double cachedDriveDb = 1.0e9; // no drive yet: the first call computes k
    double k = 0.0;
    double norm = 1.0;
    std::array<ChannelMemory, 2> memories {};
};
} // namespace torvel
