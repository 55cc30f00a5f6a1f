#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvel
{
// A repeatable test signal: a 997 Hz tone with a slow level swell, noise and
// a short burst above full scale near the end, so that every stage of a
// channel strip, the safety limiter included, has something to do.
juce::AudioBuffer<float> makeTestSignal (int channels, double sampleRate, double seconds);
} // namespace torvel
