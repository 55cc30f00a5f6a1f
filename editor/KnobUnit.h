#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace torvel
{
// A caption and the rotary knob it names, built and destroyed as one piece.
// The attachment is declared last so that it lets go of the slider before
// the slider goes.
struct KnobUnit
{
    juce::Label label;
    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

// Double-click, or a click with Alt held, returns the knob to the
// parameter's default (as a legal plain value). Nothing for a missing
// parameter.
inline void returnToDefaultOnDoubleClick (juce::Slider& slider, const juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue())),
                                          juce::ModifierKeys::altModifier);
}
} // namespace torvel
