#include "MeterBallistics.h"

#include "LevelText.h"
#include "StripClock.h"
#include "TorvelAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace torvel
{
namespace
{
// No finite float peak reaches this (the largest is about +771 dB); it only
// keeps an infinite peak from making an infinite level.
constexpr float ceilingDb = 1000.0f;

// Below -60 dB the meters look the same, so their hash does too.
constexpr float hashFloorDb = -60.0f;

float takeSlot (std::atomic<float>& slot, bool reset) noexcept
{
    return reset ? slot.exchange (0.0f) : slot.load();
}

// A level to whole dB for the hash, with anything that is not a number
// taken as the floor, so the rounding below is always defined.
std::uint32_t hashableLevel (float db) noexcept
{
    if (std::isnan (db))
        db = hashFloorDb;

    const auto clamped = std::clamp (db, hashFloorDb, ceilingDb);
    return static_cast<std::uint32_t> (static_cast<std::int32_t> (std::nearbyint (clamped)));
}
} // namespace

float MeterBallistics::peakToDb (float peak) noexcept
{
    return std::min (linearToDb (peak), ceilingDb);
}

int MeterBallistics::update (TorvelAudioProcessor& processor)
{
    return update (processor.engine.meters, ! processor.hasOpenEditor());
}

int MeterBallistics::update (EngineMeters& meters, bool resetSlots)
{
    const auto now = StripClock::nowMs();

    if (now - lastUpdateMs < throttleMs)
        return changeHash;

    const auto dt = lastUpdateMs > 0.0 ? std::min ((now - lastUpdateMs) / 1000.0, 1.0) : 0.0;
    lastUpdateMs = now;

    std::array<float, 4> peaks {};
    const auto count = static_cast<int> (meters.blockCount.load (std::memory_order_acquire));

    if (count != lastBlockCount)
    {
        lastCountChangeMs = now;
        lastBlockCount = count;

        peaks[0] = takeSlot (meters.inputPeakLeft, resetSlots);
        peaks[1] = takeSlot (meters.inputPeakRight, resetSlots);
        peaks[2] = takeSlot (meters.outputPeakLeft, resetSlots);
        peaks[3] = takeSlot (meters.outputPeakRight, resetSlots);
        gateReductionDb = takeSlot (meters.gateReductionDb, resetSlots);
        compReductionDb = takeSlot (meters.compReductionDb, resetSlots);
        // The limiter's slot is not shown on the strip and is left alone.
    }
    else if (now - lastCountChangeMs > reductionTimeoutMs)
    {
        gateReductionDb = 0.0f;
        compReductionDb = 0.0f;
    }

    const auto fall = static_cast<float> (fallDbPerSecond * dt);

    for (size_t i = 0; i < levelDb.size(); ++i)
        levelDb[i] = std::max (levelDb[i] - fall, peakToDb (peaks[i]));

    changeHash = computeHash();
    return changeHash;
}

int MeterBallistics::computeHash() const noexcept
{
    // Unsigned, so that it wraps instead of overflowing.
    std::uint32_t hash = 0;

    for (const auto level : levelDb)
        hash = hash * 31u + hashableLevel (level);

    for (const auto reduction : { gateReductionDb, compReductionDb })
        for (int led = 0; led < (int) ledThresholdsDb.size(); ++led)
            hash = hash * 2u + (isLedLit (reduction, led) ? 1u : 0u);

    return static_cast<int> (hash);
}
} // namespace torvel
