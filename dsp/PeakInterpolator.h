#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace torvel
{
// Estimates the true (inter-sample) peak of one channel, one input sample at a
// time. Up to 100 kHz a 64-tap half-sample interpolator doubles the rate and
// a 16-tap fractional interpolator quadruples it again, giving eight points
// per input sample; above 100 kHz the signal already carries little energy
// near Nyquist, so only the fractional interpolator runs and doubles the rate.
// A parabola through three neighbouring points catches the vertex of each
// local maximum between them.
//
// Quiet material costs almost nothing: after 16 consecutive stream values
// below the threshold the interpolators stop and the raw values are tracked.
//
// All storage is fixed-size; nothing here allocates.
class PeakInterpolator
{
public:
    // This class is the plain form, one channel at a time; the limiter runs
    // StereoPeakEstimator, which gives the same values for less work.
    friend class StereoPeakEstimator;

    static constexpr int kernelLength = 64;
    static constexpr int windowLength = 16;

    // Computes the kernels for the rate and clears the state.
    void prepare (double sampleRate) noexcept;

    // Clears the history, the estimator window, the tracker and the quiet
    // counter. The kernels and the threshold are kept.
    void reset() noexcept;

    // Below this magnitude a stream value counts as quiet (0.75 x ceiling).
    void setThreshold (float newThreshold) noexcept { threshold = newThreshold; }

    // Takes the next input sample and returns the largest magnitude among the
    // points this call produced (0 when none). The points lag the input: the
    // sample itself shows up estimatorDelay() + 1 calls later.
    float estimatePeak (float x) noexcept;

    // Keeps the history current while the caller is not estimating, so that
    // rebuildWindow() can later pick up where the signal is.
    void appendWithoutEstimating (float x) noexcept
    {
        if (halfBand)
            appendToHistory (x);
        else
            appendToWindow (x);
    }

    // appendWithoutEstimating() for each value of a run, converted to float.
    // Only the values that stay in the ring are written.
    void appendRunWithoutEstimating (const double* x, int numValues) noexcept
    {
        if (halfBand)
            appendRun (history.data(), historyLength, historyPos, x, numValues);
        else
            appendRun (window.data(), windowLength, windowPos, x, numValues);
    }

    // Refills the estimator window from the history after a stretch of
    // appendWithoutEstimating(), and forgets the tracker's last values.
    void rebuildWindow() noexcept;

    bool isHalfBand() const noexcept { return halfBand; }

    // The lag the limiter adds to its look-ahead window so that a sample's
    // gain is fully applied when the sample leaves the delay line.
    int estimatorDelay() const noexcept { return halfBand ? kernelLength / 2 + 3 : 7; }

private:
    // The window rebuild needs the half-sample value computed from the 64
    // samples ending at each of the last eight input positions, so the
    // history keeps eight more samples than the kernel reads.
    static constexpr int historyLength = kernelLength + 8;
    static constexpr int maxFactor = 4;
    static_assert (maxFactor - 1 <= 4);
    static constexpr int32_t countLimit = 1 << 30;
    static constexpr int32_t quietValuesBeforeStopping = 16;

    void appendToHistory (float x) noexcept
    {
        history[(std::size_t) historyPos] = x;
        history[(std::size_t) (historyPos + historyLength)] = x;
        historyPos = historyPos + 1 == historyLength ? 0 : historyPos + 1;
    }

    void appendToWindow (float x) noexcept
    {
        window[(std::size_t) windowPos] = x;
        window[(std::size_t) (windowPos + windowLength)] = x;
        windowPos = windowPos + 1 == windowLength ? 0 : windowPos + 1;
    }
    static void appendRun (float* ring, int length, int& position, const double* x, int numValues) noexcept
    {
        const int kept = std::min (numValues, length);
        int at = (int) ((position + (int64_t) (numValues - kept)) % length);
        for (int i = numValues - kept; i < numValues; ++i)
        {
            ring[at] = ring[at + length] = (float) x[i];
            at = at + 1 == length ? 0 : at + 1;
        }
        position = at;
    }

    float halfSampleEndingAt (int samplesBack) const noexcept;
    void pushStreamValue (float x, float& peak) noexcept;

    // Counts a stream value as quiet or loud and appends it to the window;
    // true when its points are to be interpolated and tracked.
    bool takeStreamValue (float x) noexcept
    {
        bool interpolating = true;

        if (std::abs (x) >= threshold)
        {
            quietCount = 0;
        }
        else
        {
            if (quietCount < countLimit)
                ++quietCount;

            interpolating = quietCount < quietValuesBeforeStopping;
        }

        appendToWindow (x);
        return interpolating;
    }

    // A quiet stream value: far enough below the ceiling that the raw value
    // will do.
    void trackRaw (float x, float& peak) noexcept
    {
        peak = std::max (peak, std::abs (x));
        y2 = y1;
        y1 = x;
    }

    void track (float v, float& peak) noexcept;

    bool halfBand = true;
    int factor = 4;

    std::array<float, kernelLength> halfKernel {};
    // Kernel p (1 .. factor - 1) at row p - 1; the rows after the last kernel
    // stay zero. Four rows, so all points of one step come from one
    // four-way dot product.
    std::array<float, 4 * windowLength> fractionKernels {};

    // Both rings are written twice, at the position and one length further,
    // so any span of the most recent values can be read oldest first as one
    // contiguous run.
    std::array<float, 2 * historyLength> history {};
    int historyPos = 0;
    std::array<float, 2 * windowLength> window {};
    int windowPos = 0;

    float y1 = 0.0f;
    float y2 = 0.0f;
    float threshold = 0.75f;
    int32_t quietCount = 0;
};
} // namespace torvel
