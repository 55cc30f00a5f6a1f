#pragma once

#include <array>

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
    explicit ConsoleStage (double baseDriveFactor) noexcept : baseDrive (baseDriveFactor) {}

    // Saturates one sample of the given channel (0 or 1) and blends the
    // result with the input: blend 0 returns the input, 1 the saturated value.
    double process (int channel, double sample, double driveDb, double blend) noexcept;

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

    void updateDrive (double driveDb) noexcept;
    double averagedResidual (ChannelMemory& memory, double x) const noexcept;

    double baseDrive;
    double cachedDriveDb = 1.0e9; // no drive yet: the first call computes k
    double k = 0.0;
    double norm = 1.0;
    std::array<ChannelMemory, 2> memories {};
};
