#pragma once

#include "CpuDispatch.h"
#include "StripParams.h"

#include <cstdint>

namespace torvel
{
// Downward expander with a peak detector, 10 ms hold and hysteresis. Closed,
// it attenuates by the range; it opens with a short attack and closes with
// the release, both moving the gain in dB. One gain serves both channels.
//
// The gate always acts when called: switching it on and off is the engine's
// crossfade, and the engine restarts it (closed) when it is switched on.
class StripGate
{
public:
    StripGate();

    // Takes the rate and recomputes the coefficients from the stored settings.
    void prepare (double newSampleRate);

    // Settings equal to the ones in force cost nothing: the engine hands
    // over the same ones nearly every block.
    void setParameters (const GateSettings& newSettings) noexcept;

    // Forgets the detector and starts closed, so a gate switched on during a
    // loud passage opens with its attack instead of jumping open.
    void restart() noexcept;

    // Gates one stereo sample in place; returns the gain in dB after the step
    // (-range when closed, 0 when open).
    double process (double& left, double& right) noexcept;

    // process() on every sample of a block under the engine's on/off
    // crossfade (see runCrossfaded()), restarting as the ramp rises from
    // off. Returns the lowest gain in dB. The per-sample work inlined in one
    // loop, in the instruction set chosen at prepare().
    double processCrossfaded (double& ramp, double rampTarget, double rampStep, double* left, double* right, int numSamples) noexcept
    {
        return target == cpuDispatch::Target::avx2Fma ? crossfadedBlockAvx2 (ramp, rampTarget, rampStep, left, right, numSamples)
                                                      : crossfadedBlock (ramp, rampTarget, rampStep, left, right, numSamples);
    }

private:
    double crossfadedBlock (double& ramp, double rampTarget, double rampStep, double* left, double* right, int numSamples) noexcept;
    double crossfadedBlockAvx2 (double& ramp, double rampTarget, double rampStep, double* left, double* right, int numSamples) noexcept;

    void updateCoefficients() noexcept;
    void followPeak (double level) noexcept;
    void updateOpenState() noexcept;
    void moveGain() noexcept;
    double gainFactor() noexcept;

    cpuDispatch::Target target = cpuDispatch::Target::baseline; // chosen in prepare()
    double sampleRate = 48000.0;
    double env = 0.0;
    double gainDb = 0.0;
    double attackCoef = 0.0, releaseCoef = 0.0, detReleaseCoef = 0.0;
    int32_t holdCounter = 0;
    int32_t holdLength = 480;
    bool open = false;
    GateSettings settings;

    // A threshold in dB as linear levels: below surelyBelow a level is
    // certainly under the threshold, above surelyAbove certainly over it.
    struct LinearBounds
    {
        double surelyBelow = 0.0, surelyAbove = 0.0;

        static LinearBounds around (double thresholdDb) noexcept;
    };

    LinearBounds openAbove, closeBelow;

    // The linear factor of the last gain, so a gate that sits closed does not
    // pay for an exponential every sample.
    double cachedGainDb = 0.0;
    double cachedGain = 1.0;
};
} // namespace torvel
