#include "FilterBank.h"

#include "SampleScan.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace torvel
{
namespace
{
    constexpr double glideTimeConstantSeconds = 0.02;

    // The sections of several cascades, run in series on both channels one
    // sample at a time. The arithmetic per section is BiquadCascade's,
    // bit for bit; the two channels share one SSE2 register.
    class SectionChain
    {
    public:
        void clear() noexcept { count = 0; }

        void add (BiquadCascade& cascade) noexcept
        {
            if (! cascade.active)
                return;

            for (int k = 0; k < cascade.sectionCount; ++k)
                links[(size_t) count++] = { &cascade.sections[(size_t) k], &cascade.state[0][(size_t) k], &cascade.state[1][(size_t) k] };
        }

        // With AVX2 the same arithmetic, bit for bit (nothing is fused), in
        // the three-operand encoding, which spares the register copies the
        // two-operand SSE2 forms need around every multiplication.
        void process (double* left, double* right, int numSamples, cpuDispatch::Target target) noexcept
        {
            if (count == 0)
                return;

            if (target == cpuDispatch::Target::avx2Fma)
                processAvx2 (left, right, numSamples);
            else
                processSections (left, right, numSamples);
        }

    private:
        TORVEL_AVX2_FMA void processAvx2 (double* left, double* right, int numSamples) noexcept
        {
            processSections (left, right, numSamples);
        }

        __attribute__ ((always_inline)) void processSections (double* left, double* right, int numSamples) noexcept
        {

            struct Section
            {
                __m128d b0, b1, b2, a1, a2, s1, s2;
            };
            std::array<Section, maxLinks> sections;

            for (int k = 0; k < count; ++k)
            {
                const auto& link = links[(size_t) k];
                const auto& c = *link.coefficients;
                sections[(size_t) k] = { _mm_set1_pd (c.b0), _mm_set1_pd (c.b1), _mm_set1_pd (c.b2), _mm_set1_pd (c.a1), _mm_set1_pd (c.a2),
                                         _mm_set_pd ((*link.right)[0], (*link.left)[0]), _mm_set_pd ((*link.right)[1], (*link.left)[1]) };
            }

            for (int i = 0; i < numSamples; ++i)
            {
                __m128d x = _mm_set_pd (right[i], left[i]);

                // Unrolled by two, which halves the loop's own counting and
                // jumping per sample (by four gains nothing more).
#pragma GCC unroll 2
                for (int k = 0; k < count; ++k)
                {
                    auto& s = sections[(size_t) k];
                    const __m128d y = _mm_add_pd (_mm_mul_pd (s.b0, x), s.s1);
                    s.s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (s.b1, x), _mm_mul_pd (s.a1, y)), s.s2);
                    s.s2 = _mm_sub_pd (_mm_mul_pd (s.b2, x), _mm_mul_pd (s.a2, y));
                    x = y;
                }

                _mm_store_sd (left + i, x);
                _mm_storeh_pd (right + i, x);
            }

            for (int k = 0; k < count; ++k)
            {
                const auto& s = sections[(size_t) k];
                auto& link = links[(size_t) k];
                _mm_store_sd (&(*link.left)[0], s.s1);
                _mm_storeh_pd (&(*link.right)[0], s.s1);
                _mm_store_sd (&(*link.left)[1], s.s2);
                _mm_storeh_pd (&(*link.right)[1], s.s2);
            }
        }

        using SectionState = std::array<double, 2>;

        struct Link
        {
            const BiquadSection* coefficients;
            SectionState* left;
            SectionState* right;
        };

        static constexpr int maxLinks = FilterBank::numStages * BandFilterDesign::maxSections;

        std::array<Link, maxLinks> links;
        int count = 0;
    };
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
    target = cpuDispatch::chosen();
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
    updateStages (buildEqBands (settings, sampleRate));
}

void FilterBank::updateStages (const EqBandList& newBands) noexcept
{
    // Handing a stage the band it already took changes nothing, unless a
    // change of structure was left waiting or the stages are to snap: then
    // every stage takes its band again.
    const bool everyStage = snapPending || changeDeferred;
    changeDeferred = false;

    for (int i = 0; i < numStages; ++i)
    {
        const auto& band = newBands.bands[(size_t) i];
        if (! everyStage && band == bands.bands[(size_t) i])
            continue;

        bands.bands[(size_t) i] = band;
        updateStage (stages[(size_t) i], band);
        noteWhereStageStands (i);
    }

    snapPending = false;
}

void FilterBank::updateStage (FilterStage& stage, const EqBand& band) noexcept
{
    const bool gainType = carriesGain (band.type);
    const StageKey newKey { band.type, gainType ? 0 : band.slopeDbPerOct, gainType || band.enabled };

    // Below 1 Hz the design uses 1 Hz anyway; limiting here keeps the log
    // finite for a zero or negative frequency, which would otherwise turn
    // the glide into not-a-number.
    const double newLogFreq = stage.targetLogs.frequency (std::max (1.0, band.frequencyHz));
    const double newLogQ = stage.targetLogs.q (band.clampedQ());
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
    for (uint32_t pending = movingStages; pending != 0; pending &= pending - 1)
    {
        const int i = std::countr_zero (pending);
        auto& stage = stages[(size_t) i];
        stage.glideTowardsTargets (glideCoef);
        stage.redesign (sampleRate);
        noteWhereStageStands (i);
    }
}

// A stage at rest stays so until it is handed a new band, and a glide step
// or a design would change nothing there, so it leaves the moving set here
// and rejoins it in updateStages(). A crossfading stage is not at rest, so
// a stage whose fade ends is seen at the next glide step, as before.
void FilterBank::noteWhereStageStands (int index) noexcept
{
    const auto& stage = stages[(size_t) index];
    const uint32_t bit = uint32_t { 1 } << index;
    runningStages = stage.isRunning() ? (runningStages | bit) : (runningStages & ~bit);
    movingStages = stage.isAtRest() ? (movingStages & ~bit) : (movingStages | bit);
}

void FilterBank::process (double* left, double* right, int numSamples) noexcept
{
    // Pieces follow a running 16-sample grid, so glide steps fall at the
    // same places whatever the host's block size.
    for (int done = 0; done < numSamples;)
    {
        if (subBlockPos == 0 && movingStages != 0)
            stepGlides();

        const int pieceLength = std::min (glideInterval - subBlockPos, numSamples - done);
        processPiece (left + done, right + done, pieceLength);

        subBlockPos = (subBlockPos + pieceLength) % glideInterval;
        done += pieceLength;
    }
}

void FilterBank::processPiece (double* left, double* right, int numSamples) noexcept
{
    // Stages that are not crossfading run together, all their sections one
    // sample at a time: each section's recursion waits for its previous
    // sample, and a sample passing through many sections in a row lets the
    // processor work on several sections at once. A crossfading stage runs
    // on its own, in its place in the order.
    SectionChain chain;

    for (uint32_t running = runningStages; running != 0; running &= running - 1)
    {
        auto& stage = stages[(size_t) std::countr_zero (running)];

        if (stage.isCrossfading())
        {
            chain.process (left, right, numSamples, target);
            chain.clear();
            stage.process (left, right, numSamples, fadeStep);
        }
        else
        {
            chain.add (stage.live);
        }
    }

    chain.process (left, right, numSamples, target);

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
} // namespace torvel
