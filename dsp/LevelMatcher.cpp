#include "LevelMatcher.h"

void LevelMatcher::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
}

void LevelMatcher::reset() noexcept {}

double LevelMatcher::process (double, double, double, double, bool) noexcept
{
    return 1.0;
}
