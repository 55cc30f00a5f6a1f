#pragma once

#include "MeterReading.h"

#include <algorithm>

namespace torvel
{
// The input and output peak meters of both views: a bar jumps up to a new
// peak at once and otherwise keeps a fixed share of its value per engine
// block that reaches the editor, and a hold keeps the highest peak until it
// is cleared. The compact meters and the expanded view's side meters share
// it, so a level falls alike in either view.
struct PeakLevels
{
    // The share a bar keeps of its previous value at each new block.
    static constexpr float decayPerBlock = 0.86f;

    float in[2] {};
    float out[2] {};
    float inHold = 0.0f;
    float outHold = 0.0f;

    void take (const MeterReading& reading) noexcept
    {
        const float inPeaks[2] { reading.inputPeakLeft, reading.inputPeakRight };
        const float outPeaks[2] { reading.outputPeakLeft, reading.outputPeakRight };
        for (int channel = 0; channel < 2; ++channel)
        {
            in[channel] = std::max (decayPerBlock * in[channel], inPeaks[channel]);
            out[channel] = std::max (decayPerBlock * out[channel], outPeaks[channel]);
            inHold = std::max (inHold, inPeaks[channel]);
            outHold = std::max (outHold, outPeaks[channel]);
        }
    }

    void clearHolds() noexcept
    {
        inHold = 0.0f;
        outHold = 0.0f;
    }
};
} // namespace torvel
