#pragma once

#include "ReductionLeds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The expanded view's gain-reduction indicator: row G for the gate, row C
// for the compressor, five LEDs each, lit at ledThresholdsDb.
class LedColumn : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    // A reading must move by more than this before the column takes it and
    // repaints: small movements cost no painting.
    static constexpr float hysteresisDb = 0.2f;

    LedColumn() = default;
    ~LedColumn() override = default;

    // One meter tick with both reductions (dB, 0 or below). Either both are
    // taken or, when neither moved far enough, neither.
    void setReadings (float gateReductionDb, float compReductionDb);

    void paint (juce::Graphics&) override;

    float getGateReductionDb() const noexcept { return gateReductionDb; }
    float getCompReductionDb() const noexcept { return compReductionDb; }

    // How many LEDs a reduction lights (they light from the left).
    static int litLedCount (float reductionDb) noexcept;

    // The centre of LED `led` (0..4) in row `row` (0 gate, 1 compressor).
    juce::Point<float> getLedCentre (int row, int led) const noexcept;

private:
    float gateReductionDb = 0.0f;
    float compReductionDb = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedColumn)
};
} // namespace torvel
