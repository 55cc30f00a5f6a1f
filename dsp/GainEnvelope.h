#pragma once

#include "DynamicsMath.h"

namespace torvel
{
// One channel's state in the compressor: the detector memories and the gain
// envelopes, all gains in dB (0 or below).
struct GainEnvelope
{
    double fastDb = 0.0;
    double slowDb = 0.0;     // only moves while the automatic release runs
    double appliedDb = 0.0;
    double appliedGain = 1.0; // appliedDb as a linear factor, kept in step with it
    double hpState = 0.0;    // low-pass memory of the key high-pass
    double msState = 0.0;    // mean square of the detector input

    void clear() noexcept { *this = GainEnvelope {}; }

    void setApplied (double db) noexcept
    {
        appliedDb = db;
        appliedGain = gainFromDb (db);
    }

    // Fully linked channels carry the same gain; the detector memories stay
    // each channel's own.
    void copyGainFrom (const GainEnvelope& other) noexcept
    {
        fastDb = other.fastDb;
        slowDb = other.slowDb;
        appliedDb = other.appliedDb;
        appliedGain = other.appliedGain;
    }

    // Lets a change between one and two envelopes continue from the gain in
    // force instead of jumping to whatever the other envelope last held.
    void alignEnvelopesToApplied() noexcept
    {
        fastDb = appliedDb;
        slowDb = appliedDb;
    }
};
} // namespace torvel
