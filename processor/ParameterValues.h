#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace torvel
{
// Reading a parameter's value. A host may send a parameter NaN or an
// infinity, and the framework passes them on: a switch keeps them as they
// came. The engine's snapshot and every view read values through these, so
// that what is drawn is what is heard: NaN reads as the parameter's default,
// and an infinity as the end of the range it points to, which is what the
// framework's own conversions (and so the engine's cached values) make of it.

// The value, or the fallback when the value is NaN or infinite. Inline: the
// audio thread reads every parameter through it once a block.
inline float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

// The normalised value, 0..1.
float normalisedValueOf (const juce::AudioProcessorParameter& parameter) noexcept;

// The same as a plain value within the parameter's range.
float plainValueOf (const juce::RangedAudioParameter& parameter) noexcept;
} // namespace torvel
