#pragma once

#include <atomic>
#include <cstdint>

namespace torvel
{
// The only data the engine publishes while it runs. The audio thread folds
// each block's figures in; a reader on another thread takes the slots by
// exchange with zero whenever blockCount has moved, and the following blocks
// accumulate from zero again.
struct EngineMeters
{
    std::atomic<float> inputPeakLeft { 0.0f };
    std::atomic<float> inputPeakRight { 0.0f };
    std::atomic<float> outputPeakLeft { 0.0f };
    std::atomic<float> outputPeakRight { 0.0f };
    std::atomic<float> gateReductionDb { 0.0f };
    std::atomic<float> compReductionDb { 0.0f };
    std::atomic<float> limiterReductionDb { 0.0f };
    std::atomic<int32_t> blockCount { 0 };

    // Peaks only grow until a reader clears them. A plain load, compare and
    // exchange: a reader's clear that slips in between is overwritten and the
    // value then counts towards that reader's next interval.
    static void raisePeak (std::atomic<float>& slot, double blockPeak) noexcept
    {
        const auto value = static_cast<float> (blockPeak);
        if (value > slot.load (std::memory_order_relaxed))
            slot.exchange (value, std::memory_order_relaxed);
    }

    // Reductions (0 dB or below) only fall until a reader clears them.
    static void lowerReduction (std::atomic<float>& slot, double blockMinimumDb) noexcept
    {
        const auto value = static_cast<float> (blockMinimumDb);
        if (value < slot.load (std::memory_order_relaxed))
            slot.exchange (value, std::memory_order_relaxed);
    }

    void countBlock() noexcept
    {
        // Wraps; release so a reader that sees the new count sees the slots.
        blockCount.fetch_add (1, std::memory_order_release);
    }
};

static_assert (std::atomic<float>::is_always_lock_free);
static_assert (std::atomic<int32_t>::is_always_lock_free);
static_assert (sizeof (std::atomic<float>) == 4 && sizeof (std::atomic<int32_t>) == 4);
} // namespace torvel
