#pragma once

#include "BiquadSection.h"
#include "EqBand.h"

#include <array>
#include <cstdint>

namespace torvel
{
// The sections of one band, run in order; no sections means the band passes
// the signal unchanged. Four cover the steepest (eighth-order) pass filter.
struct BandFilterDesign
{
    static constexpr int maxSections = 4;
    std::array<BiquadSection, maxSections> sections;
    int32_t sectionCount = 0;
};

// Designs the band for the sample rate by magnitude matching: the poles are
// the analog prototype's, mapped through exp(s / fs), and the zeros are chosen
// so that the digital magnitude equals the prototype's at DC, at Nyquist and
// at one frequency inside the band. Unlike the bilinear transform this keeps
// the shape of bands close to Nyquist instead of cramping them.
//
// A cut is the exact inverse of the boost of the same size and the high shelf
// is built from the low shelf, so opposite settings cancel to rounding error.
// The frequency is limited to 1 Hz .. 0.49 fs. The band's enabled flag is not
// read: whether to design at all is the caller's decision.
BandFilterDesign designBandFilter (const EqBand& band, double sampleRate) noexcept;
} // namespace torvel
