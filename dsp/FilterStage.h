#pragma once

#include "BiquadCascade.h"
#include "EqBand.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace torvel
{
// What decides a stage's filter structure. A change of any part of it cannot
// be glided and is crossfaded instead.
struct StageKey
{
    FilterType type = FilterType::bell;
    int32_t slope = 0;       // 0 for the gain types
    bool designable = true;  // gain types: always; pass filters: switched on

    bool operator== (const StageKey&) const = default;
};

// One fixed position of the filter bank: the band's targets, the values
// gliding towards them, the filter in use and, after a change of structure,
// the filter being faded out.
//
// Frequency and Q glide as natural logarithms so a sweep moves evenly in
// octaves; gain glides in dB.
struct FilterStage
{
    // A natural logarithm kept with its argument, so a value handed over
    // again costs no logarithm. Starts out holding nothing (a NaN argument
    // equals nothing).
    struct LogMemo
    {
        double argument = std::numeric_limits<double>::quiet_NaN();
        double value = 0.0;

        double operator() (double x) noexcept
        {
            if (x != argument)
            {
                argument = x;
                value = std::log (x);
            }
            return value;
        }
    };

    // The same for the exponential, which turns the gliding logarithms back
    // into a frequency and a Q for each design.
    struct ExpMemo
    {
        double argument = std::numeric_limits<double>::quiet_NaN();
        double value = 0.0;

        double operator() (double x) noexcept
        {
            if (x != argument)
            {
                argument = x;
                value = std::exp (x);
            }
            return value;
        }
    };

    // The logarithms of the targets (the bank hands over all 24 bands
    // whenever anything changed) and the exponentials of the current values
    // (a gain glide leaves frequency and Q where they are).
    struct
    {
        LogMemo frequency, q;
    } targetLogs;

    struct
    {
        ExpMemo frequency, q;
    } designValues;

    StageKey key;

    double targetLogFreq = 0.0, targetLogQ = 0.0, targetGainDb = 0.0;
    double logFreq = 0.0, logQ = 0.0, gainDb = 0.0;

    double designedLogFreq = 0.0, designedLogQ = 0.0, designedGainDb = 0.0;
    bool designed = false;

    BiquadCascade live;
    BiquadCascade outgoing;
    double fade = 0.0; // weight of outgoing, 1 -> 0 during a crossfade

    bool holdsGainType() const noexcept { return carriesGain (key.type); }
    bool isSounding() const noexcept { return live.active || gainDb != 0.0; }
    bool isCrossfading() const noexcept { return fade > 0.0; }

    // Whether the bank has to run the stage at all.
    bool isRunning() const noexcept { return live.active || isCrossfading(); }

    // Nothing left to glide, design or fade: a glide step would change
    // nothing, so the bank can skip it.
    bool isAtRest() const noexcept;

    void jumpToTargets() noexcept;

    // One step of the glide (the bank takes one every 16 samples): each value
    // moves towards its target by the given factor and lands on it once
    // closer than is audible.
    void glideTowardsTargets (double glideCoef) noexcept;

    // Brings the live filter in line with the current values. A stage whose
    // values have not moved since its last design costs nothing here.
    void redesign (double sampleRate) noexcept;

    // Starts a crossfade from the filter now running to whatever comes next.
    // The outgoing copy keeps its state, so it carries on seamlessly; when no
    // filter was running the copy is inactive and the fade starts from the
    // dry signal.
    void startCrossfade() noexcept;

    void process (double* left, double* right, int numSamples, double fadeStep) noexcept;
    void clearStates() noexcept;

private:
    bool isSilentByDesign() const noexcept;
    bool liveMatchesCurrentValues() const noexcept;
    void crossfade (double* left, double* right, int numSamples, double fadeStep) noexcept;
};
} // namespace torvel
