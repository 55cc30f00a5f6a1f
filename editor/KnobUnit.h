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
} // namespace torvel
