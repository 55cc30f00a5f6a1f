#include "StripCompressor.h"

void StripCompressor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    restart();
}

void StripCompressor::restart()
{
    setParameters (settings);
}

void StripCompressor::setParameters (const CompressorSettings& newSettings)
{
    settings = newSettings;
}

double StripCompressor::processSample (double&, double&, double, double) noexcept
{
    return 0.0;
}
