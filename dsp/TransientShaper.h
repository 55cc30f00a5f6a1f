#pragma once

#include "CpuDispatch.h"
#include "DetectorSection.h"
#include "EnvelopeFollowers.h"
#include "StripParams.h"

#include <array>

namespace torvel
{
// Raises or lowers the attacks and the sustain of hits by up to 24 dB each.
//
// A band-limited detector feeds four envelopes: the attack measure is how far
// a fast envelope runs ahead of a slower one (beyond 6 dB), the sustain
// measure how far a slowly releasing envelope lingers above a quickly
// releasing one. The hit shape sets how fast the fast envelope and the gain
// move. One gain serves both channels.
//
// It runs on every sample so its envelopes are always current, but leaves the
// signal bit for bit untouched while attack, sustain and its own smoothed gain
// are all 0; the gain lands exactly on 0 once the settings return to 0.
class TransientShaper
{
public:
    TransientShaper();

    // Takes the rate, resets and recomputes from the stored settings.
    void prepare (double newSampleRate);

    void reset() noexcept;

    // Settings equal to the ones in force cost nothing.
    void setParameters (const TransientSettings& newSettings) noexcept;

    void processSample (double& left, double& right) noexcept;

    // The same as processSample() on every sample of the block. A block
    // that starts neutral (attack, sustain and gain all 0) stays neutral
    // and only feeds the envelopes, which is most of the time.
    void processBlock (double* left, double* right, int numSamples) noexcept
    {
        if (target == cpuDispatch::Target::avx2Fma)
            shapeBlockAvx2 (left, right, numSamples);
        else
            shapeBlock (left, right, numSamples);
    }

    // The detector's frequencies stay between 5 Hz and 0.49 times the sample
    // rate, where its filters remain stable.
    static double limitDetectorFrequency (double hz, double sampleRate) noexcept;

private:
    enum FollowerIndex
    {
        fast,
        slowAttack,
        slowRelease,
        fastRelease
    };

    void shapeBlock (double* left, double* right, int numSamples) noexcept;
    void shapeBlockAvx2 (double* left, double* right, int numSamples) noexcept;
    template <bool avx2Envelopes>
    void shapeBlockWith (double* left, double* right, int numSamples) noexcept;
    void updateCoefficients() noexcept;
    bool isNeutral() const noexcept { return settings.attack == 0.0 && settings.sustain == 0.0 && gainDb == 0.0; }
    double detectLevel (double left, double right) noexcept;

    template <bool avx2Envelopes>
    void followLevel (double level) noexcept
    {
        if constexpr (avx2Envelopes)
            envelopes.processAvx2 (level);
        else
            envelopes.process (level);
    }

    void applyGain (double& left, double& right) noexcept;
    double targetGainDb() const noexcept;

    cpuDispatch::Target target = cpuDispatch::Target::baseline; // chosen in prepare()
    double gainDb = 0.0;
    double sampleRate = 48000.0;
    double gainCoef = 0.0;
    EnvelopeFollowers envelopes; // indexed by FollowerIndex

    StereoBandLimit detector;

    TransientSettings settings;
};
} // namespace torvel
