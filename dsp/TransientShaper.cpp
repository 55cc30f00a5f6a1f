#include "TransientShaper.h"

void TransientShaper::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
    setParameters (settings);
}

void TransientShaper::reset() noexcept {}

void TransientShaper::setParameters (const TransientSettings& newSettings)
{
    settings = newSettings;
}

void TransientShaper::processSample (double&, double&) noexcept {}
