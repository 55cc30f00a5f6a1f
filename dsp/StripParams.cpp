/*
 * Copies the fields of one parameter snapshot into separate settings structs, with no clamping or
 * conversion. The gate and transient shaper skip their coefficient update when their slice
 * compares equal, so a field missed here would stay at its default and its control would do
 * nothing.
 */
#include "StripParams.h"

namespace torvel
{
EqSettings eqSettingsOf (const StripParams& p) noexcept
{
    EqSettings s;
    s.eqOn = p.eqOn;
    s.hpfHz = p.hpfHz;
    s.lpfHz = p.lpfHz;
    s.lfGainDb = p.lfGainDb;
    s.lfFreqHz = p.lfFreqHz;
    s.lfBell = p.lfBell;
    s.lmfGainDb = p.lmfGainDb;
    s.lmfFreqHz = p.lmfFreqHz;
    s.lmfQ = p.lmfQ;
    s.lmfDiv3 = p.lmfDiv3;
    s.hmfGainDb = p.hmfGainDb;
    s.hmfFreqHz = p.hmfFreqHz;
    s.hmfQ = p.hmfQ;
    s.hmfMul3 = p.hmfMul3;
    s.hfGainDb = p.hfGainDb;
    s.hfFreqHz = p.hfFreqHz;
    s.hfBell = p.hfBell;
    return s;
}

GateSettings gateSettingsOf (const StripParams& p) noexcept
{
    GateSettings s;
    s.enabled = p.gateOn;
    s.thresholdDb = p.gateThresholdDb;
    s.rangeDb = p.gateRangeDb;
    s.releaseMs = p.gateReleaseMs;
    // Threshold -20 with hysteresis 6 closes below -26 dB; the gate treats a negative value as 0.
    s.hysteresisDb = p.gateHysteresisDb;
    s.fast = p.gateFast;
    return s;
}

TransientSettings transientSettingsOf (const StripParams& p) noexcept
{
    TransientSettings s;
    s.attack = p.transientAttack;
    s.sustain = p.transientSustain;
    // The shaper clamps this to 0..2 before indexing its table, so 5 acts as Round.
    s.shape = p.transientShape;
    s.detectHpHz = p.transientDetectHpHz;
    s.detectLpHz = p.transientDetectLpHz;
    return s;
}

CompressorSettings compressorSettingsOf (const StripParams& p) noexcept
{
    CompressorSettings s;
    s.enabled = p.compOn;
    s.channel = p.compChannel;
    s.autoRelease = p.compAutoRelease;
    s.slowAttack = p.compSlowAttack;
    s.autoMakeup = p.compAutoMakeup;
    // Set when the filter bank acts on the key only, despite the differing names.
    s.externalKey = p.scInternal;
    s.ratio = p.compRatio;
    s.thresholdDb = p.compThresholdDb;
    s.releaseMs = p.compReleaseMs;
    s.mix = p.compMix;
    s.link = p.compLink;
    s.sidechainHpfHz = p.compScHpfHz;
    return s;
}
} // namespace torvel
