#pragma once

#include "StripParams.h"

// Downward expander with hold and hysteresis. Neutral for now: always open.
class StripGate
{
public:
    void prepare (double newSampleRate);
    void setParameters (const GateSettings& newSettings);
    void restart() noexcept;
    double process (double& left, double& right) noexcept;

private:
    double sampleRate = 48000.0;
    GateSettings settings;
};
