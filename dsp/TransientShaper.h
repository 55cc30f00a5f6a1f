#pragma once

#include "StripParams.h"

// Attack and sustain shaper. Neutral for now.
class TransientShaper
{
public:
    void prepare (double newSampleRate);
    void reset() noexcept;
    void setParameters (const TransientSettings& newSettings);
    void processSample (double& left, double& right) noexcept;

private:
    double sampleRate = 48000.0;
    TransientSettings settings;
};
