#pragma once

#include "StripParams.h"

// High- and low-pass filters and the console EQ. Neutral for now: it keeps
// its settings and passes the signal unchanged.
class FilterBank
{
public:
    void prepare (double newSampleRate);
    void restart();
    void setParameters (const EqSettings& newSettings);
    void process (double* left, double* right, int numSamples) noexcept;
    void clearStates() noexcept;

private:
    double sampleRate = 48000.0;
    EqSettings settings;
};
