#include "ParameterValues.h"

namespace torvel
{
float normalisedValueOf (const juce::AudioProcessorParameter& parameter) noexcept
{
    // Holding to 0..1 first turns an infinity into the end it points to and
    // lets NaN through to be replaced.
    return finiteOr (juce::jlimit (0.0f, 1.0f, parameter.getValue()), juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue()));
}

float plainValueOf (const juce::RangedAudioParameter& parameter) noexcept
{
    return parameter.convertFrom0to1 (normalisedValueOf (parameter));
}
} // namespace torvel
