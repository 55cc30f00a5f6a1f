#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvel
{
// Linear range whose legal value maps NaN to the start, so a bad value from a
// host can never reach the engine.
juce::NormalisableRange<float> makeLinearRange (float start, float end);

// Logarithmic range over [start, end].
juce::NormalisableRange<float> makeLogRange (float start, float end);

// A switchable frequency: normalised values below 0.05 mean off (plain 0);
// from 0.05 to 1 the frequency travels logarithmically from a to b. a may be
// above b (a low-pass that falls as the control rises).
juce::NormalisableRange<float> makeOffableLogRange (float a, float b);
} // namespace torvel
