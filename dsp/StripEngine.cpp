#include "StripEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double lookaheadMs = 1.5;
constexpr double sleepOutputLimit = 1.0e-7;
constexpr double glideSnap = 1.0e-9;

// Moves a linear switch ramp one step towards its target without passing it.
inline void stepRamp (double& value, double target, double step) noexcept
{
    if (value < target)
        value = std::min (value + step, target);
    else if (value > target)
        value = std::max (value - step, target);
}

// One-pole glide that lands exactly on its target once it is close enough,
// so a settled control stops moving and costs nothing.
inline void stepGlide (double& value, double target, double coef) noexcept
{
    value += (target - value) * coef;
    if (std::abs (target - value) < glideSnap)
        value = target;
}

inline double dbToGain (double db) noexcept
{
    return std::pow (10.0, db / 20.0);
}

inline double switchTarget (uint8_t on) noexcept
{
    return on != 0 ? 1.0 : 0.0;
}

// Replaces infinities and NaNs by 0 and tells whether the block is silent:
// every sample exactly zero, of either sign.
inline bool sanitiseAndTestSilence (double* left, double* right, int numSamples) noexcept
{
    bool silent = true;
    for (int i = 0; i < numSamples; ++i)
    {
        if (! std::isfinite (left[i]))
            left[i] = 0.0;
        if (! std::isfinite (right[i]))
            right[i] = 0.0;
        silent = silent && left[i] == 0.0 && right[i] == 0.0;
    }
    return silent;
}
} // namespace

StripEngine::StripEngine() = default;

void StripEngine::prepare (double newSampleRate, int newMaxBlockSize)
{
    maxBlockSize = std::max (1, newMaxBlockSize);
    sampleRate = newSampleRate;

    filterBank.prepare (sampleRate);
    gate.prepare (sampleRate);
    gate.restart();
    transientShaper.prepare (sampleRate);
    compressor.prepare (sampleRate);
    limiter.prepare (sampleRate, lookaheadMs);
    levelMatcher.prepare (sampleRate);

    const auto ringLength = static_cast<size_t> (limiter.latencySamples() + 1);
    dryDelayLeft.assign (ringLength, 0.0);
    dryDelayRight.assign (ringLength, 0.0);

    const auto blockLength = static_cast<size_t> (maxBlockSize);
    keyLeft.assign (blockLength, 0.0);
    keyRight.assign (blockLength, 0.0);
    dryLeft.assign (blockLength, 0.0);
    dryRight.assign (blockLength, 0.0);

    switchStep = 1.0 / (0.005 * sampleRate);
    smoothingCoef = 1.0 - std::exp (-1.0 / (0.02 * sampleRate));
    rampsPrimed = false;

    reset();
}

void StripEngine::reset()
{
    filterBank.restart();
    gate.restart();
    transientShaper.reset();
    compressor.restart();
    limiter.reset();
    levelMatcher.reset();
    clearConsoleMemories();

    std::fill (dryDelayLeft.begin(), dryDelayLeft.end(), 0.0);
    std::fill (dryDelayRight.begin(), dryDelayRight.end(), 0.0);

    dryDelayIndex = 0;
    silentSamples = 0;
    asleep = false;

    // Re-applying the stored snapshot with the ramps unprimed sets every ramp
    // and glide to its target. Unpriming again afterwards lets the caller's
    // next snapshot jump as well, instead of gliding from a stale one.
    rampsPrimed = false;
    setParameters (params);
    rampsPrimed = false;
}

void StripEngine::setParameters (const StripParams& newParams) noexcept TORVEL_NONBLOCKING
{
    params = newParams;

    filterBank.setParameters (eqSettingsOf (params));
    if (! rampsPrimed)
        filterBank.restart();

    // The stages always act when called; switching them on and off is the
    // engine's crossfade.
    auto gateSettings = gateSettingsOf (params);
    gateSettings.enabled = 1;
    gate.setParameters (gateSettings);

    auto compressorSettings = compressorSettingsOf (params);
    compressorSettings.enabled = 1;
    compressor.setParameters (compressorSettings);

    transientShaper.setParameters (transientSettingsOf (params));
    limiter.setParameters (LimiterSettings { 0.0, 100.0, lookaheadMs, 1.0 });

    inputGainTarget = dbToGain (params.inputDb);
    outputGainTarget = dbToGain (params.outputDb);

    if (! rampsPrimed)
    {
        inputGain = inputGainTarget;
        outputGain = outputGainTarget;
        currentDriveDb = params.driveDb;
        consoleRamp = switchTarget (params.console);
        monoRamp = switchTarget (params.mono);
        gateRamp = switchTarget (params.gateOn);
        compRamp = switchTarget (params.compOn);
        bypassRamp = switchTarget (params.bypass);
        deltaRamp = switchTarget (params.delta);
        polarityRamp = params.polarity != 0 ? -1.0 : 1.0;
        routeDynamicsFirst = params.dynamicsBeforeEq != 0;
        routeKeyOnly = params.scInternal != 0;
        routingFade = 1.0;
        rampsPrimed = true;
    }
}

void StripEngine::process (double* left, double* right, int numSamples) noexcept TORVEL_NONBLOCKING
{
    if (dryDelayLeft.empty())
        return; // not prepared

    // The caller is meant to cut long blocks; doing it here keeps an
    // oversized block from running off the end of the work buffers.
    if (numSamples > maxBlockSize)
    {
        process (left, right, maxBlockSize);
        process (left + maxBlockSize, right + maxBlockSize, numSamples - maxBlockSize);
        return;
    }

    numSamples = std::max (0, numSamples);
    const bool silent = sanitiseAndTestSilence (left, right, numSamples);

    if (asleep)
    {
        if (silent)
        {
            meters.countBlock();
            return;
        }
        reset();
    }
    silentSamples = silent ? silentSamples + numSamples : 0;

    // Input pass: keep the raw block for the dry path, then trim, polarity
    // and mono. Mono feeds the left channel to the right; the left is never
    // changed by it.
    double inputPeakLeft = 0.0, inputPeakRight = 0.0;
    const double polarityTarget = params.polarity != 0 ? -1.0 : 1.0;
    const double monoTarget = switchTarget (params.mono);

    for (int i = 0; i < numSamples; ++i)
    {
        dryLeft[(size_t) i] = left[i];
        dryRight[(size_t) i] = right[i];
        inputPeakLeft = std::max (inputPeakLeft, std::abs (left[i]));
        inputPeakRight = std::max (inputPeakRight, std::abs (right[i]));

        stepGlide (inputGain, inputGainTarget, smoothingCoef);
        stepRamp (polarityRamp, polarityTarget, 2.0 * switchStep);
        stepRamp (monoRamp, monoTarget, switchStep);

        const double g = inputGain * polarityRamp;
        const double l = g * left[i];
        double r = g * right[i];
        if (monoRamp == 1.0)
            r = l;
        else
            r += (l - r) * monoRamp;

        left[i] = l;
        right[i] = r;
    }

    routeBlock (left, right, numSamples);
    const auto outputPeaks = runOutputPass (left, right, numSamples);

    EngineMeters::raisePeak (meters.inputPeakLeft, inputPeakLeft);
    EngineMeters::raisePeak (meters.inputPeakRight, inputPeakRight);
    meters.countBlock();

    // One second of exact digital silence in, and nothing audible left on
    // the way out: sleep until the next non-silent block.
    if (silentSamples >= static_cast<int64_t> (sampleRate)
        && outputPeaks.left < sleepOutputLimit && outputPeaks.right < sleepOutputLimit)
    {
        asleep = true;
        std::fill (left, left + numSamples, 0.0);
        std::fill (right, right + numSamples, 0.0);
    }
}

void StripEngine::routeBlock (double* left, double* right, int numSamples) noexcept
{
    if (routeKeyOnly)
    {
        // The filter bank shapes only the compressor's key; gate and
        // transient shaper work on the unfiltered signal.
        std::copy (left, left + numSamples, keyLeft.begin());
        std::copy (right, right + numSamples, keyRight.begin());
        filterBank.process (keyLeft.data(), keyRight.data(), numSamples);
        processDynamics (left, right, numSamples, true);
    }
    else if (routeDynamicsFirst)
    {
        processDynamics (left, right, numSamples, false);
        filterBank.process (left, right, numSamples);
    }
    else
    {
        filterBank.process (left, right, numSamples);
        processDynamics (left, right, numSamples, false);
    }
}

StripEngine::StereoPeaks StripEngine::runOutputPass (double* left, double* right, int numSamples) noexcept
{
    double outputPeakLeft = 0.0, outputPeakRight = 0.0;
    double limiterMinimumDb = 0.0;

    const double consoleTarget = switchTarget (params.console);
    const double deltaTarget = switchTarget (params.delta);
    const double bypassTarget = switchTarget (params.bypass);
    const bool wantDynamicsFirst = params.dynamicsBeforeEq != 0;
    const bool wantKeyOnly = params.scInternal != 0;
    const bool safetyBypassed = params.safety == 0;
    const int ringLength = static_cast<int> (dryDelayLeft.size());

    // The block was routed before this pass. When the routing switches at a
    // sample inside it, the rest of the block still carries the old routing,
    // so the fade stays closed until the next block brings the new one in.
    bool routingSwitchedInBlock = false;

    for (int i = 0; i < numSamples; ++i)
    {
        stepGlide (outputGain, outputGainTarget, smoothingCoef);

        const bool routingPending = wantDynamicsFirst != routeDynamicsFirst || wantKeyOnly != routeKeyOnly;
        if (! routingSwitchedInBlock)
            stepRamp (routingFade, routingPending ? 0.0 : 1.0, switchStep);
        if (routingPending && routingFade == 0.0)
        {
            routeDynamicsFirst = wantDynamicsFirst;
            routeKeyOnly = wantKeyOnly;
            routingSwitchedInBlock = true;
        }

        // The console stages start from clean memories whenever they are
        // switched on from fully off.
        if (consoleRamp == 0.0 && consoleTarget == 1.0)
            clearConsoleMemories();
        stepRamp (consoleRamp, consoleTarget, switchStep);
        stepGlide (currentDriveDb, params.driveDb, smoothingCoef);

        double l = left[i], r = right[i];
        if (consoleRamp > 0.0)
        {
            l = driveStage.process (0, l, currentDriveDb, consoleRamp);
            r = driveStage.process (1, r, currentDriveDb, consoleRamp);
        }

        const double gain = routingFade * outputGain;
        l *= gain;
        r *= gain;

        if (consoleRamp > 0.0)
        {
            l = busStage.process (0, l, 0.0, consoleRamp);
            r = busStage.process (1, r, 0.0, consoleRamp);
        }

        const double dryL = dryLeft[(size_t) i], dryR = dryRight[(size_t) i];
        const double matchGain = levelMatcher.process (dryL, dryR, l, r, params.levelMatch != 0);
        l *= matchGain;
        r *= matchGain;

        limiterMinimumDb = std::min (limiterMinimumDb, limiter.processSample (l, r, safetyBypassed));

        // Ring length is latency + 1, so the slot after the write position
        // holds the raw input from exactly one latency ago.
        dryDelayLeft[(size_t) dryDelayIndex] = dryL;
        dryDelayRight[(size_t) dryDelayIndex] = dryR;
        dryDelayIndex = dryDelayIndex + 1 == ringLength ? 0 : dryDelayIndex + 1;
        const double delayedL = dryDelayLeft[(size_t) dryDelayIndex];
        const double delayedR = dryDelayRight[(size_t) dryDelayIndex];

        stepRamp (deltaRamp, deltaTarget, switchStep);
        stepRamp (bypassRamp, bypassTarget, switchStep);

        // Fully bypassed, the output is the delayed input bit for bit, so a
        // null test against the dry track cancels completely.
        if (bypassRamp == 1.0)
        {
            left[i] = delayedL;
            right[i] = delayedR;
        }
        else
        {
            const double yl = l - deltaRamp * delayedL;
            const double yr = r - deltaRamp * delayedR;
            left[i] = yl + (delayedL - yl) * bypassRamp;
            right[i] = yr + (delayedR - yr) * bypassRamp;
        }

        outputPeakLeft = std::max (outputPeakLeft, std::abs (left[i]));
        outputPeakRight = std::max (outputPeakRight, std::abs (right[i]));
    }

    EngineMeters::raisePeak (meters.outputPeakLeft, outputPeakLeft);
    EngineMeters::raisePeak (meters.outputPeakRight, outputPeakRight);
    EngineMeters::lowerReduction (meters.limiterReductionDb, limiterMinimumDb);

    return { outputPeakLeft, outputPeakRight };
}

void StripEngine::processDynamics (double* left, double* right, int numSamples, bool externalKey) noexcept
{
    double gateMinimumDb = 0.0, compMinimumDb = 0.0;
    const double gateTarget = switchTarget (params.gateOn);
    const double compTarget = switchTarget (params.compOn);

    for (int i = 0; i < numSamples; ++i)
    {
        double l = left[i], r = right[i];

        // Each stage restarts from a clean state when its crossfade begins
        // to rise from fully off, so switching it on never carries old state.
        if (gateRamp == 0.0 && gateTarget == 1.0)
            gate.restart();
        if (gateRamp > 0.0 || gateTarget == 1.0)
        {
            stepRamp (gateRamp, gateTarget, switchStep);
            const double dryL = l, dryR = r;
            gateMinimumDb = std::min (gateMinimumDb, gate.process (l, r));
            l = dryL + (l - dryL) * gateRamp;
            r = dryR + (r - dryR) * gateRamp;
        }

        transientShaper.processSample (l, r);

        if (compRamp == 0.0 && compTarget == 1.0)
            compressor.restart();
        if (compRamp > 0.0 || compTarget == 1.0)
        {
            stepRamp (compRamp, compTarget, switchStep);
            const double keyL = externalKey ? keyLeft[(size_t) i] : l;
            const double keyR = externalKey ? keyRight[(size_t) i] : r;
            const double dryL = l, dryR = r;
            compMinimumDb = std::min (compMinimumDb, compressor.processSample (l, r, keyL, keyR));
            l = dryL + (l - dryL) * compRamp;
            r = dryR + (r - dryR) * compRamp;
        }

        left[i] = l;
        right[i] = r;
    }

    EngineMeters::lowerReduction (meters.gateReductionDb, gateMinimumDb);
    EngineMeters::lowerReduction (meters.compReductionDb, compMinimumDb);
}

void StripEngine::clearConsoleMemories() noexcept
{
    driveStage.clear();
    busStage.clear();
}
