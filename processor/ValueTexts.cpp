/*
 * Turns plain parameter values into display texts with their units. The functions share two
 * rounding routes: formatFixed for texts with decimals, where halves go away from zero, and
 * roundedText for whole numbers, where halves go to even.
 */
#include "ValueTexts.h"

#include <cmath>

namespace torvel
{
juce::String formatFixed (double value, int decimals)
{
    if (! std::isfinite (value))
        return std::isnan (value) ? "nan" : (value < 0 ? "-inf" : "inf");

    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;

    // std::llround rounds halves away from zero, unlike the framework's
    // number formatting, which rounds exact ties to even.
    const long long scaled = std::llround (std::abs (value) * (double) scale);
    // The sign is taken from value itself, since scaled holds only the magnitude.
    juce::String text = value < 0.0 ? "-" : "";
    text << juce::String (scaled / scale);
    // The padding keeps leading zeros of the fraction: 2.0625 with two decimals scales to 206,
    // giving 2 and 6, hence "2.06".
    if (decimals > 0)
        text << "." << juce::String (scaled % scale).paddedLeft ('0', decimals);
    return text;
}

namespace
{
juce::String roundedText (float value)
{
    // Halves to even, as the framework's roundToInt does.
    return juce::String (juce::roundToInt (value));
}
} // namespace

juce::String decibelText (float value, int)
{
    // The threshold keeps a plus off values that print as zero: 0.04 gives "0.0 dB".
    return juce::String (value > 0.05f ? "+" : "") + formatFixed (value, 1) + " dB";
}

juce::String frequencyText (float value, int)
{
    // Decimals drop as the number grows: 2500 gives "2.50 kHz" and 12500 gives "12.5 kHz".
    if (value >= 1000.0f)
        return formatFixed ((double) value / 1000.0, value < 10000.0f ? 2 : 1) + " kHz";
    return roundedText (value) + " Hz";
}

juce::String offableFrequencyText (float value, int length)
{
    if (value <= 0.0f)
        return "OFF";
    return frequencyText (value, length);
}

juce::String timeText (float value, int)
{
    if (value >= 1000.0f)
        return formatFixed ((double) value / 1000.0, 2) + " s";
    return roundedText (value) + " ms";
}

juce::String percentText (float value, int)
{
    return roundedText (value) + " %";
}

juce::String signedPercentText (float value, int)
{
    // The limit matches the rounding: 0.5 goes to even and prints "0 %", while 0.6 prints "+1 %".
    return juce::String (value > 0.5f ? "+" : "") + roundedText (value) + " %";
}

juce::String qText (float value, int)
{
    return formatFixed (value, 2);
}

juce::String ratioText (float value, int)
{
    // From 99.5 up the text is fixed, so the numeric form ends at "99:1".
    if (value >= 99.5f)
        return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e:1"));
    if (value < 10.0f)
        return formatFixed (value, 1) + ":1";
    return roundedText (value) + ":1";
}
} // namespace torvel
