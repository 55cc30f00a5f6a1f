#include "FilterBank.h"

void FilterBank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    restart();
}

void FilterBank::restart()
{
    clearStates();
    setParameters (settings);
}

void FilterBank::setParameters (const EqSettings& newSettings)
{
    settings = newSettings;
}

void FilterBank::process (double*, double*, int) noexcept {}

void FilterBank::clearStates() noexcept {}
