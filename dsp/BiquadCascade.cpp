/*
 * Filters stereo audio in place or one sample at a time, feeding each section's output into the
 * next. Both paths advance the same state, so a caller can switch between them mid-stream.
 */
#include "BiquadCascade.h"

#include <cstddef>

namespace torvel
{
void BiquadCascade::setDesign (const BandFilterDesign& design) noexcept
{
    // The state and the active flag stay untouched, so a running signal carries on through the new
    // coefficients.
    sections = design.sections;
    sectionCount = design.sectionCount;
}

void BiquadCascade::clearState() noexcept
{
    // Covers sections beyond sectionCount too, so a later, longer design starts from silence.
    for (auto& channel : state)
        for (auto& sectionState : channel)
            sectionState = { 0.0, 0.0 };
}

void BiquadCascade::processBlock (double* left, double* right, int numSamples) noexcept
{
    if (! active)
        return;

    for (int k = 0; k < sectionCount; ++k)
    {
        const auto& c = sections[(std::size_t) k];
        auto& stateLeft = state[0][(std::size_t) k];
        auto& stateRight = state[1][(std::size_t) k];
        // Held in locals because writes through left or right might alias the state, forcing
        // reloads every sample.
        double l1 = stateLeft[0], l2 = stateLeft[1];
        double r1 = stateRight[0], r2 = stateRight[1];

        for (int i = 0; i < numSamples; ++i)
        {
            const double xl = left[i];
            const double xr = right[i];
            const double yl = c.b0 * xl + l1;
            const double yr = c.b0 * xr + r1;
            // Needs the old l2, so it must precede the l2 update.
            l1 = c.b1 * xl - c.a1 * yl + l2;
            r1 = c.b1 * xr - c.a1 * yr + r2;
            l2 = c.b2 * xl - c.a2 * yl;
            r2 = c.b2 * xr - c.a2 * yr;
            left[i] = yl;
            right[i] = yr;
        }

        stateLeft = { l1, l2 };
        stateRight = { r1, r2 };
    }
}

double BiquadCascade::processSample (double x, int channel) noexcept
{
    if (! active)
        return x;

    for (int k = 0; k < sectionCount; ++k)
    {
        const auto& c = sections[(std::size_t) k];
        // The channel is not range-checked: it must be 0 or 1.
        auto& st = state[(std::size_t) channel][(std::size_t) k];
        const double y = c.b0 * x + st[0];
        st[0] = c.b1 * x - c.a1 * y + st[1];
        st[1] = c.b2 * x - c.a2 * y;
        x = y;
    }

    return x;
}
} // namespace torvel
