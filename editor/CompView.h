#pragma once

#include "StripParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The compressor scope: the static curve (input along the bottom, output up
// the left side, -60..0 dBFS in a centred square) drawn with the engine's
// own curve functions, the threshold, and the signal's current point.
// Message thread only.
class CompView : public juce::Component
{
public:
    static constexpr float floorDb = -60.0f;

    CompView() = default;
    ~CompView() override = default;

    // Replaces what is shown (the compressor's settings, whose enabled
    // field is the compressor switch, the input level in dB and the
    // measured gain reduction) and repaints.
    void setState (const CompressorSettings& settings, float inputDb, float reductionDb);

    void paint (juce::Graphics&) override;

    // The curve's output level for an input level, both in dB: the input
    // itself while the compressor is off, otherwise the static gain plus
    // the makeup gain.
    double curveOutputDb (double inputDb) const noexcept;

    // The plot square and the positions of input and output levels in it.
    juce::Rectangle<float> getPlotArea() const noexcept;
    float inputToX (float db) const noexcept;
    float outputToY (float db) const noexcept;

    // Whether the live point is drawn, and its centre.
    bool showsLivePoint() const noexcept;
    juce::Point<float> getLivePoint() const noexcept;

    // "THRESHOLD -20 dBFS" while the compressor is on, else "OFF".
    juce::String getCaption() const;

    const CompressorSettings& getSettings() const noexcept { return settings; }
    float getInputDb() const noexcept { return inputDb; }
    float getReductionDb() const noexcept { return reductionDb; }

private:
    CompressorSettings settings; // every switch off, ratio 4, threshold 0 dB
    float inputDb = -100.0f;
    float reductionDb = 0.0f;

    bool isOn() const noexcept { return settings.enabled != 0; }

    void drawGrid (juce::Graphics&) const;
    void drawCurve (juce::Graphics&) const;
    void drawLivePoint (juce::Graphics&) const;
    void drawCaption (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompView)
};
} // namespace torvel
