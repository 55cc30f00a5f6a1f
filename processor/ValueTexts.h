#pragma once

#include <juce_core/juce_core.h>

namespace torvel
{
// The texts hosts and the editor show for the float parameters. The length
// argument is ignored: texts are never shortened.
juce::String decibelText (float value, int maximumStringLength);
juce::String frequencyText (float value, int maximumStringLength);
juce::String offableFrequencyText (float value, int maximumStringLength);
juce::String timeText (float value, int maximumStringLength);
juce::String percentText (float value, int maximumStringLength);
juce::String signedPercentText (float value, int maximumStringLength);
juce::String qText (float value, int maximumStringLength);
juce::String ratioText (float value, int maximumStringLength);

// value with exactly `decimals` decimals, the magnitude rounded half away
// from zero, and a minus sign for any negative value (even one that prints
// as zero).
juce::String formatFixed (double value, int decimals);
} // namespace torvel
