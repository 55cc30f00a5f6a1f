#pragma once

#include <cstdint>

namespace torvel
{
// The complete set of values that drive the channel strip for one block.
// Gains are in dB, frequencies in Hz, times in ms, percentages as fractions
// 0..1 and switches as bytes (0 = off, 1 = on). The processor builds one per
// block from the parameters; the displays build their own for their curves.
struct StripParams
{
    double inputDb = 0.0;
    double outputDb = 0.0;
    uint8_t polarity = 0;
    uint8_t mono = 0;
    uint8_t console = 0;
    double driveDb = 12.0;

    // EQ and filters
    uint8_t eqOn = 1;
    double hpfHz = 0.0;              // 0 = off
    double lpfHz = 0.0;              // 0 = off
    double lfGainDb = 0.0;
    double lfFreqHz = 100.0;
    uint8_t lfBell = 0;
    double lmfGainDb = 0.0;
    double lmfFreqHz = 1000.0;
    double lmfQ = 1.5;
    uint8_t lmfDiv3 = 0;
    double hmfGainDb = 0.0;
    double hmfFreqHz = 3000.0;
    double hmfQ = 1.5;
    uint8_t hmfMul3 = 0;
    double hfGainDb = 0.0;
    double hfFreqHz = 8000.0;
    uint8_t hfBell = 0;

    // Gate
    uint8_t gateOn = 0;
    double gateThresholdDb = -20.0;
    double gateRangeDb = 40.0;
    double gateReleaseMs = 100.0;
    double gateHysteresisDb = 0.0;
    uint8_t gateFast = 0;

    // Transient shaper
    double transientAttack = 0.0;    // -1..+1
    double transientSustain = 0.0;   // -1..+1
    int32_t transientShape = 1;      // 0 Sharp, 1 Natural, 2 Round
    double transientDetectHpHz = 20.0;
    double transientDetectLpHz = 20000.0;

    // Compressor
    uint8_t compOn = 0;
    uint8_t compChannel = 0;         // 1: feed-forward detector, 0: feedback
    uint8_t compAutoRelease = 0;
    uint8_t compSlowAttack = 0;
    uint8_t compAutoMakeup = 0;
    uint8_t scInternal = 0;          // filter bank acts on the compressor's key only
    double compRatio = 4.0;
    double compThresholdDb = 0.0;
    double compReleaseMs = 100.0;
    double compMix = 1.0;
    double compLink = 1.0;
    double compScHpfHz = 0.0;        // off at 20.5 Hz and below

    // Routing and output
    uint8_t dynamicsBeforeEq = 0;
    uint8_t levelMatch = 0;
    uint8_t delta = 0;
    uint8_t safety = 1;
    uint8_t bypass = 0;

    // Field by field, so a NaN never equals anything: a snapshot holding
    // one always counts as changed.
    bool operator== (const StripParams&) const = default;
};

struct EqSettings
{
    uint8_t eqOn = 1;
    double hpfHz = 0.0;
    double lpfHz = 0.0;
    double lfGainDb = 0.0;
    double lfFreqHz = 100.0;
    uint8_t lfBell = 0;
    double lmfGainDb = 0.0;
    double lmfFreqHz = 1000.0;
    double lmfQ = 1.5;
    uint8_t lmfDiv3 = 0;
    double hmfGainDb = 0.0;
    double hmfFreqHz = 3000.0;
    double hmfQ = 1.5;
    uint8_t hmfMul3 = 0;
    double hfGainDb = 0.0;
    double hfFreqHz = 8000.0;
    uint8_t hfBell = 0;

    bool operator== (const EqSettings&) const = default;
};

struct GateSettings
{
    uint8_t enabled = 0;
    double thresholdDb = -20.0;
    double rangeDb = 40.0;
    double releaseMs = 100.0;
    double hysteresisDb = 0.0;
    uint8_t fast = 0;

    bool operator== (const GateSettings&) const = default;
};

struct TransientSettings
{
    double attack = 0.0;
    double sustain = 0.0;
    int32_t shape = 1;
    double detectHpHz = 20.0;
    double detectLpHz = 20000.0;

    bool operator== (const TransientSettings&) const = default;
};

struct CompressorSettings
{
    uint8_t enabled = 0;
    uint8_t channel = 0;
    uint8_t autoRelease = 0;
    uint8_t slowAttack = 0;
    uint8_t autoMakeup = 0;
    uint8_t externalKey = 0;
    double ratio = 4.0;
    double thresholdDb = 0.0;
    double releaseMs = 100.0;
    double mix = 1.0;
    double link = 1.0;
    double sidechainHpfHz = 0.0;

    bool operator== (const CompressorSettings&) const = default;
};

// The safety limiter's settings are fixed by the engine, not by parameters.
struct LimiterSettings
{
    double ceilingDb = 0.0;
    double releaseMs = 100.0;
    double lookaheadMs = 1.5;
    double link = 1.0;

    bool operator== (const LimiterSettings&) const = default;
};

// The slices of a snapshot that the engine hands to its stages.
EqSettings eqSettingsOf (const StripParams& p) noexcept;
GateSettings gateSettingsOf (const StripParams& p) noexcept;
TransientSettings transientSettingsOf (const StripParams& p) noexcept;
CompressorSettings compressorSettingsOf (const StripParams& p) noexcept;
} // namespace torvel
