#pragma once

#include "TorvelAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The expanded view's strip with every control. For now an empty component
// that the content places and shows.
class WideStrip : public juce::Component
{
public:
    explicit WideStrip (TorvelAudioProcessor& owner) : processor (owner) {}

private:
    [[maybe_unused]] TorvelAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WideStrip)
};
} // namespace torvel
