#include "ParameterRanges.h"
#include "ParameterTable.h"
#include "TorvelAudioProcessor.h"
#include "ValueTexts.h"

namespace torvel
{
namespace
{
using TextFunction = juce::String (*) (float, int);

constexpr int versionHint = 1;

TextFunction textFunctionFor (ValueText text)
{
    switch (text)
    {
        case ValueText::decibel:          return decibelText;
        case ValueText::offableFrequency: return offableFrequencyText;
        case ValueText::frequency:        return frequencyText;
        case ValueText::q:                return qText;
        case ValueText::time:             return timeText;
        case ValueText::signedPercent:    return signedPercentText;
        case ValueText::percent:          return percentText;
        case ValueText::ratio:            return ratioText;
        case ValueText::none:             break;
    }
    return nullptr;
}

juce::NormalisableRange<float> rangeFor (const ParameterSpec& spec)
{
    switch (spec.shape)
    {
        case ParameterShape::logarithmic:        return makeLogRange (spec.start, spec.end);
        case ParameterShape::offableLogarithmic: return makeOffableLogRange (spec.start, spec.end);
        case ParameterShape::linear:
        case ParameterShape::toggle:
        case ParameterShape::choice:             break;
    }
    return makeLinearRange (spec.start, spec.end);
}

juce::String toString (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id { toString (spec.id), versionHint };
    const auto name = toString (spec.name);

    if (spec.shape == ParameterShape::toggle)
        return std::make_unique<juce::AudioParameterBool> (id, name, spec.defaultValue > 0.5f);

    if (spec.shape == ParameterShape::choice)
    {
        juce::StringArray choices;
        for (auto choice : hitShapeNames)
            choices.add (toString (choice));
        return std::make_unique<juce::AudioParameterChoice> (id, name, choices, (int) spec.defaultValue);
    }

    return std::make_unique<juce::AudioParameterFloat> (
        id,
        name,
        rangeFor (spec),
        spec.defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (textFunctionFor (spec.text)));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TorvelAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : parameterTable)
        layout.add (makeParameter (spec));
    return layout;
}
} // namespace torvel
