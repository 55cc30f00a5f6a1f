#pragma once

#include "MatchedFilterDesign.h"

#include <array>
#include <cstddef>

namespace torvel
{
// Up to four sections run in series on two channels, in transposed direct
// form II: each section keeps two state values per channel, and changing the
// coefficients between samples leaves the state usable, which is what lets
// a gliding band be redesigned without a click.
//
// An inactive cascade passes the signal unchanged, whatever coefficients it
// still holds.
struct BiquadCascade
{
    static constexpr int numChannels = 2;

    bool active = false;
    std::array<BiquadSection, BandFilterDesign::maxSections> sections {};
    int32_t sectionCount = 0;
    // Per channel and per section: {s1, s2}.
    std::array<std::array<std::array<double, 2>, BandFilterDesign::maxSections>, numChannels> state {};

    void setDesign (const BandFilterDesign& design) noexcept;
    void clearState() noexcept;

    // Runs a whole piece of both channels through every section, one section
    // after the other. The two channels' recursions are independent, so
    // running them side by side keeps the processor busy.
    void processBlock (double* left, double* right, int numSamples) noexcept;

    // The same for a single sample; used while a crossfade needs the output
    // of two cascades sample by sample.
    double processSample (double x, int channel) noexcept;
};
} // namespace torvel
