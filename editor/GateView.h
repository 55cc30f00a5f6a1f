#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace torvel
{
// The gate scope: the input level of the last 120 meter ticks (about 4 s at
// the editor's 33 ms tick) as a grey area, what the gate lets through as a
// line, and the threshold as a dashed line with its value. 0 dB lies at the
// top edge, -60 dB at the bottom. Message thread only.
class GateView : public juce::Component
{
public:
    static constexpr int historyLength = 120;
    static constexpr float floorDb = -60.0f;

    GateView() = default;
    ~GateView() override = default;

    // Appends one point (the oldest one is overwritten) and repaints.
    void push (float levelDb, float gateGainDb, float thresholdDb);

    void paint (juce::Graphics&) override;

    // Vertical position of a level, limited to 0..-60 dB.
    float levelToY (float db) const noexcept;

    // Where the threshold text goes: above the dashed line, but never above
    // the top edge nor below the bottom one.
    juce::Rectangle<float> getThresholdTextArea() const noexcept;

    // Slot `age` counted from the oldest point (0) to the newest (119).
    float getLevelDb (int age) const noexcept { return levelDb[slotOf (age)]; }
    float getGateGainDb (int age) const noexcept { return gateGainDb[slotOf (age)]; }
    int getWriteIndex() const noexcept { return writeIndex; }
    float getThresholdDb() const noexcept { return thresholdDb; }

private:
    std::array<float, historyLength> levelDb {};
    std::array<float, historyLength> gateGainDb {};
    int writeIndex = 0;
    float thresholdDb = -40.0f;

    int slotOf (int age) const noexcept { return (writeIndex + age) % historyLength; }

    void drawGrid (juce::Graphics&) const;
    void drawHistory (juce::Graphics&) const;
    void drawThreshold (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateView)
};
} // namespace torvel
