/*
 * Checks the path from equaliser settings to a response curve in two halves. The BuildEqBands
 * tests turn settings and a sample rate into the list of bands and compare type, frequency, gain
 * and Q by position. The EqBand and EqBandResponse tests build single bands by hand and check the
 * Q and order limits and the decibel response at chosen frequencies. Expected values are written
 * out as formulas, so a change to a constant in the mapping has to be repeated here.
 */
#include "EqBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace torvel
{
namespace
{
constexpr double rate = 48000.0;

// Leaves the band enabled; the slope matters only to tests of pass filters, so the others rely on
// the default.
EqBand band (FilterType type, double frequencyHz, double gainDb, double q, int32_t slope = 24)
{
    return { true, type, frequencyHz, gainDb, q, slope };
}

// Both pass filters get a positive frequency as well, because at the default settings they are
// already off and a test of the EQ switch would prove nothing about them.
EqSettings allGainsSet()
{
    EqSettings s;
    s.hpfHz = 80.0;
    s.lpfHz = 12000.0;
    s.lfGainDb = 4.0;
    s.lmfGainDb = -3.0;
    s.hmfGainDb = 5.0;
    s.hfGainDb = 6.0;
    return s;
}
} // namespace

TEST (BuildEqBands, DefaultSettingsGiveTheSevenConsolePositions)
{
    const auto list = buildEqBands (EqSettings {}, rate);
    const auto& b = list.bands;

    struct Expected
    {
        bool enabled;
        FilterType type;
        double frequencyHz;
        double q;
        int32_t slope;
    };

    // With the default width of 1.5 and no gain the mid bands get Q = 0.2 * 1.5^0.86, about 0.283.
    // The last row is the companion of the high shelf, at 0.386 * 8000 = 3088 Hz.
    const Expected expected[] = {
        { false, FilterType::highPass, 1000.0, 1.0, 18 },
        { false, FilterType::lowPass, 1000.0, 1.0, 12 },
        { true, FilterType::lowShelf, 100.0, 0.528, 24 },
        { true, FilterType::bell, 1000.0, 0.2 * std::pow (1.5, 0.86), 24 },
        { true, FilterType::bell, 3000.0, 0.2 * std::pow (1.5, 0.86), 24 },
        { true, FilterType::highShelf, 8000.0, 0.513, 24 },
        { true, FilterType::bell, 0.386 * 8000.0, 0.65, 24 },
    };

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE ("position " + std::to_string (i));
        EXPECT_EQ (b[i].enabled, expected[i].enabled);
        EXPECT_EQ (b[i].type, expected[i].type);
        EXPECT_DOUBLE_EQ (b[i].frequencyHz, expected[i].frequencyHz);
        EXPECT_DOUBLE_EQ (b[i].q, expected[i].q);
        EXPECT_EQ (b[i].slopeDbPerOct, expected[i].slope);
        EXPECT_EQ (b[i].gainDb, 0.0);
    }

    // The list has room for more bands than the settings fill; the spare positions must stay off.
    for (size_t i = std::size (expected); i < b.size(); ++i)
        EXPECT_FALSE (b[i].enabled) << "position " << i;
}

TEST (BuildEqBands, PassFiltersSwitchOnAtAnyPositiveFrequency)
{
    EqSettings s;
    s.hpfHz = 80.0;
    s.lpfHz = 9000.0;
    const auto b = buildEqBands (s, rate).bands;

    EXPECT_TRUE (b[EqBandPosition::highPass].enabled);
    EXPECT_EQ (b[EqBandPosition::highPass].frequencyHz, 80.0);
    // The order is the slope divided by 6 dB per octave: 18 gives 3 here and 12 gives 2 for the
    // low-pass.
    EXPECT_EQ (b[EqBandPosition::highPass].order(), 3);
    EXPECT_TRUE (b[EqBandPosition::lowPass].enabled);
    EXPECT_EQ (b[EqBandPosition::lowPass].frequencyHz, 9000.0);
    EXPECT_EQ (b[EqBandPosition::lowPass].order(), 2);
}

TEST (BuildEqBands, RangeSwitchesAndTheTopLimit)
{
    EqSettings s;
    s.lmfFreqHz = 600.0;
    s.lmfDiv3 = 1;
    s.hmfFreqHz = 7000.0;
    s.hmfMul3 = 1;
    s.hfFreqHz = 16000.0;
    s.hfGainDb = 10.0;

    // At 44.1 kHz the top is 19845 Hz: the tripled HMF is held there, the HF
    // band is not; at 32 kHz the HF band is held at 14400 Hz and its
    // companion follows the held value.
    const auto at44 = buildEqBands (s, 44100.0).bands;
    // The switch divides 600 Hz by 3. The top limit is 0.45 times the sample rate, which the
    // tripled 7000 Hz, 21000 Hz, exceeds at both rates.
    EXPECT_DOUBLE_EQ (at44[EqBandPosition::lowMid].frequencyHz, 200.0);
    EXPECT_DOUBLE_EQ (at44[EqBandPosition::highMid].frequencyHz, 19845.0);
    EXPECT_DOUBLE_EQ (at44[EqBandPosition::high].frequencyHz, 16000.0);

    const auto at32 = buildEqBands (s, 32000.0).bands;
    EXPECT_DOUBLE_EQ (at32[EqBandPosition::highMid].frequencyHz, 14400.0);
    EXPECT_DOUBLE_EQ (at32[EqBandPosition::high].frequencyHz, 14400.0);
    EXPECT_DOUBLE_EQ (at32[EqBandPosition::highCompanion].frequencyHz, 0.386 * 14400.0);

    // The LF and LMF frequencies are never limited.
    s.lfFreqHz = 30000.0;
    s.lmfFreqHz = 90000.0;
    // With the division still on, 90000 Hz would come out as 30000 Hz.
    s.lmfDiv3 = 0;
    const auto unlimited = buildEqBands (s, 44100.0).bands;
    EXPECT_EQ (unlimited[EqBandPosition::low].frequencyHz, 30000.0);
    EXPECT_EQ (unlimited[EqBandPosition::lowMid].frequencyHz, 90000.0);
}

TEST (BuildEqBands, MidBandsNarrowWithGain)
{
    struct Case
    {
        double width, gainDb, expectedQ;
    };

    // Q is 0.2 * width^0.86 * 10^(0.364 * |gain| / 40), so boost and cut narrow the band alike.
    // Width 3 at 40 dB gives 0.2 * 2.572 * 2.312, about 1.19.
    const Case cases[] = {
        { 1.0, 0.0, 0.2 },
        { 1.0, 17.0, 0.2 * std::pow (10.0, 0.364 * 17.0 / 40.0) }, // about 0.285
        { 1.0, -17.0, 0.2 * std::pow (10.0, 0.364 * 17.0 / 40.0) },
        { 3.0, 40.0, 0.2 * std::pow (3.0, 0.86) * std::pow (10.0, 0.364) },
        { 0.5, 0.0, 0.2 * std::pow (0.5, 0.86) },
    };

    for (const auto& c : cases)
    {
        EqSettings s;
        // Both mid bands get the same values, as they must follow the same law.
        s.lmfQ = s.hmfQ = c.width;
        s.lmfGainDb = s.hmfGainDb = c.gainDb;
        const auto b = buildEqBands (s, rate).bands;
        EXPECT_NEAR (b[EqBandPosition::lowMid].q, c.expectedQ, 1e-12) << c.width << " at " << c.gainDb << " dB";
        EXPECT_NEAR (b[EqBandPosition::highMid].q, c.expectedQ, 1e-12) << c.width << " at " << c.gainDb << " dB";
    }

    EXPECT_NEAR (0.2 * std::pow (10.0, 0.364 * 17.0 / 40.0), 0.285, 0.001);
}

TEST (BuildEqBands, HighShelfCarriesAnOppositeDipThatABellDoesNot)
{
    EqSettings s;
    s.hfFreqHz = 10000.0;
    s.hfGainDb = 10.0;

    const auto companion = buildEqBands (s, rate).bands[EqBandPosition::highCompanion];
    EXPECT_TRUE (companion.enabled);
    EXPECT_EQ (companion.type, FilterType::bell);
    // The dip is -0.231 times the shelf gain, so 10 dB gives -2.31 dB. It is centred at 0.386 *
    // 10000 = 3860 Hz, where a bell's response equals its gain.
    EXPECT_DOUBLE_EQ (companion.gainDb, -2.31);
    EXPECT_NEAR (eqBandResponseDb (companion, 3860.0), -2.31, 1e-12);

    s.hfGainDb = -10.0;
    EXPECT_DOUBLE_EQ (buildEqBands (s, rate).bands[EqBandPosition::highCompanion].gainDb, 2.31);

    // The gain is still -10 dB here, so the companion's 0 dB comes from the bell switch and not
    // from a flat band.
    s.hfBell = 1;
    const auto b = buildEqBands (s, rate).bands;
    EXPECT_EQ (b[EqBandPosition::high].type, FilterType::bell);
    EXPECT_EQ (b[EqBandPosition::high].q, 0.82);
    EXPECT_EQ (b[EqBandPosition::highCompanion].gainDb, 0.0);
}

TEST (BuildEqBands, LowBandBecomesABellWithItsOwnQ)
{
    EqSettings s;
    s.lfBell = 1;
    const auto low = buildEqBands (s, rate).bands[EqBandPosition::low];
    EXPECT_EQ (low.type, FilterType::bell);
    EXPECT_EQ (low.q, 0.75);
}

TEST (BuildEqBands, EqSwitchOffDisablesEveryBandTheFiltersToo)
{
    auto s = allGainsSet();
    s.eqOn = 0;

    for (const auto& b : buildEqBands (s, rate).bands)
        EXPECT_FALSE (b.enabled);

    // Only the switch changes: the values stay where the curves expect them.
    s.eqOn = 1;
    const auto on = buildEqBands (s, rate).bands;
    s.eqOn = 0;
    const auto off = buildEqBands (s, rate).bands;
    // A band that is switched off keeps its gain and frequency, so a curve can still be worked out
    // from it.
    for (size_t i = 0; i < on.size(); ++i)
    {
        EXPECT_EQ (on[i].gainDb, off[i].gainDb);
        EXPECT_EQ (on[i].frequencyHz, off[i].frequencyHz);
    }
}

TEST (EqBand, QIsLimitedByKind)
{
    struct Case
    {
        FilterType type;
        double q, expected;
    };

    // Shelves stop at a Q of 2, while the bell and the high-pass go up to 40; the floor of 0.1 is
    // shared. The last two rows lie inside the limits and must pass unchanged.
    const Case cases[] = {
        { FilterType::lowShelf, 5.0, 2.0 },   { FilterType::highShelf, 5.0, 2.0 },
        { FilterType::lowShelf, 0.05, 0.1 },  { FilterType::bell, 0.05, 0.1 },
        { FilterType::bell, 50.0, 40.0 },     { FilterType::highPass, 50.0, 40.0 },
        { FilterType::bell, 3.0, 3.0 },       { FilterType::highShelf, 1.5, 1.5 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (band (c.type, 1000.0, 6.0, c.q).clampedQ(), c.expected)
            << "type " << (int) c.type << " q " << c.q;
}

TEST (EqBand, OrderFollowsTheSlopeWithinOneToEight)
{
    // The division by 6 rounds down, so 23 gives 3. A slope of 96 would give 16 and is held at 8;
    // zero and negative slopes are held at 1.
    const std::pair<int32_t, int> cases[] = { { 6, 1 }, { 12, 2 }, { 18, 3 }, { 23, 3 }, { 48, 8 }, { 96, 8 }, { 0, 1 }, { -12, 1 } };

    for (const auto& [slope, order] : cases)
        EXPECT_EQ (band (FilterType::lowPass, 1000.0, 0.0, 1.0, slope).order(), order) << "slope " << slope;
}

TEST (EqBandResponse, PassFilterCornersAndSlopes)
{
    const auto highPass = band (FilterType::highPass, 200.0, 0.0, 1.0, 18);
    // A Butterworth power response, w^2n / (w^2n + 1) with w the frequency over the corner. For
    // order 3 at half the corner that is 0.015625 / 1.015625, or -18.13 dB; at the corner it is
    // 1/2 for any order, hence -3.01 dB.
    EXPECT_NEAR (eqBandResponseDb (highPass, 100.0), 10.0 * std::log10 (std::pow (0.5, 6.0) / (std::pow (0.5, 6.0) + 1.0)), 1e-12);
    EXPECT_NEAR (eqBandResponseDb (highPass, 100.0), -18.13, 0.005);
    EXPECT_NEAR (eqBandResponseDb (highPass, 200.0), -3.01, 0.005);
    EXPECT_NEAR (eqBandResponseDb (highPass, 200000.0), 0.0, 1e-9);

    const auto lowPass = band (FilterType::lowPass, 5000.0, 0.0, 1.0, 12);
    EXPECT_NEAR (eqBandResponseDb (lowPass, 5000.0), -3.01, 0.005);
    EXPECT_NEAR (eqBandResponseDb (lowPass, 5.0), 0.0, 1e-9);
    // Second order: 12 dB per octave far above the corner.
    EXPECT_NEAR (eqBandResponseDb (lowPass, 160000.0) - eqBandResponseDb (lowPass, 320000.0), 12.04, 0.01);
}

TEST (EqBandResponse, BellPeaksAtItsFrequencyAndACutMirrorsTheBoost)
{
    const auto boost = band (FilterType::bell, 1000.0, 12.0, 0.7);
    const auto cut = band (FilterType::bell, 1000.0, -12.0, 0.7);

    EXPECT_NEAR (eqBandResponseDb (boost, 1000.0), 12.0, 1e-12);
    EXPECT_NEAR (eqBandResponseDb (cut, 1000.0), -12.0, 1e-12);
    EXPECT_NEAR (eqBandResponseDb (boost, 1.0), 0.0, 1e-3);

    // The frequencies lie on both sides of the centre, so the mirror must hold along the skirts
    // and not just at the peak.
    for (const double f : { 50.0, 400.0, 1500.0, 9000.0 })
        EXPECT_DOUBLE_EQ (eqBandResponseDb (cut, f), -eqBandResponseDb (boost, f)) << f;
}

TEST (EqBandResponse, ShelvesReachHalfTheirGainAtTheCorner)
{
    for (const double gainDb : { 9.0, -9.0 })
    {
        const auto low = band (FilterType::lowShelf, 200.0, gainDb, 0.528);
        const auto high = band (FilterType::highShelf, 200.0, gainDb, 0.528);

        // The limits are probed at 0.02 Hz and 2 MHz, four decades either side of the corner,
        // where the shelf has settled to its full gain or to 0 dB. No sample rate enters the
        // response, so 2 MHz is a valid argument.
        EXPECT_NEAR (eqBandResponseDb (low, 200.0), gainDb / 2.0, 1e-12);
        EXPECT_NEAR (eqBandResponseDb (high, 200.0), gainDb / 2.0, 1e-12);
        EXPECT_NEAR (eqBandResponseDb (low, 0.02), gainDb, 1e-6);
        EXPECT_NEAR (eqBandResponseDb (low, 2.0e6), 0.0, 1e-6);
        EXPECT_NEAR (eqBandResponseDb (high, 0.02), 0.0, 1e-6);
        EXPECT_NEAR (eqBandResponseDb (high, 2.0e6), gainDb, 1e-6);

        // The high shelf is the low shelf reflected about the corner.
        for (const double w : { 0.1, 0.5, 2.0, 7.0 })
            EXPECT_NEAR (eqBandResponseDb (high, 200.0 * w), eqBandResponseDb (low, 200.0 / w), 1e-9) << w;
    }
}

TEST (EqBandResponse, ZeroFrequencyIsTakenAsOneHertzAndUnknownKindsAreFlat)
{
    auto zero = band (FilterType::bell, 0.0, 6.0, 1.0);
    const auto oneHertz = band (FilterType::bell, 1.0, 6.0, 1.0);
    // Probing below, at and above 1 Hz shows that the whole curve matches, not only the peak.
    for (const double f : { 0.5, 1.0, 3.0 })
        EXPECT_EQ (eqBandResponseDb (zero, f), eqBandResponseDb (oneHertz, f)) << f;

    zero.enabled = false; // the response ignores the switch
    EXPECT_NEAR (eqBandResponseDb (zero, 1.0), 6.0, 1e-12);

    // These two numbers name no filter kind. The probe sits on the band's own frequency with 6 dB
    // set, so falling through to the bell formula would show as 6 dB.
    for (const int unassigned : { 3, 6 })
        EXPECT_EQ (eqBandResponseDb (band (static_cast<FilterType> (unassigned), 100.0, 6.0, 1.0), 100.0), 0.0);
}
} // namespace torvel
