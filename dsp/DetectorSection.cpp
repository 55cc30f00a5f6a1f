/*
 * Turns cutoff frequencies into coefficients, then filters one sample per call. tick() advances
 * the two stored states, and both process calls build on it, so a section serves as either
 * high-pass or low-pass, one call per sample. The stereo version takes its coefficients from the
 * scalar one.
 */
#include "DetectorSection.h"

#include <cmath>
#include <numbers>

namespace torvel
{
DetectorSection::DetectorSection() noexcept
{
    setFrequency (1000.0, 48000.0);
}

void DetectorSection::setFrequency (double hz, double sampleRate) noexcept
{
    // The tangent puts the cutoff exactly at hz: 12000 at a rate of 48000 gives g = 1 and a1 of
    // about 0.293.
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
    // Each state becomes twice its new output minus its old value, so both outputs must be
    // computed first.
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

StereoBandLimit::Coefficients StereoBandLimit::coefficientsFor (double hz, double sampleRate) noexcept
{
    // DetectorSection's coefficients; a DetectorSection computes them.
    DetectorSection section;
    section.setFrequency (hz, sampleRate);
    const auto c = section.coefficients();
    return { _mm_set1_pd (c.g), _mm_set1_pd (c.k), _mm_set1_pd (c.a1) };
}

void StereoBandLimit::setFrequencies (double highPassHz, double lowPassHz, double sampleRate) noexcept
{
    highPassCoefficients = coefficientsFor (highPassHz, sampleRate);
    lowPassCoefficients = coefficientsFor (lowPassHz, sampleRate);
}

void StereoBandLimit::reset() noexcept
{
    state = {};
}
} // namespace torvel
