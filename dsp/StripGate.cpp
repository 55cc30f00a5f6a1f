#include "StripGate.h"

#include "DynamicsMath.h"
#include "StageCrossfade.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr double attackMs = 0.75;
constexpr double fastAttackMs = 0.12;
constexpr double detectorReleaseMs = 20.0;
constexpr double holdMs = 10.0;
constexpr double shortestTimeMs = 0.01;
constexpr double levelFloor = 1.0e-9;
constexpr double gainSnapDb = 1.0e-6;
} // namespace

StripGate::StripGate()
{
    updateCoefficients();
    restart();
}

void StripGate::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    target = cpuDispatch::chosen();
    updateCoefficients();
}

void StripGate::setParameters (const GateSettings& newSettings) noexcept
{
    if (newSettings == settings)
        return;

    settings = newSettings;
    updateCoefficients();
}

void StripGate::updateCoefficients() noexcept
{
    const double chosenAttackMs = settings.fast != 0 ? fastAttackMs : attackMs;
    attackCoef = retainedPerSample (std::max (shortestTimeMs, chosenAttackMs), sampleRate);
    releaseCoef = retainedPerSample (std::max (shortestTimeMs, settings.releaseMs), sampleRate);
    detReleaseCoef = retainedPerSample (detectorReleaseMs, sampleRate);
    holdLength = static_cast<int32_t> (std::lround (holdMs * 0.001 * sampleRate));

    openAbove = LinearBounds::around (settings.thresholdDb);
    closeBelow = LinearBounds::around (settings.thresholdDb - std::max (settings.hysteresisDb, 0.0));
}

StripGate::LinearBounds StripGate::LinearBounds::around (double thresholdDb) noexcept
{
    // The logarithm and the power are each within a few units in the last
    // place; a margin of a millionth (under 1e-5 dB) leaves no doubt. A NaN
    // threshold gives NaN bounds, which send every level to the comparison
    // in dB, as before.
    constexpr double margin = 1.0e-6;
    const double level = gainFromDbByPower (thresholdDb);
    return { level * (1.0 - margin), level * (1.0 + margin) };
}

void StripGate::restart() noexcept
{
    env = 0.0;
    holdCounter = 0;
    open = false;
    gainDb = -settings.rangeDb;
}

double StripGate::crossfadedBlock (double& ramp, double rampTarget, double rampStep, double* left, double* right, int numSamples) noexcept
{
    return runCrossfaded (
        ramp, rampTarget, rampStep, left, right, numSamples,
        [this] { restart(); },
        [this] (double& l, double& r, int) { return process (l, r); });
}

TORVEL_AVX2_TWIN double StripGate::crossfadedBlockAvx2 (double& ramp, double rampTarget, double rampStep, double* left, double* right, int numSamples) noexcept
{
    return crossfadedBlock (ramp, rampTarget, rampStep, left, right, numSamples);
}

double StripGate::process (double& left, double& right) noexcept
{
    followPeak (std::max (std::abs (left), std::abs (right)));
    updateOpenState();
    moveGain();

    // Fully open, the signal passes untouched and costs no exponential.
    if (gainDb != 0.0)
    {
        const double gain = gainFactor();
        left *= gain;
        right *= gain;
    }

    return gainDb;
}

void StripGate::followPeak (double level) noexcept
{
    if (level >= env)
    {
        holdCounter = holdLength;
        env = level;
    }
    else if (holdCounter > 0)
    {
        --holdCounter;
    }
    else
    {
        env = level + (env - level) * detReleaseCoef;
    }
}

void StripGate::updateOpenState() noexcept
{
    const double level = std::max (levelFloor, env);

    // Compared in the linear domain first: far enough from both thresholds
    // the answer cannot differ from the comparison in dB, and the logarithm
    // is only needed close to one of them.
    if (level > openAbove.surelyAbove)
    {
        open = true;
        return;
    }
    if (level < openAbove.surelyBelow)
    {
        if (level < closeBelow.surelyBelow)
        {
            open = false;
            return;
        }
        if (level > closeBelow.surelyAbove)
            return; // between the two thresholds: the state stays
    }

    // The library's own log10, not dbFromGain(): a decision at a threshold
    // must not move with a rounding difference, and this is taken rarely.
    const double levelDb = 20.0 * std::log10 (level);

    // Between the threshold and the threshold minus the hysteresis the gate
    // keeps its state, so a level hovering at the threshold does not chatter.
    if (levelDb > settings.thresholdDb)
        open = true;
    else if (levelDb < settings.thresholdDb - std::max (settings.hysteresisDb, 0.0))
        open = false;
}

void StripGate::moveGain() noexcept
{
    const double targetDb = open ? 0.0 : -settings.rangeDb;
    const double coef = targetDb > gainDb ? attackCoef : releaseCoef;

    gainDb = glideByRetained (gainDb, targetDb, coef, gainSnapDb);
}

double StripGate::gainFactor() noexcept
{
    if (gainDb != cachedGainDb)
    {
        cachedGainDb = gainDb;
        cachedGain = gainFromDb (gainDb);
    }
    return cachedGain;
}
} // namespace torvel
