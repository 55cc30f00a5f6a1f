#include "StripEngine.h"

#include "DynamicsMath.h"
#include "SampleScan.h"
#include "StageCrossfade.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr double lookaheadMs = 1.5;
constexpr double sleepOutputLimit = 1.0e-7;
constexpr double glideSnap = 1.0e-9;

inline void stepGlide (double& value, double target, double coef) noexcept
{
    value = glideByApproach (value, target, coef, glideSnap);
}

inline double switchTarget (uint8_t on) noexcept
{
    return on != 0 ? 1.0 : 0.0;
}

// Replaces infinities and NaNs by 0 and tells whether the block is silent:
// every sample exactly zero, of either sign. Silent blocks (all a sleeping
// engine sees) and finite ones (nearly all others) are only read.
inline bool sanitiseAndTestSilence (double* left, double* right, int numSamples) noexcept
{
    if (sampleScan::isSilent (left, right, numSamples))
        return true;

    const bool leftRepaired = sampleScan::zeroNonFinite (left, numSamples);
    const bool rightRepaired = sampleScan::zeroNonFinite (right, numSamples);

    // Zeros and non-finite values only: silent once repaired.
    return (leftRepaired || rightRepaired) && sampleScan::isSilent (left, right, numSamples);
}
} // namespace

StripEngine::StripEngine() = default;

void StripEngine::prepare (double newSampleRate, int newMaxBlockSize)
{
    maxBlockSize = std::max (1, newMaxBlockSize);
    sampleRate = newSampleRate;
    target = cpuDispatch::chosen();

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
    delayedLeft.assign (blockLength, 0.0);
    delayedRight.assign (blockLength, 0.0);

    switchStep = 1.0 / (0.005 * sampleRate);
    smoothingCoef = 1.0 - std::exp (-1.0 / (0.02 * sampleRate));
    rampsPrimed = false;

    reset();
}

void StripEngine::reset()
{
    levelMatcher.reset();
    resetAllButLevelMatcher();
}

// What reset() does to everything but the level matcher.
void StripEngine::resetAllButLevelMatcher() noexcept
{
    filterBank.restart();
    gate.restart();
    transientShaper.reset();
    compressor.restart();
    limiter.reset();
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

// The first block with sound after a sleep: every state starts clean and
// every ramp at the stored snapshot, as after reset(). Unlike reset(), the
// ramps stay primed, so the snapshot that arrives with the next block glides
// from here as in any running engine. Left unprimed, that snapshot would
// restart the filter bank and clear its states while the signal plays: a
// click whose size depends on the host's block size.
//
// The level matcher is left as it stood when the engine fell asleep: its
// gain, measurements and filters carry on as if the silence had not been
// heard. Its gain holds through quiet stretches while awake, and a pause
// long enough to sleep is no different: cleared, it would start the next
// phrase at unity, as loud as the strip without matching, and take seconds
// to measure its way back.
void StripEngine::wake() noexcept
{
    resetAllButLevelMatcher();
    rampsPrimed = true;
}

void StripEngine::setParameters (const StripParams& newParams) noexcept TORVEL_NONBLOCKING
{
    // The processor hands over a snapshot every block, nearly always the
    // same as the last: then there is nothing to do, unless the filter bank
    // still has a change of structure to take up.
    if (rampsPrimed && newParams == params && ! filterBank.hasDeferredChange())
        return;

    // The targets always hold the stored trims as gains, so a power is
    // only needed for a trim that moved.
    if (newParams.inputDb != params.inputDb)
        inputGainTarget = gainFromDbByPower (newParams.inputDb);
    if (newParams.outputDb != params.outputDb)
        outputGainTarget = gainFromDbByPower (newParams.outputDb);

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

    if (target == cpuDispatch::Target::avx2Fma)
        processBlockAvx2 (left, right, std::max (0, numSamples));
    else
        processBlock (left, right, std::max (0, numSamples));
}

// The engine's own loops for AVX2; the stages choose their own versions.
TORVEL_AVX2_TWIN void StripEngine::processBlockAvx2 (double* left, double* right, int numSamples) noexcept
{
    processBlock (left, right, numSamples);
}

void StripEngine::processBlock (double* left, double* right, int numSamples) noexcept
{
    const bool silent = sanitiseAndTestSilence (left, right, numSamples);

    if (asleep)
    {
        if (silent)
        {
            meters.countBlock();
            return;
        }
        wake();
    }
    silentSamples = silent ? silentSamples + numSamples : 0;

    const auto inputPeaks = runInputPass (left, right, numSamples);
    routeBlock (left, right, numSamples);
    const auto outputPeaks = runOutputPass (left, right, numSamples);

    EngineMeters::raisePeak (meters.inputPeakLeft, inputPeaks.left);
    EngineMeters::raisePeak (meters.inputPeakRight, inputPeaks.right);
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

// Keeps the raw block for the dry path, then applies the input trim,
// polarity and mono. Mono feeds the left channel to the right; the left is
// never changed by it. Returns the raw block's peaks.
StripEngine::StereoPeaks StripEngine::runInputPass (double* left, double* right, int numSamples) noexcept
{
    std::copy (left, left + numSamples, dryLeft.begin());
    std::copy (right, right + numSamples, dryRight.begin());

    double peakLeft = 0.0, peakRight = 0.0;
    const double polarityTarget = params.polarity != 0 ? -1.0 : 1.0;
    const double monoTarget = switchTarget (params.mono);

    const auto applyTrims = [] (double& l, double& r, double gain, double mono) noexcept
    {
        l *= gain;
        r *= gain;
        if (mono == 1.0)
            r = l;
        else
            r += (l - r) * mono;
    };

    // With the trim, the polarity and mono at rest their steps change
    // nothing, and the loop needs none of them.
    if (inputGain == inputGainTarget && polarityRamp == polarityTarget && monoRamp == monoTarget)
    {
        const double gain = inputGain * polarityRamp;
        for (int i = 0; i < numSamples; ++i)
        {
            peakLeft = std::max (peakLeft, std::abs (left[i]));
            peakRight = std::max (peakRight, std::abs (right[i]));
            applyTrims (left[i], right[i], gain, monoRamp);
        }
        return { peakLeft, peakRight };
    }

    for (int i = 0; i < numSamples; ++i)
    {
        peakLeft = std::max (peakLeft, std::abs (left[i]));
        peakRight = std::max (peakRight, std::abs (right[i]));

        stepGlide (inputGain, inputGainTarget, smoothingCoef);
        stepRamp (polarityRamp, polarityTarget, 2.0 * switchStep);
        stepRamp (monoRamp, monoTarget, switchStep);
        applyTrims (left[i], right[i], inputGain * polarityRamp, monoRamp);
    }
    return { peakLeft, peakRight };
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

// The output pass in three sweeps over the block: trims, console and level
// match; the limiter; the dry path. None of them reads what a later one
// changes, so this gives what one sweep per sample would.
StripEngine::StereoPeaks StripEngine::runOutputPass (double* left, double* right, int numSamples) noexcept
{
    runTrimConsoleAndMatch (left, right, numSamples);

    const double lowestLimiterGain = limiter.processBlock (left, right, numSamples, params.safety == 0);
    EngineMeters::lowerReduction (meters.limiterReductionDb, SafetyLimiter::reductionDb (lowestLimiterGain));

    const auto peaks = mixDryPath (left, right, numSamples);
    EngineMeters::raisePeak (meters.outputPeakLeft, peaks.left);
    EngineMeters::raisePeak (meters.outputPeakRight, peaks.right);
    return peaks;
}

void StripEngine::runTrimConsoleAndMatch (double* left, double* right, int numSamples) noexcept
{
    const double consoleTarget = switchTarget (params.console);
    const bool wantDynamicsFirst = params.dynamicsBeforeEq != 0;
    const bool wantKeyOnly = params.scInternal != 0;
    const bool levelMatchOn = params.levelMatch != 0;
    bool routingPending = wantDynamicsFirst != routeDynamicsFirst || wantKeyOnly != routeKeyOnly;

    // Trim, routing fade, console switch and drive all at rest: every glide
    // and ramp of the loop below would step onto the value it holds (a
    // glide at its target moves by 0 and lands on it).
    const bool atRest = outputGain == outputGainTarget && ! routingPending && routingFade == 1.0
                     && consoleRamp == consoleTarget && currentDriveDb == params.driveDb;

    // At rest with the console off and the matcher idle at unity: only the
    // output trim is left, and the matcher only counts.
    if (atRest && consoleTarget == 0.0 && levelMatcher.isIdle (levelMatchOn))
    {
        const double gain = routingFade * outputGain;
        if (gain != 1.0)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] *= gain;
                right[i] *= gain;
            }
        }
        levelMatcher.skipIdle (numSamples);
        return;
    }

    // The console stages around the output trim, on both channels in one
    // register (the left in the low lane), at the console's ramp.
    const auto runConsole = [this] (double* l, double* r, double trim, double ramp) noexcept
    {
        __m128d pair = _mm_set_pd (*r, *l);
        if (ramp > 0.0)
            pair = driveStage.processPair (pair, currentDriveDb, ramp);

        pair = _mm_mul_pd (pair, _mm_set1_pd (trim));

        if (ramp > 0.0)
            pair = busStage.processPair (pair, ConsoleStage::busStageDriveDb, ramp);

        _mm_storel_pd (l, pair);
        _mm_storeh_pd (r, pair);
    };

    // At rest with the console fully on: only the stages are left to run.
    if (atRest && consoleTarget == 1.0)
    {
        const double trim = routingFade * outputGain;
        for (int i = 0; i < numSamples; ++i)
            runConsole (left + i, right + i, trim, 1.0);

        levelMatcher.processBlock (dryLeft.data(), dryRight.data(), left, right, numSamples, levelMatchOn);
        return;
    }

    // The block was routed before this pass. When the routing switches at a
    // sample inside it, the rest of the block still carries the old routing,
    // so the fade stays closed until the next block brings the new one in.
    bool routingSwitchedInBlock = false;

    for (int i = 0; i < numSamples; ++i)
    {
        stepGlide (outputGain, outputGainTarget, smoothingCoef);

        if (! routingSwitchedInBlock)
            stepRamp (routingFade, routingPending ? 0.0 : 1.0, switchStep);
        if (routingPending && routingFade == 0.0)
        {
            routeDynamicsFirst = wantDynamicsFirst;
            routeKeyOnly = wantKeyOnly;
            routingSwitchedInBlock = true;
            routingPending = false;
        }

        // The console stages start from clean memories whenever they are
        // switched on from fully off.
        if (risesFromOff (consoleRamp, consoleTarget))
            clearConsoleMemories();
        stepRamp (consoleRamp, consoleTarget, switchStep);
        stepGlide (currentDriveDb, params.driveDb, smoothingCoef);

        runConsole (left + i, right + i, routingFade * outputGain, consoleRamp);
    }

    // The matcher hears each processed sample as the loop above left it, so
    // it can run over the whole block afterwards.
    levelMatcher.processBlock (dryLeft.data(), dryRight.data(), left, right, numSamples, levelMatchOn);
}

// The dry path: the raw input delayed by the latency, for delta and bypass.
// Returns the block's output peaks.
StripEngine::StereoPeaks StripEngine::mixDryPath (double* left, double* right, int numSamples) noexcept
{
    delayDryBlock (dryLeft.data(), dryDelayLeft, delayedLeft.data(), numSamples);
    delayDryBlock (dryRight.data(), dryDelayRight, delayedRight.data(), numSamples);
    const int ringLength = static_cast<int> (dryDelayLeft.size());
    dryDelayIndex = (int) ((dryDelayIndex + (int64_t) numSamples) % ringLength);

    double outputPeakLeft = 0.0, outputPeakRight = 0.0;
    const double deltaTarget = switchTarget (params.delta);
    const double bypassTarget = switchTarget (params.bypass);

    // Ramps at rest take no steps.
    const bool rampsMove = deltaRamp != deltaTarget || bypassRamp != bypassTarget;

    // Delta and bypass off and at rest: y - 0 x dry + (dry - y) x 0 is y
    // itself (but for the sign of a zero), as the engine's samples and the
    // delayed dry ones are finite by now, so the output stands as it is.
    if (! rampsMove && deltaRamp == 0.0 && bypassRamp == 0.0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            outputPeakLeft = std::max (outputPeakLeft, std::abs (left[i]));
            outputPeakRight = std::max (outputPeakRight, std::abs (right[i]));
        }
        return { outputPeakLeft, outputPeakRight };
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const double delayedL = delayedLeft[(size_t) i];
        const double delayedR = delayedRight[(size_t) i];

        if (rampsMove)
        {
            stepRamp (deltaRamp, deltaTarget, switchStep);
            stepRamp (bypassRamp, bypassTarget, switchStep);
        }

        // Fully bypassed, the output is the delayed input bit for bit, so a
        // null test against the dry track cancels completely.
        if (bypassRamp == 1.0)
        {
            left[i] = delayedL;
            right[i] = delayedR;
        }
        else
        {
            const double yl = left[i] - deltaRamp * delayedL;
            const double yr = right[i] - deltaRamp * delayedR;
            left[i] = yl + (delayedL - yl) * bypassRamp;
            right[i] = yr + (delayedR - yr) * bypassRamp;
        }

        outputPeakLeft = std::max (outputPeakLeft, std::abs (left[i]));
        outputPeakRight = std::max (outputPeakRight, std::abs (right[i]));
    }

    return { outputPeakLeft, outputPeakRight };
}

// One channel of the dry delay for a whole block, as if each sample were
// written at the ring's position and the sample one position further read
// back: with the ring one longer than the latency, that is the raw input of
// exactly one latency ago. Copies runs instead of stepping sample by
// sample; the caller then moves the position on by the block's length.
void StripEngine::delayDryBlock (const double* dry, std::vector<double>& ring, double* delayed, int numSamples) const noexcept
{
    const int ringLength = static_cast<int> (ring.size());

    // The first ringLength - 1 outputs come from the ring as it stands,
    // starting one after the position; later ones from this block's input.
    const int fromRing = std::min (numSamples, ringLength - 1);
    const int readFrom = dryDelayIndex + 1 == ringLength ? 0 : dryDelayIndex + 1;
    const int beforeWrap = std::min (fromRing, ringLength - readFrom);
    std::copy_n (ring.begin() + readFrom, beforeWrap, delayed);
    std::copy_n (ring.begin(), fromRing - beforeWrap, delayed + beforeWrap);
    std::copy (dry, dry + (numSamples - fromRing), delayed + fromRing);

    // Only the last ringLength inputs of the block stay in the ring.
    const int kept = std::min (numSamples, ringLength);
    const int writeTo = (int) ((dryDelayIndex + (int64_t) (numSamples - kept)) % ringLength);
    const int untilWrap = std::min (kept, ringLength - writeTo);
    const double* keptInput = dry + (numSamples - kept);
    std::copy_n (keptInput, untilWrap, ring.begin() + writeTo);
    std::copy_n (keptInput + untilWrap, kept - untilWrap, ring.begin());
}

// Each stage runs over the whole block before the next one starts. A stage's
// output depends only on its input and its own state, so this gives what
// running the three per sample would, and the tight loops cost far less.
void StripEngine::processDynamics (double* left, double* right, int numSamples, bool externalKey) noexcept
{
    const double gateMinimumDb = runGate (left, right, numSamples);
    transientShaper.processBlock (left, right, numSamples);
    const double compMinimumDb = runCompressor (left, right, numSamples, externalKey);

    EngineMeters::lowerReduction (meters.gateReductionDb, gateMinimumDb);
    EngineMeters::lowerReduction (meters.compReductionDb, compMinimumDb);
}

// The gate under its on/off crossfade; returns its lowest gain in dB.
double StripEngine::runGate (double* left, double* right, int numSamples) noexcept
{
    return gate.processCrossfaded (gateRamp, switchTarget (params.gateOn), switchStep, left, right, numSamples);
}

// The compressor under its on/off crossfade, keyed from the filtered copy
// when externalKey; returns its lowest gain in dB.
double StripEngine::runCompressor (double* left, double* right, int numSamples, bool externalKey) noexcept
{
    return compressor.processCrossfaded (compRamp, switchTarget (params.compOn), switchStep, left, right,
                                         externalKey ? keyLeft.data() : nullptr, externalKey ? keyRight.data() : nullptr, numSamples);
}

void StripEngine::clearConsoleMemories() noexcept
{
    driveStage.clear();
    busStage.clear();
}
} // namespace torvel
