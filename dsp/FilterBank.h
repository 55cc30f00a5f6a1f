#pragma once

#include "CpuDispatch.h"
#include "EqBand.h"
#include "FilterStage.h"
#include "StripParams.h"

#include <array>
#include <bit>
#include <cstdint>

namespace torvel
{
// The high- and low-pass filters and the console EQ, as cascades of
// magnitude-matched sections in double precision.
//
// Every band position has its own fixed stage, so bands never trade places.
// Controls glide: every 16 samples frequency, Q and gain take one step
// towards their targets (20 ms time constant) and the stages whose values
// moved are redesigned; a stage at rest costs no design work. What cannot
// glide (a band changing kind, a pass filter switched on or off) crossfades
// over 10 ms. Gain bands at exactly 0 dB drop out of processing, so a flat
// EQ passes the signal bit for bit.
//
// Everything lives inside the object: setParameters() and process() neither
// allocate nor lock and belong to the audio thread.
class FilterBank
{
public:
    static constexpr int numStages = EqBandList::size;
    static constexpr int glideInterval = 16; // samples between glide steps

    FilterBank() noexcept;

    // Sets the rate and the glide and crossfade speeds for it, takes the
    // instruction set the filters run on, then restarts.
    void prepare (double newSampleRate) noexcept;

    // Silences every filter and jumps straight to the stored settings.
    void restart() noexcept;

    // New settings glide (or crossfade) from where the stages stand now.
    // Settings equal to the last ones cost nothing, unless a change of
    // structure is still waiting for a crossfade to finish.
    void setParameters (const EqSettings& newSettings) noexcept;

    void process (double* left, double* right, int numSamples) noexcept;

    // A change of structure waits for a crossfade to finish; the next
    // setParameters() takes it up, even with the same settings.
    bool hasDeferredChange() const noexcept { return changeDeferred; }

    void clearStates() noexcept;

    // Read-only views of where the stages stand.
    const FilterStage& getStage (int index) const noexcept { return stages[(size_t) index]; }
    int getActiveStageCount() const noexcept { return std::popcount (runningStages); }

private:
    void updateStages (const EqBandList& newBands) noexcept;
    void updateStage (FilterStage& stage, const EqBand& band) noexcept;
    void stepGlides() noexcept;
    void noteWhereStageStands (int index) noexcept;
    void processPiece (double* left, double* right, int numSamples) noexcept;

    double sampleRate = 48000.0;
    cpuDispatch::Target target = cpuDispatch::Target::baseline; // chosen in prepare()
    double glideCoef = 0.0;
    double fadeStep = 0.0;
    int32_t subBlockPos = 0;
    // One bit per stage, in stage order. Automation moves one or two bands
    // at a time, so the glide steps and the processing visit only the
    // stages named here rather than all of them.
    static_assert (numStages <= 32);
    uint32_t runningStages = 0; // the stages that process() runs
    uint32_t movingStages = 0;  // the stages that are not at rest: glide steps visit these
    bool snapPending = true;
    bool changeDeferred = false; // a stage has yet to take up its new structure
    std::array<FilterStage, numStages> stages;
    EqBandList bands; // as last handed to the stages
    EqSettings settings;
};
} // namespace torvel
