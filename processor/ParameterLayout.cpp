/*
 * Builds the processor's host parameters from parameterTable, one per row and in row order.
 * createParameterLayout hands each row to makeParameter, which picks the JUCE parameter class from
 * the row's shape. Float rows also go through rangeFor and textFunctionFor, while toggles and the
 * choice return before those and leave the row's range and text unread.
 */
#include "ParameterRanges.h"
#include "ParameterTable.h"
#include "TorvelAudioProcessor.h"
#include "ValueTexts.h"

namespace torvel
{
namespace
{
using TextFunction = juce::String (*) (float, int);

// JUCE's Audio Unit wrapper sorts parameters by this hint first, so changing it can move existing
// parameters in the host's list.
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
    // A null pointer makes an empty std::function, and AudioParameterFloat then uses its own
    // number text.
    return nullptr;
}

juce::NormalisableRange<float> rangeFor (const ParameterDefinition& definition)
{
    switch (definition.shape)
    {
        case ParameterShape::logarithmic:        return makeLogRange (definition.start, definition.end);
        case ParameterShape::offableLogarithmic: return makeOffableLogRange (definition.start, definition.end);
        case ParameterShape::linear:
        case ParameterShape::toggle:
        case ParameterShape::choice:             break;
    }
    // Only linear rows arrive here, since makeParameter returns earlier for toggles and the
    // choice.
    return makeLinearRange (definition.start, definition.end);
}

juce::String toString (std::string_view text)
{
    // A string_view need not end in a null byte, so the length goes along.
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterDefinition& definition)
{
    const juce::ParameterID id { toString (definition.id), versionHint };
    const auto name = toString (definition.name);

    if (definition.shape == ParameterShape::toggle)
        return std::make_unique<juce::AudioParameterBool> (id, name, definition.defaultValue > 0.5f);

    if (definition.shape == ParameterShape::choice)
    {
        // Every choice row gets the hit shape names, and its default is an index into them: 1
        // selects Natural.
        juce::StringArray choices;
        for (auto choice : hitShapeNames)
            choices.add (toString (choice));
        return std::make_unique<juce::AudioParameterChoice> (id, name, choices, (int) definition.defaultValue);
    }

    return std::make_unique<juce::AudioParameterFloat> (
        id,
        name,
        rangeFor (definition),
        definition.defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (textFunctionFor (definition.text)));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TorvelAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& definition : parameterTable)
        layout.add (makeParameter (definition));
    return layout;
}
} // namespace torvel
