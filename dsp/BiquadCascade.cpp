#include "BiquadCascade.h"

#include <cstddef>

void BiquadCascade::setDesign (const BandFilterDesign& design) noexcept
{
    sections = design.sections;
    sectionCount = design.sectionCount;
}

void BiquadCascade::clearState() noexcept
{
    for (auto& channel : state)
        for (auto& sectionState : channel)
            sectionState = { 0.0, 0.0 };
}

void BiquadCascade::processBlock (double* samples, int numSamples, int channel) noexcept
{
    if (! active)
        return;

    for (int k = 0; k < sectionCount; ++k)
    {
        const auto& c = sections[(std::size_t) k];
        auto& st = state[(std::size_t) channel][(std::size_t) k];
        double s1 = st[0], s2 = st[1];

        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            const double y = c.b0 * x + s1;
            s1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            samples[i] = y;
        }

        st = { s1, s2 };
    }
}

double BiquadCascade::processSample (double x, int channel) noexcept
{
    if (! active)
        return x;

    for (int k = 0; k < sectionCount; ++k)
    {
        const auto& c = sections[(std::size_t) k];
        auto& st = state[(std::size_t) channel][(std::size_t) k];
        const double y = c.b0 * x + st[0];
        st[0] = c.b1 * x - c.a1 * y + st[1];
        st[1] = c.b2 * x - c.a2 * y;
        x = y;
    }

    return x;
}
