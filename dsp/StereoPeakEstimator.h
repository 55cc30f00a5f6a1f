#pragma once

#include "CpuDispatch.h"
#include "PeakInterpolator.h"

#include <array>
#include <cstdint>

namespace torvel
{
// The true-peak estimates of both channels, one stereo sample at a time:
// bit for bit what two PeakInterpolators give, for less work.
//
// The four points of a stream value are tracked together, four lanes at a
// time, instead of one after the other. Where the processor has AVX2 (the
// choice is made in prepare()), both channels share every register: the
// half-sample interpolation, the four fractional kernels and the tracker.
// Each lane still adds its products in the order PeakInterpolator defines,
// and no product is fused with its sum, so the values do not change.
//
// All storage is fixed-size; nothing here allocates. No member asks for
// more than the usual alignment (the loads do not need it), so the engine
// that holds this is allocated like any other object.
class StereoPeakEstimator
{
public:
    struct Peaks
    {
        float left = 0.0f, right = 0.0f;
    };

    // Computes the kernels for the rate, clears the state and picks the
    // instruction set the estimates run on (cpuDispatch::chosen()).
    void prepare (double sampleRate) noexcept;

    void reset() noexcept;
    void setThreshold (float newThreshold) noexcept;

    // PeakInterpolator::estimatePeak() of each channel.
    Peaks estimate (float left, float right) noexcept { return (this->*estimateStereo) (left, right); }

    void appendWithoutEstimating (float left, float right) noexcept
    {
        channels[0].appendWithoutEstimating (left);
        channels[1].appendWithoutEstimating (right);
    }

    // appendWithoutEstimating() for each sample of a run.
    void appendRunWithoutEstimating (const double* left, const double* right, int numSamples) noexcept
    {
        channels[0].appendRunWithoutEstimating (left, numSamples);
        channels[1].appendRunWithoutEstimating (right, numSamples);
    }

    void rebuildWindow() noexcept;

    bool isHalfBand() const noexcept { return channels[0].isHalfBand(); }
    int estimatorDelay() const noexcept { return channels[0].estimatorDelay(); }
    cpuDispatch::Target target() const noexcept { return chosenTarget; }

private:
    static constexpr int kernelLength = PeakInterpolator::kernelLength;
    static constexpr int windowLength = PeakInterpolator::windowLength;

    Peaks estimateBaseline (float left, float right) noexcept;
    void pushStreamValue (PeakInterpolator& channel, float x, float& peak) const noexcept;
    void interpolateAndTrack (PeakInterpolator& channel, float& peak) const noexcept;

    Peaks estimateAvx2 (float left, float right) noexcept;
    void pushStereoAvx2 (float left, float right, Peaks& peaks) noexcept;

    std::array<PeakInterpolator, 2> channels;
    Peaks (StereoPeakEstimator::*estimateStereo) (float, float) noexcept = &StereoPeakEstimator::estimateBaseline;
    cpuDispatch::Target chosenTarget = cpuDispatch::Target::baseline;

    // Lanes of the tracker that hold points: all four at four points per
    // stream value, the first two at two.
    std::array<uint32_t, 4> pointLanes {};

    // The fractional kernels twice over, side by side in groups of four, so
    // one eight-lane load gives the same four taps to both channels.
    std::array<float, 2 * 4 * windowLength> fractionKernelPairs {};

    // For the half-sample point with AVX2: both channels' histories as
    // (left, right) pairs, written twice like PeakInterpolator's, and the
    // kernel with each tap doubled, so that four taps of both channels are
    // one load. Lane 2 m + c then holds partial sum m of channel c.
    static constexpr int historyLength = PeakInterpolator::historyLength;
    void refreshPairedHistory() noexcept;
    std::array<float, 2 * kernelLength> halfKernelDoubled {};
    std::array<float, 2 * 2 * historyLength> pairedHistory {};
};
} // namespace torvel
