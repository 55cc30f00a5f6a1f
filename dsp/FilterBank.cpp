#include "FilterBank.h"

#include "SampleScan.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double glideTimeConstantSeconds = 0.02;
    constexpr double crossfadeSeconds = 0.01;

} // namespace

FilterBank::FilterBank() noexcept
{
    // Usable before the host prepares: the rates for 48 kHz.
    glideCoef = std::exp (-glideInterval / (glideTimeConstantSeconds * sampleRate));
    fadeStep = 1.0 / (crossfadeSeconds * sampleRate);
}

void FilterBank::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    glideCoef = std::exp (-glideInterval / (glideTimeConstantSeconds * sampleRate));
    fadeStep = 1.0 / (crossfadeSeconds * sampleRate);
    restart();
}

void FilterBank::restart() noexcept
{
    clearStates();
    snapPending = true;
    subBlockPos = 0;
    setParameters (settings);
}

void FilterBank::setParameters (const EqSettings& newSettings) noexcept
{
    if (newSettings == settings && ! snapPending && ! changeDeferred)
        return;

    settings = newSettings;
    bands = buildEqBands (settings, sampleRate);
    updateStages (bands);
}

void FilterBank::updateStages (const EqBandList& newBands) noexcept
{
    changeDeferred = false;

    for (size_t i = 0; i < stages.size(); ++i)
        updateStage (stages[i], newBands.bands[i]);

    snapPending = false;
    rebuildActiveList();
    settled = allStagesAtRest();
}

void FilterBank::updateStage (FilterStage& stage, const EqBand& band) noexcept
{
    const bool gainType = carriesGain (band.type);
    const StageKey newKey { band.type, gainType ? 0 : band.slopeDbPerOct, gainType || band.enabled };

    // Below 1 Hz the design uses 1 Hz anyway; limiting here keeps the log
    // finite for a zero or negative frequency, which would otherwise turn
    // the glide into not-a-number.
    const double newLogFreq = std::log (std::max (1.0, band.frequencyHz));
    const double newLogQ = std::log (band.clampedQ());
    const double newGainDb = gainType && band.enabled ? band.gainDb : 0.0;

    const auto storeTargets = [&]
    {
        stage.targetLogFreq = newLogFreq;
        stage.targetLogQ = newLogQ;
        stage.targetGainDb = newGainDb;
    };

    if (snapPending)
    {
        stage.key = newKey;
        storeTargets();
        stage.jumpToTargets();
        stage.fade = 0.0;
        stage.designed = false;
        stage.live.active = false;
        stage.outgoing.active = false;
        stage.clearStates();
        return; // designed at the start of the next glide step
    }

    // A gain band switched off fades out by gliding its gain to 0 dB where
    // it stands; frequency and Q do not wander off meanwhile.
    if (! band.enabled && stage.holdsGainType() && stage.isSounding())
    {
        stage.targetGainDb = 0.0;
        return;
    }

    // One crossfade at a time: a second change of structure waits for the
    // first to finish and is taken up by a later call.
    if (newKey != stage.key && stage.isCrossfading())
    {
        changeDeferred = true;
        return;
    }

    storeTargets();

    if (newKey == stage.key)
        return; // the glide carries the stage to its targets

    // A new structure starts at its own frequency and Q: gliding in from
    // the old band's values (or a pass filter's resting place) would sweep
    // audibly.
    stage.key = newKey;
    stage.logFreq = stage.targetLogFreq;
    stage.logQ = stage.targetLogQ;

    // Crossfade from the running filter, or bring a pass filter in from the
    // dry signal. A gain band on a silent stage needs neither: its gain
    // glides up from 0 dB.
    if (stage.live.active || isPassFilter (newKey.type))
    {
        stage.startCrossfade();
        stage.gainDb = stage.targetGainDb;
    }

    stage.live.clearState();
    stage.designed = false;
    stage.redesign (sampleRate);
}

void FilterBank::stepGlides() noexcept
{
    for (auto& stage : stages)
    {
        stage.glideTowardsTargets (glideCoef);
        stage.redesign (sampleRate);
    }

    rebuildActiveList();
    settled = allStagesAtRest();
}

bool FilterBank::allStagesAtRest() const noexcept
{
    for (const auto& stage : stages)
        if (! stage.isAtRest())
            return false;

    return true;
}

void FilterBank::rebuildActiveList() noexcept
{
    activeCount = 0;

    for (int i = 0; i < numStages; ++i)
        if (stages[(size_t) i].isRunning())
            activeList[(size_t) activeCount++] = i;
}

void FilterBank::process (double* left, double* right, int numSamples) noexcept
{
    // Pieces follow a running 16-sample grid, so glide steps fall at the
    // same places whatever the host's block size.
    for (int done = 0; done < numSamples;)
    {
        if (subBlockPos == 0 && ! settled)
            stepGlides();

        const int pieceLength = std::min (glideInterval - subBlockPos, numSamples - done);
        processPiece (left + done, right + done, pieceLength);

        subBlockPos = (subBlockPos + pieceLength) % glideInterval;
        done += pieceLength;
    }
}

void FilterBank::processPiece (double* left, double* right, int numSamples) noexcept
{
    for (int i = 0; i < activeCount; ++i)
        stages[(size_t) activeList[(size_t) i]].process (left, right, numSamples, fadeStep);

    // A filter that has blown up would stay silent or noisy for good.
    // Clearing every state lets the next piece start clean with the same
    // coefficients.
    const bool leftBroken = sampleScan::zeroNonFinite (left, numSamples);
    const bool rightBroken = sampleScan::zeroNonFinite (right, numSamples);

    if (leftBroken || rightBroken)
        clearStates();
}

void FilterBank::clearStates() noexcept
{
    for (auto& stage : stages)
        stage.clearStates();
}
