#pragma once

#include <juce_core/juce_core.h>

namespace torvel
{
// A linear peak in dB: 20·log10, never below -100 dB, and -100 dB for a
// peak of 0 or less, so silence has a place on every scale.
float linearToDb (float linearGain) noexcept;

// The level readouts' text: "-inf" for a peak of 0 or less, otherwise the
// level in dB with exactly one decimal ("-6.0", "0.0", "6.0").
juce::String gainToDbText (float linearGain);
} // namespace torvel
