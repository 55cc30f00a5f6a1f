/*
 * Pins what a default-constructed strip snapshot holds and how it is cut into settings for the
 * equaliser, gate, transient shaper and compressor. The first test only reads defaults. The second
 * writes a few fields and reads them back through each slicing function, so a field that is
 * dropped on the way shows as a mismatch with the default it was moved from.
 */
#include "StripParams.h"

#include <gtest/gtest.h>

namespace torvel
{
TEST (StripParams, DefaultSnapshotIsANeutralStripWithTheSafetyOn)
{
    const StripParams p;

    EXPECT_EQ (p.eqOn, 1);
    EXPECT_EQ (p.safety, 1);
    for (auto gain : { p.inputDb, p.outputDb, p.lfGainDb, p.lmfGainDb, p.hmfGainDb, p.hfGainDb })
        EXPECT_EQ (gain, 0.0);
    for (auto sw : { p.polarity, p.mono, p.console, p.gateOn, p.compOn, p.scInternal, p.dynamicsBeforeEq,
                     p.levelMatch, p.delta, p.bypass, p.lfBell, p.hfBell, p.lmfDiv3, p.hmfMul3 })
        EXPECT_EQ (sw, 0);
    EXPECT_EQ (p.compRatio, 4.0);
    EXPECT_EQ (p.driveDb, 12.0);
    EXPECT_EQ (p.transientShape, 1);
    // The record keeps its own gate defaults, not the parameters'.
    EXPECT_EQ (p.gateThresholdDb, -20.0);
    EXPECT_EQ (p.gateHysteresisDb, 0.0);
}

TEST (StripParams, SettingsSlicesCarryTheSnapshotsFields)
{
    StripParams p;
    p.hpfHz = 80.0;
    p.hmfQ = 2.5;
    p.hfBell = 1;
    p.gateOn = 1;
    p.gateRangeDb = 12.0;
    p.gateFast = 1;
    p.transientSustain = -0.5;
    p.transientShape = 2;
    p.transientDetectLpHz = 9000.0;
    // This flag changes its name on the way: `scInternal` comes out as `externalKey` with the same
    // value, so a 1 must stay a 1 and not be inverted.
    p.scInternal = 1;
    p.compMix = 0.25;
    p.compScHpfHz = 150.0;

    const auto eq = eqSettingsOf (p);
    EXPECT_EQ (eq.hpfHz, 80.0);
    EXPECT_EQ (eq.hmfQ, 2.5);
    EXPECT_EQ (eq.hfBell, 1);

    const auto gate = gateSettingsOf (p);
    EXPECT_EQ (gate.enabled, 1);
    EXPECT_EQ (gate.rangeDb, 12.0);
    EXPECT_EQ (gate.fast, 1);

    const auto transient = transientSettingsOf (p);
    EXPECT_EQ (transient.sustain, -0.5);
    EXPECT_EQ (transient.shape, 2);
    EXPECT_EQ (transient.detectLpHz, 9000.0);

    const auto comp = compressorSettingsOf (p);
    EXPECT_EQ (comp.externalKey, 1);
    EXPECT_EQ (comp.mix, 0.25);
    EXPECT_EQ (comp.sidechainHpfHz, 150.0);
}
} // namespace torvel
