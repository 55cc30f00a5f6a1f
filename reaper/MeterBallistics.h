#pragma once

#include "EngineMeters.h"
#include "ReductionLeds.h"

#include <array>

namespace torvel
{
class TorvelAudioProcessor;

// The meters of one instance's strips: falling peak levels and the gate and
// compressor reductions, taken from the engine's slots at most every 15 ms.
// The instance's mixer strip and its console column share one record, so the
// work per instance stays the same however many strips draw it.
//
// The mixer strip may draw on the host's thread while the console column
// draws on JUCE's: both update and read the record only while they draw,
// holding the palette's lock (ThemePalette::getLock), which guards it.
struct MeterBallistics
{
    static constexpr double throttleMs = 15.0;
    static constexpr double reductionTimeoutMs = 200.0;
    static constexpr float fallDbPerSecond = 30.0f;
    static constexpr float floorDb = -100.0f;

    // Input left, input right, output left, output right.
    std::array<float, 4> levelDb { floorDb, floorDb, floorDb, floorDb };
    float gateReductionDb = 0.0f;
    float compReductionDb = 0.0f;
    double lastUpdateMs = 0.0;
    double lastCountChangeMs = 0.0;
    int lastBlockCount = 0;
    int changeHash = 0;

    // Brings the record up to date from the processor's engine and returns
    // the hash of what the meters show. While the plug-in's own editor is
    // open, that editor clears the slots and the strips only read them.
    int update (TorvelAudioProcessor& processor);

    // The same from a set of slots: cleared by exchange when
    // `resetSlots`, only loaded otherwise.
    int update (EngineMeters& meters, bool resetSlots);

    // What the meters show as one number: the four levels to whole dB (below
    // -60 dB as -60) and every LED's state.
    int computeHash() const noexcept;

    // A linear peak as the meter's level in dB, -100 for nothing.
    static float peakToDb (float peak) noexcept;

    bool isLedLit (float reductionDb, int led) const noexcept { return isReductionLedLit (reductionDb, led); }
};
} // namespace torvel
