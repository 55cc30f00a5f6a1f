#include "PeakInterpolator.h"

#include "FloatDot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
    // A Hann-windowed sinc; windowHalfWidth sets where the window reaches
    // zero, in multiples of pi.
    double windowedSinc (double t, double windowHalfWidth) noexcept
    {
        return (0.5 + 0.5 * std::cos (t / windowHalfWidth)) * std::sin (t) / t;
    }
}

void PeakInterpolator::prepare (double sampleRate) noexcept
{
    halfBand = sampleRate <= 100000.0;
    factor = halfBand ? 4 : 2;

    // Centred between taps 31 and 32, so its dot product with the last 64
    // samples is the value half a sample after the 33rd newest. Normalised
    // to unity gain at DC so that a constant comes out unchanged.
    {
        std::array<double, kernelLength> h {};
        double sum = 0.0;

        for (int k = 0; k < kernelLength; ++k)
        {
            const double t = (k - (kernelLength / 2 - 0.5)) * std::numbers::pi;
            h[(size_t) k] = windowedSinc (t, kernelLength / 2.0);
            sum += h[(size_t) k];
        }

        for (int k = 0; k < kernelLength; ++k)
            halfKernel[(size_t) k] = (float) (h[(size_t) k] / sum);
    }

    // Kernel p gives the point p / factor of a stream step after the value
    // eight positions before the newest. Stored reversed so that it runs
    // against the window in chronological order.
    fractionKernels.fill (0.0f);

    for (int p = 1; p < factor; ++p)
    {
        std::array<double, windowLength> h {};
        double sum = 0.0;
        const double fraction = (double) p / factor;

        for (int j = 0; j < windowLength; ++j)
        {
            const double t = (j - windowLength / 2 + fraction) * std::numbers::pi;
            h[(size_t) j] = windowedSinc (t, windowLength / 2 + 1);
            sum += h[(size_t) j];
        }

        float* kernel = fractionKernels.data() + (p - 1) * windowLength;

        for (int i = 0; i < windowLength; ++i)
            kernel[i] = (float) (h[(size_t) (windowLength - 1 - i)] / sum);
    }

    reset();
}

void PeakInterpolator::reset() noexcept
{
    history.fill (0.0f);
    historyPos = 0;
    window.fill (0.0f);
    windowPos = 0;
    y1 = 0.0f;
    y2 = 0.0f;
    quietCount = 0;
}

float PeakInterpolator::estimatePeak (float x) noexcept
{
    float peak = 0.0f;

    if (halfBand)
    {
        appendToHistory (x);

        // The half-sample point needs 32 samples on either side, so the
        // stream runs 32 samples behind: the 33rd newest sample, then the
        // point half a sample after it.
        const float* span = history.data() + historyPos + historyLength - kernelLength;
        pushStreamValue (span[kernelLength / 2 - 1], peak);
        pushStreamValue (floatDot::dot<kernelLength> (halfKernel.data(), span), peak);
    }
    else
    {
        pushStreamValue (x, peak);
    }

    return peak;
}

void PeakInterpolator::rebuildWindow() noexcept
{
    y1 = 0.0f;
    y2 = 0.0f;

    // The rebuilt window may hold loud values that never went through the
    // tracker; interpolating the next 16 values lets each of them pass the
    // tracker's position before the quiet shortcut can take over again.
    quietCount = 0;

    if (! halfBand)
        return;   // the window itself was kept current

    // The two stream values each of the last eight input samples would have
    // produced, oldest first: exactly the 16 values the window holds.
    for (int samplesBack = 7; samplesBack >= 0; --samplesBack)
    {
        const float* span = history.data() + historyPos + historyLength - kernelLength - samplesBack;
        appendToWindow (span[kernelLength / 2 - 1]);
        appendToWindow (floatDot::dot<kernelLength> (halfKernel.data(), span));
    }
}

void PeakInterpolator::pushStreamValue (float x, float& peak) noexcept
{
    if (! takeStreamValue (x))
    {
        trackRaw (x, peak);
        return;
    }

    const float* w = window.data() + windowPos;   // oldest first
    track (w[windowLength / 2 - 1], peak);

    float points[4];
    floatDot::dotFour<windowLength> (fractionKernels.data(), w, points);

    for (int p = 1; p < factor; ++p)
        track (points[p - 1], peak);
}

void PeakInterpolator::track (float v, float& peak) noexcept
{
    if (std::abs (y1) >= std::abs (y2) && std::abs (y1) >= std::abs (v))
    {
        const float d = y2 - 2.0f * y1 + v;

        if (d != 0.0f)
        {
            const float diff = v - y2;
            const float vertex = y1 - diff * diff / (8.0f * d);
            peak = std::max (peak, std::abs (vertex));
        }
    }

    peak = std::max (peak, std::abs (v));
    y2 = y1;
    y1 = v;
}
} // namespace torvel
