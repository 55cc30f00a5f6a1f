#include "StripGate.h"

void StripGate::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    setParameters (settings);
}

void StripGate::setParameters (const GateSettings& newSettings)
{
    settings = newSettings;
}

void StripGate::restart() noexcept {}

double StripGate::process (double&, double&) noexcept
{
    return 0.0;
}
