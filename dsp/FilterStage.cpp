/*
 * Runs one filter position by turning its gliding values into coefficients and filtering both
 * channels in place. A glide step moves the current values, then the redesign brings the live
 * filter in line with them, so the two are called in that order. While the fade is above zero,
 * processing blends the outgoing filter with the live one; otherwise the live filter runs alone.
 */
#include "FilterStage.h"

#include "DynamicsMath.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
    // In natural logarithms this is about one part in a million: 0.001 Hz at 1 kHz.
    constexpr double logSnap = 1.0e-6;
    constexpr double gainSnapDb = 0.001;
} // namespace

void FilterStage::jumpToTargets() noexcept
{
    logFreq = targetLogFreq;
    logQ = targetLogQ;
    gainDb = targetGainDb;
}

void FilterStage::glideTowardsTargets (double glideCoef) noexcept
{
    logFreq = glideByRetained (logFreq, targetLogFreq, glideCoef, logSnap);
    logQ = glideByRetained (logQ, targetLogQ, glideCoef, logSnap);
    // The snap also guarantees that a gain gliding out reaches exactly 0 dB,
    // where the stage drops out of processing.
    gainDb = glideByRetained (gainDb, targetGainDb, glideCoef, gainSnapDb);
}

bool FilterStage::isSilentByDesign() const noexcept
{
    return ! key.designable || (holdsGainType() && gainDb == 0.0);
}

bool FilterStage::liveMatchesCurrentValues() const noexcept
{
    // Exact comparison works because a glide lands on its target, after which the values stop
    // changing.
    return live.active && designed && logFreq == designedLogFreq && logQ == designedLogQ && gainDb == designedGainDb;
}

bool FilterStage::isAtRest() const noexcept
{
    const bool onTarget = logFreq == targetLogFreq && logQ == targetLogQ && gainDb == targetGainDb;
    // A silent stage still counts as moving until redesign() has switched its live filter off.
    const bool designDone = isSilentByDesign() ? ! live.active : liveMatchesCurrentValues();
    return onTarget && designDone && ! isCrossfading();
}

void FilterStage::redesign (double sampleRate) noexcept
{
    if (isSilentByDesign())
    {
        if (live.active)
        {
            live.active = false;
            live.clearState();
        }
        return;
    }

    if (liveMatchesCurrentValues())
        return;

    EqBand band;
    // A switched-off gain band still needs a real filter while its gain glides to 0 dB.
    band.enabled = true;
    band.type = key.type;
    band.frequencyHz = designValues.frequency (logFreq);
    band.gainDb = gainDb;
    band.q = designValues.q (logQ);
    band.slopeDbPerOct = key.slope;

    // The state stays: the new coefficients continue from where the old ones
    // left the filter.
    live.setDesign (designBandFilter (band, sampleRate));
    live.active = true;
    designed = true;
    designedLogFreq = logFreq;
    designedLogQ = logQ;
    designedGainDb = gainDb;
}

void FilterStage::startCrossfade() noexcept
{
    outgoing = live;
    fade = 1.0;
}

void FilterStage::process (double* left, double* right, int numSamples, double fadeStep) noexcept
{
    if (isCrossfading())
    {
        crossfade (left, right, numSamples, fadeStep);
        return;
    }

    live.processBlock (left, right, numSamples);
}

void FilterStage::crossfade (double* left, double* right, int numSamples, double fadeStep) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // All four outputs are computed before the input samples are overwritten below.
        const double newLeft = live.processSample (left[i], 0);
        const double newRight = live.processSample (right[i], 1);
        const double oldLeft = outgoing.processSample (left[i], 0);
        const double oldRight = outgoing.processSample (right[i], 1);

        left[i] = newLeft + (oldLeft - newLeft) * fade;
        right[i] = newRight + (oldRight - newRight) * fade;

        // Clamping to exactly zero ends the crossfade. At 48 kHz the bank's step is 1/480, so this
        // takes about 480 samples; if it happens mid-block, the remaining samples take only the
        // live output.
        fade = std::max (0.0, fade - fadeStep);
        if (fade == 0.0)
            outgoing.active = false;
    }
}

void FilterStage::clearStates() noexcept
{
    live.clearState();
    outgoing.clearState();
}
} // namespace torvel
