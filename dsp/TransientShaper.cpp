#include "TransientShaper.h"

#include "DynamicsMath.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
struct HitShape
{
    double gainSmoothingMs;
    double fastAttackMs;
};

// Sharp, Natural, Round: the rounder the shape, the slower the fast envelope
// catches an onset and the slower the gain follows.
constexpr std::array<HitShape, 3> hitShapes { { { 0.1, 0.02 }, { 0.3, 0.05 }, { 1.5, 0.7 } } };

struct FollowerTimes
{
    double attackMs, releaseMs, holdMs;
};

constexpr FollowerTimes slowAttackTimes { 10.0, 40.0, 10.0 };
constexpr FollowerTimes slowReleaseTimes { 0.05, 250.0, 15.0 };
constexpr FollowerTimes fastReleaseTimes { 0.05, 20.0, 15.0 };
constexpr double fastReleaseMs = 40.0;
constexpr double fastHoldMs = 10.0;

constexpr double envelopeFloor = 1.0e-5;
constexpr double attackMargin = 1.9952623149688795; // 6 dB
constexpr double maximumEmphasisDb = 24.0;
constexpr double gainSnapDb = 1.0e-9;

constexpr double lowestDetectorHz = 5.0;
constexpr double highestDetectorShare = 0.49;
} // namespace

TransientShaper::TransientShaper()
{
    updateCoefficients();
}

void TransientShaper::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    target = cpuDispatch::chosen();
    reset();
    updateCoefficients();
}

void TransientShaper::reset() noexcept
{
    detector.reset();

    envelopes.reset();

    gainDb = 0.0;
}

double TransientShaper::limitDetectorFrequency (double hz, double sampleRate) noexcept
{
    return std::clamp (hz, lowestDetectorHz, highestDetectorShare * sampleRate);
}

void TransientShaper::setParameters (const TransientSettings& newSettings) noexcept
{
    if (newSettings == settings)
        return;

    settings = newSettings;
    updateCoefficients();
}

void TransientShaper::updateCoefficients() noexcept
{
    // An index from outside the three shapes would read past the table.
    const auto& shape = hitShapes[(size_t) std::clamp (settings.shape, 0, 2)];

    envelopes.setTimes (fast, shape.fastAttackMs, fastReleaseMs, fastHoldMs, sampleRate);
    envelopes.setTimes (slowAttack, slowAttackTimes.attackMs, slowAttackTimes.releaseMs, slowAttackTimes.holdMs, sampleRate);
    envelopes.setTimes (slowRelease, slowReleaseTimes.attackMs, slowReleaseTimes.releaseMs, slowReleaseTimes.holdMs, sampleRate);
    envelopes.setTimes (fastRelease, fastReleaseTimes.attackMs, fastReleaseTimes.releaseMs, fastReleaseTimes.holdMs, sampleRate);
    gainCoef = retainedPerSample (shape.gainSmoothingMs, sampleRate);

    const double highPassHz = limitDetectorFrequency (settings.detectHpHz, sampleRate);
    const double lowPassHz = limitDetectorFrequency (settings.detectLpHz, sampleRate);

    detector.setFrequencies (highPassHz, lowPassHz, sampleRate);
}

// The AVX2 build of the block loop also runs the four envelopes in one
// register; both builds give the same samples bit for bit.
TORVEL_AVX2_TWIN void TransientShaper::shapeBlockAvx2 (double* left, double* right, int numSamples) noexcept
{
    shapeBlockWith<true> (left, right, numSamples);
}

void TransientShaper::shapeBlock (double* left, double* right, int numSamples) noexcept
{
    shapeBlockWith<false> (left, right, numSamples);
}

template <bool avx2Envelopes>
void TransientShaper::shapeBlockWith (double* left, double* right, int numSamples) noexcept
{
    if (isNeutral())
    {
        detector.levels (left, right, numSamples, [this] (double level) { followLevel<avx2Envelopes> (level); });
        return;
    }

    // The detector reads each sample before the gain changes it.
    int i = 0;
    detector.levels (left, right, numSamples, [&] (double level) {
        followLevel<avx2Envelopes> (level);
        applyGain (left[i], right[i]);
        ++i;
    });
}

void TransientShaper::processSample (double& left, double& right) noexcept
{
    followLevel<false> (detectLevel (left, right));
    applyGain (left, right);
}

void TransientShaper::applyGain (double& left, double& right) noexcept
{
    if (isNeutral())
        return;

    const double targetDb = targetGainDb();
    // Only the way home to 0 dB lands early: that is where the shaper leaves
    // the signal untouched again.
    gainDb = glideByRetained (gainDb, targetDb, gainCoef, targetDb == 0.0 ? gainSnapDb : 0.0);

    if (gainDb != 0.0)
    {
        const double gain = gainFromDb (gainDb);
        left *= gain;
        right *= gain;
    }
}

double TransientShaper::detectLevel (double left, double right) noexcept
{
    // A fourth-order band limit per channel, so rumble or hiss outside the
    // focus range does not trigger the envelopes.
    return detector.level (left, right);
}

double TransientShaper::targetGainDb() const noexcept
{
    const double fastEnv = std::max (envelopeFloor, envelopes.getEnvelope (fast));
    const double slowAttackEnv = std::max (envelopeFloor, envelopes.getEnvelope (slowAttack));
    const double slowReleaseEnv = std::max (envelopeFloor, envelopes.getEnvelope (slowRelease));
    const double fastReleaseEnv = std::max (envelopeFloor, envelopes.getEnvelope (fastRelease));

    // How far the onset runs ahead of the slow envelope, beyond 6 dB.
    const double attackDb = fastEnv > attackMargin * slowAttackEnv
                              ? dbFromGain (fastEnv / (attackMargin * slowAttackEnv))
                              : 0.0;

    // How far the decay lingers above a quickly releasing envelope.
    const double sustainDb = slowReleaseEnv > fastReleaseEnv ? dbFromGain (slowReleaseEnv / fastReleaseEnv) : 0.0;

    return std::clamp (settings.attack * attackDb, -maximumEmphasisDb, maximumEmphasisDb)
         + std::clamp (settings.sustain * sustainDb, -maximumEmphasisDb, maximumEmphasisDb);
}
} // namespace torvel
