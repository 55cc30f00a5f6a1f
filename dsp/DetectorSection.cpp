#include "DetectorSection.h"

#include <cmath>
#include <numbers>

DetectorSection::DetectorSection() noexcept
{
    setFrequency (1000.0, 48000.0);
}

void DetectorSection::setFrequency (double hz, double sampleRate) noexcept
{
    g = std::tan (std::numbers::pi * hz / sampleRate);
    k = std::numbers::sqrt2; // Butterworth damping
    a1 = 1.0 / (1.0 + g * (g + k));
}

void DetectorSection::reset() noexcept
{
    ic1 = 0.0;
    ic2 = 0.0;
}

DetectorSection::Outputs DetectorSection::tick (double input) noexcept
{
    const double bandPass = a1 * (ic1 + g * (input - ic2));
    const double lowPass = ic2 + g * bandPass;
    ic1 = 2.0 * bandPass - ic1;
    ic2 = 2.0 * lowPass - ic2;
    return { bandPass, lowPass };
}

double DetectorSection::processHighPass (double input) noexcept
{
    const auto out = tick (input);
    return input - k * out.bandPass - out.lowPass;
}

double DetectorSection::processLowPass (double input) noexcept
{
    return tick (input).lowPass;
}

void StereoDetectorSection::setFrequency (double hz, double sampleRate) noexcept
{
#if defined(__SSE2__)
    // The same coefficients as DetectorSection::setFrequency.
    g = std::tan (std::numbers::pi * hz / sampleRate);
    k = std::numbers::sqrt2;
    a1 = 1.0 / (1.0 + g * (g + k));
#else
    for (auto& channel : channels)
        channel.setFrequency (hz, sampleRate);
#endif
}

void StereoDetectorSection::reset() noexcept
{
#if defined(__SSE2__)
    ic1 = _mm_setzero_pd();
    ic2 = _mm_setzero_pd();
#else
    for (auto& channel : channels)
        channel.reset();
#endif
}
