#pragma once

#include "StripParams.h"

namespace torvel
{
// The compressor's static curve and timing, derived from its settings. The
// compressor runs on these values and the compressor view draws the curve
// with the same functions, so what is shown is what is heard.
struct CompressorParams
{
    double makeupDb = 0.0;
    double thresholdDb = 0.0;
    double ratio = 4.0;
    double kneeDb = 20.0;
    double attackMs = 85.0;
    double releaseMs = 100.0;
    double slowReleaseMs = 0.0; // 0: no slow envelope (automatic release off)
    double mix = 1.0;           // wet share
    double link = 1.0;
    bool externalKey = false;
    double rmsMs = 5.0;
    bool feedback = true;       // the detector hears the compressed signal

    // Gain in dB (0 or below) that a steady input level in dB receives: a
    // soft knee of kneeDb centred on the threshold, then 1:ratio above it.
    // Inline, as the compressor's level solve calls it every sample.
    double staticGainDb (double inputDb) const noexcept
    {
        const double overDb = inputDb - thresholdDb;
        const double slopeAbove = 1.0 / ratio - 1.0;

        if (2.0 * overDb <= -kneeDb)
            return 0.0;

        if (2.0 * overDb >= kneeDb)
            return slopeAbove * overDb;

        const double intoKnee = overDb + 0.5 * kneeDb;
        return intoKnee * intoKnee * slopeAbove / (2.0 * kneeDb);
    }

    // Derivative of staticGainDb with respect to the input level: 0 below
    // the knee, 1/ratio - 1 above it.
    double staticSlope (double inputDb) const noexcept
    {
        const double overDb = inputDb - thresholdDb;
        const double slopeAbove = 1.0 / ratio - 1.0;

        if (2.0 * overDb <= -kneeDb)
            return 0.0;

        if (2.0 * overDb >= kneeDb)
            return slopeAbove;

        return (overDb + 0.5 * kneeDb) * slopeAbove / kneeDb;
    }
};

// Pure; ignores the settings' enabled switch, which is the engine's business.
CompressorParams makeCompressorParams (const CompressorSettings& settings) noexcept;
} // namespace torvel
