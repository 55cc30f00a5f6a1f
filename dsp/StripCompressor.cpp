#include "StripCompressor.h"

#include "StageCrossfade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
constexpr double makeupAndMixSmoothingMs = 20.0;
constexpr double levelFloor = 1.0e-9;      // -180 dB
constexpr int maximumNewtonSteps = 4;
constexpr double newtonTolerance = 1.0e-6; // dB
constexpr double minimumLoopSlope = 0.001;
constexpr double fullLink = 0.999;
constexpr double keyHpfOffBelowHz = 20.5;  // the knob's lowest setting means off
constexpr double slowAttackMinimumMs = 50.0;
constexpr double slowAttackFactor = 20.0;
} // namespace

StripCompressor::StripCompressor()
{
    smoothingCoef = approachPerSample (makeupAndMixSmoothingMs, sampleRate);
    restart();
}

void StripCompressor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    target = cpuDispatch::chosen();
    smoothingCoef = approachPerSample (makeupAndMixSmoothingMs, sampleRate);
    restart();
}

void StripCompressor::restart() noexcept
{
    for (auto& envelope : envelopes)
        envelope.clear();

    smoothedValuesSet = false;
    applyParams (makeCompressorParams (settings), settings.sidechainHpfHz);
}

void StripCompressor::setParameters (const CompressorSettings& newSettings) noexcept
{
    if (newSettings == settings)
        return;

    settings = newSettings;
    applyParams (makeCompressorParams (settings), settings.sidechainHpfHz);
}

void StripCompressor::applyParams (const CompressorParams& newParams, double sidechainHpfHz) noexcept
{
    const bool hadSlowEnvelope = params.slowReleaseMs > 0.0;
    const bool hasSlowEnvelope = newParams.slowReleaseMs > 0.0;
    if (hadSlowEnvelope != hasSlowEnvelope)
        for (auto& envelope : envelopes)
            envelope.alignEnvelopesToApplied();

    params = newParams;

    attackCoef = approachPerSample (params.attackMs, sampleRate);
    releaseCoef = approachPerSample (params.releaseMs, sampleRate);
    slowAttackCoef = approachPerSample (std::max (slowAttackMinimumMs, slowAttackFactor * params.attackMs), sampleRate);
    slowReleaseCoef = approachPerSample (params.slowReleaseMs, sampleRate);
    rmsCoef = approachPerSample (params.rmsMs, sampleRate);
    makeupTarget = gainFromDb (params.makeupDb);

    if (! smoothedValuesSet)
    {
        makeup = makeupTarget;
        mix = params.mix;
        smoothedValuesSet = true;
    }

    keyHpfCoef = sidechainHpfHz > keyHpfOffBelowHz
                   ? 1.0 - std::exp (-2.0 * std::numbers::pi * sidechainHpfHz / sampleRate)
                   : 0.0;
}

double StripCompressor::crossfadedBlock (double& ramp, double rampTarget, double rampStep, double* left, double* right,
                                         const double* keyLeft, const double* keyRight, int numSamples) noexcept
{
    // The settings, and with them the mode, hold for the whole block.
    const bool feedbackMode = isFeedbackMode();
    return runCrossfaded (
        ramp, rampTarget, rampStep, left, right, numSamples,
        [this] { restart(); },
        [this, keyLeft, keyRight, feedbackMode] (double& l, double& r, int i)
        {
            const double keyL = keyLeft != nullptr ? keyLeft[i] : l;
            const double keyR = keyRight != nullptr ? keyRight[i] : r;
            return processStereo (l, r, keyL, keyR, feedbackMode);
        });
}

TORVEL_AVX2_TWIN double StripCompressor::crossfadedBlockAvx2 (double& ramp, double rampTarget, double rampStep, double* left, double* right,
                                                              const double* keyLeft, const double* keyRight, int numSamples) noexcept
{
    return crossfadedBlock (ramp, rampTarget, rampStep, left, right, keyLeft, keyRight, numSamples);
}

double StripCompressor::processSample (double& left, double& right, double keyLeft, double keyRight) noexcept
{
    return processStereo (left, right, keyLeft, keyRight, isFeedbackMode());
}

// An external key is never the compressed signal, so it always runs
// feed-forward.
bool StripCompressor::isFeedbackMode() const noexcept
{
    return params.feedback && ! params.externalKey;
}

double StripCompressor::processStereo (double& left, double& right, double keyLeft, double keyRight, bool feedbackMode) noexcept
{
    makeup += (makeupTarget - makeup) * smoothingCoef;
    mix += (params.mix - mix) * smoothingCoef;

    auto& leftEnvelope = envelopes[0];
    auto& rightEnvelope = envelopes[1];

    const double leftLevel = measureLevel (leftEnvelope, detectorInput (left, keyLeft, leftEnvelope, feedbackMode));
    const double rightLevel = measureLevel (rightEnvelope, detectorInput (right, keyRight, rightEnvelope, feedbackMode));

    // Linking draws each channel's level towards the louder one.
    const double loudest = std::max (leftLevel, rightLevel);
    updateEnvelope (leftEnvelope, leftLevel + (loudest - leftLevel) * params.link, feedbackMode);

    if (params.link > fullLink)
        rightEnvelope.copyGainFrom (leftEnvelope);
    else
        updateEnvelope (rightEnvelope, rightLevel + (loudest - rightLevel) * params.link, feedbackMode);

    left = applyGain (left, leftEnvelope);
    right = applyGain (right, rightEnvelope);

    return std::min (leftEnvelope.appliedDb, rightEnvelope.appliedDb);
}

double StripCompressor::detectorInput (double sample, double key, const GainEnvelope& envelope, bool feedbackMode) const noexcept
{
    if (params.externalKey)
        return key;

    // Feedback: what leaves the gain stage, before makeup and mix, with the
    // gain of the previous sample.
    return feedbackMode ? sample * envelope.appliedGain : sample;
}

double StripCompressor::measureLevel (GainEnvelope& envelope, double input) const noexcept
{
    // Off, the key high-pass would add (input - state) x 0 to its memory,
    // which leaves it as it is: the key is the strip's own cleaned signal
    // or its filtered copy, so always finite.
    if (keyHpfCoef > 0.0)
    {
        envelope.hpState += (input - envelope.hpState) * keyHpfCoef;
        input -= envelope.hpState;
    }

    envelope.msState += (input * input - envelope.msState) * rmsCoef;

    // Scaled so that a sine's level equals its peak.
    return std::sqrt (2.0 * envelope.msState);
}

double StripCompressor::solveInputLevelDb (double measuredDb, double appliedDb) const noexcept
{
    // Find the input level whose output on the static curve is the level
    // the detector heard. Starting from the heard level minus the gain in
    // force, a settled signal needs no step and the straight part of the
    // curve a single one.
    double x = std::max (measuredDb, measuredDb - appliedDb);

    for (int step = 0; step < maximumNewtonSteps; ++step)
    {
        const double error = x + params.staticGainDb (x) - measuredDb;
        if (std::abs (error) < newtonTolerance)
            break;

        x -= error / std::max (minimumLoopSlope, 1.0 + params.staticSlope (x));
    }

    return x;
}

void StripCompressor::updateEnvelope (GainEnvelope& envelope, double level, bool feedbackMode) noexcept
{
    const double measuredDb = dbFromGain (std::max (levelFloor, level));

    double inputDb = measuredDb;
    double maximumStep = 1.0;
    double timeScale = 1.0;

    if (feedbackMode)
    {
        inputDb = solveInputLevelDb (measuredDb, envelope.appliedDb);

        // Slope of output versus input at that level, between 1/ratio and 1.
        // Where it is small the loop turns fast, so the envelope's step is
        // scaled by its square root and never exceeds half of it.
        const double loopSlope = 1.0 + params.staticSlope (inputDb);
        maximumStep = 0.5 * loopSlope;
        if (loopSlope != rootedSlope)
        {
            rootedSlope = loopSlope;
            slopeRoot = std::sqrt (loopSlope);
        }
        timeScale = slopeRoot;
    }

    const double targetDb = params.staticGainDb (inputDb);

    const double fastCoef = envelope.fastDb > targetDb ? attackCoef : releaseCoef;
    envelope.fastDb += (targetDb - envelope.fastDb) * std::min (maximumStep, timeScale * fastCoef);
    double appliedDb = envelope.fastDb;

    if (params.slowReleaseMs > 0.0)
    {
        const double slowCoef = envelope.slowDb > targetDb ? slowAttackCoef : slowReleaseCoef;
        envelope.slowDb += (targetDb - envelope.slowDb) * std::min (maximumStep, timeScale * slowCoef);
        appliedDb = 0.5 * (envelope.slowDb + envelope.fastDb);
    }

    envelope.setApplied (appliedDb);
}

double StripCompressor::applyGain (double sample, const GainEnvelope& envelope) const noexcept
{
    const double compressed = sample * envelope.appliedGain;
    return sample + (compressed * makeup - sample) * mix;
}
} // namespace torvel
