#pragma once

namespace torvel
{
// What the editor's timer takes out of the engine's meters for one new
// block, handed on to the meters and the scope panel. The gate reduction
// travels beside it, since only the scope panel and the LED column show it.
struct MeterReading
{
    float inputPeakLeft = 0.0f;   // linear peak magnitudes
    float inputPeakRight = 0.0f;
    float outputPeakLeft = 0.0f;
    float outputPeakRight = 0.0f;
    float compReductionDb = 0.0f; // 0 or below
};
} // namespace torvel
