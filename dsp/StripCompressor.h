#pragma once

#include "CompressorParams.h"
#include "CpuDispatch.h"
#include "GainEnvelope.h"
#include "StripParams.h"

#include <array>

namespace torvel
{
// The strip's stereo compressor: an RMS detector with a 5 ms window, a soft
// knee, and by default a feedback topology in which the detector hears the
// compressed signal. Feed-forward is the alternative, and an external key
// always runs feed-forward.
//
// In feedback mode the detector's level is turned back into the input level
// by solving x + staticGainDb (x) = measured level, so the settled gain sits
// on the same static curve as in feed-forward. Closing the loop through the
// curve makes it react 1/slope times faster where the curve is flat; the
// envelope's step is scaled by the square root of the slope and capped at
// half of it, which gives back part of that speed and keeps the loop stable.
//
// The automatic release averages (in dB) a fast envelope and a slow one, so
// short peaks recover quickly and long loud passages slowly.
//
// setParameters() and processSample() never allocate or lock.
class StripCompressor
{
public:
    StripCompressor();

    void prepare (double newSampleRate);

    // Clears both channels' state and re-applies the stored settings; the
    // makeup and mix then start at their targets instead of gliding.
    void restart() noexcept;

    // Settings equal to the ones in force cost nothing.
    void setParameters (const CompressorSettings& newSettings) noexcept;

    // Compresses one stereo sample in place, keyed by keyLeft and keyRight
    // when the settings ask for an external key. Returns the lower of the two
    // channels' gains in dB, makeup not included.
    double processSample (double& left, double& right, double keyLeft, double keyRight) noexcept;

    // processSample() on every sample of a block under the engine's on/off
    // crossfade (see runCrossfaded()), restarting as the ramp rises from
    // off, keyed by keyLeft and keyRight when given and by the signal
    // otherwise. Returns the lowest gain in dB. The per-sample work inlined
    // in one loop, in the instruction set chosen at prepare().
    double processCrossfaded (double& ramp, double rampTarget, double rampStep, double* left, double* right,
                              const double* keyLeft, const double* keyRight, int numSamples) noexcept
    {
        return target == cpuDispatch::Target::avx2Fma
                 ? crossfadedBlockAvx2 (ramp, rampTarget, rampStep, left, right, keyLeft, keyRight, numSamples)
                 : crossfadedBlock (ramp, rampTarget, rampStep, left, right, keyLeft, keyRight, numSamples);
    }

private:
    double crossfadedBlock (double& ramp, double rampTarget, double rampStep, double* left, double* right,
                            const double* keyLeft, const double* keyRight, int numSamples) noexcept;
    double crossfadedBlockAvx2 (double& ramp, double rampTarget, double rampStep, double* left, double* right,
                                const double* keyLeft, const double* keyRight, int numSamples) noexcept;
    void applyParams (const CompressorParams& newParams, double sidechainHpfHz) noexcept;
    bool isFeedbackMode() const noexcept;
    double processStereo (double& left, double& right, double keyLeft, double keyRight, bool feedbackMode) noexcept;
    double detectorInput (double sample, double key, const GainEnvelope& envelope, bool feedbackMode) const noexcept;
    double measureLevel (GainEnvelope& envelope, double input) const noexcept;
    double solveInputLevelDb (double measuredDb, double appliedDb) const noexcept;
    void updateEnvelope (GainEnvelope& envelope, double level, bool feedbackMode) noexcept;
    double applyGain (double sample, const GainEnvelope& envelope) const noexcept;

    cpuDispatch::Target target = cpuDispatch::Target::baseline; // chosen in prepare()
    CompressorParams params;
    CompressorSettings settings;
    double sampleRate = 48000.0;
    double smoothingCoef = 0.0;

    double attackCoef = 1.0, releaseCoef = 1.0;
    double slowAttackCoef = 1.0, slowReleaseCoef = 1.0;
    double rmsCoef = 1.0;
    double keyHpfCoef = 0.0;

    double makeupTarget = 1.0;
    double makeup = 1.0;
    double mix = 1.0;
    bool smoothedValuesSet = false;

    std::array<GainEnvelope, 2> envelopes;

    // The square root of the loop slope, kept for the slope it was taken
    // of: outside the knee the slope is the same sample after sample, and
    // the root sits in the feedback loop's chain of dependent operations.
    double rootedSlope = 1.0, slopeRoot = 1.0;
};
} // namespace torvel
