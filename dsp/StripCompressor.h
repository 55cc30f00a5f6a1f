#pragma once

#include "StripParams.h"

// The strip's compressor. Neutral for now: no gain change.
class StripCompressor
{
public:
    void prepare (double newSampleRate);
    void restart();
    void setParameters (const CompressorSettings& newSettings);

    // Returns the lower of the two channels' gains in dB.
    double processSample (double& left, double& right, double keyLeft, double keyRight) noexcept;

private:
    double sampleRate = 48000.0;
    CompressorSettings settings;
};
