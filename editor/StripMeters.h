#pragma once

#include "MeterReading.h"
#include "PeakLevels.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The compact view's "IN · GR · OUT" block: stereo input bars, the
// compressor's gain-reduction bar and stereo output bars, with the input and
// output peak holds printed underneath. A click anywhere clears the holds.
//
// The bars fall by a fixed factor per engine block that reaches the editor,
// not per timer tick, so they stand still while the host sends no audio.
class StripMeters : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    // The reduction at which the gain-reduction bar is full.
    static constexpr float fullReductionDb = 20.0f;

    StripMeters() = default;
    ~StripMeters() override = default;

    // One new engine block: bars jump up to a higher peak at once and
    // otherwise decay; the holds keep the highest peak seen.
    void update (const MeterReading& reading);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Where a level in dB lies on the bars: -60 dB at the bottom of the bar
    // area, +6 dB at its top.
    float dbToY (float db) const noexcept;

    float getBarHeight() const noexcept;
    float getInputLevel (int channel) const noexcept { return peaks.in[channel]; }
    float getOutputLevel (int channel) const noexcept { return peaks.out[channel]; }
    float getCompReductionDb() const noexcept { return compReductionDb; }
    float getInputPeakHold() const noexcept { return peaks.inHold; }
    float getOutputPeakHold() const noexcept { return peaks.outHold; }

private:
    PeakLevels peaks;
    float compReductionDb = 0.0f;

    void drawStereoBar (juce::Graphics&, float centreX, const float (&levels)[2]) const;
    void drawGainReductionBar (juce::Graphics&) const;
    void drawZeroTicks (juce::Graphics&) const;
    void drawLabels (juce::Graphics&) const;
    void drawPeakHolds (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StripMeters)
};
} // namespace torvel
