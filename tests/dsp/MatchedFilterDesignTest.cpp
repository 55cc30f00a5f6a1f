/*
 * Checks designBandFilter, which turns an equaliser band into a cascade of biquad sections, in
 * three ways. Most tests evaluate the sections' transfer function directly from the coefficients
 * and compare it with the analogue prototype given by eqBandResponseDb. Others look at the
 * coefficients themselves: section counts, pole positions, stability, and exact equality where a
 * frequency is limited. One runs noise through a real BiquadCascade, to show that a boost followed
 * by its cut, or the reverse, gives the input back.
 */
#include "BiquadCascade.h"
#include "EqBand.h"
#include "MatchedFilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace torvel
{
namespace
{
EqBand band (FilterType type, double frequencyHz, double gainDb, double q, int32_t slope = 24)
{
    return { true, type, frequencyHz, gainDb, q, slope };
}

std::string describe (const EqBand& b, double sampleRate)
{
    return "type " + std::to_string ((int) b.type) + ", " + std::to_string (b.frequencyHz) + " Hz, "
         + std::to_string (b.gainDb) + " dB, q " + std::to_string (b.q) + ", slope "
         + std::to_string (b.slopeDbPerOct) + ", fs " + std::to_string (sampleRate);
}

// Linear magnitude of the designed sections at a frequency, straight from
// their coefficients.
double magnitudeAt (const BandFilterDesign& design, double frequencyHz, double sampleRate)
{
    // On the unit circle z^-1 is 1 at DC and -1 at Nyquist, so at DC a section reduces to (b0 + b1
    // + b2) / (1 + a1 + a2).
    const auto z1 = std::polar (1.0, -2.0 * std::numbers::pi * frequencyHz / sampleRate); // z^-1
    // Sections in series multiply. Starting from 1 makes a design without sections read as unity
    // gain.
    std::complex<double> h = 1.0;

    for (int k = 0; k < design.sectionCount; ++k)
    {
        const auto& s = design.sections[(size_t) k];
        h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
    }

    return std::abs (h);
}

double prototypeMagnitude (const EqBand& b, double frequencyHz)
{
    return std::pow (10.0, eqBandResponseDb (b, frequencyHz) / 20.0);
}

bool isStable (const BiquadSection& s)
{
    // Both roots of z^2 + a1 z + a2 lie inside the unit circle exactly when these two conditions
    // hold. With a1 = -1.9, a2 = 0.95 passes (1.9 < 1.95), while a2 = 0.89 fails (1.9 > 1.89)
    // because one real pole lies near 1.06. A NaN in either coefficient also fails, since
    // comparisons with it are false.
    return std::abs (s.a2) < 1.0 && std::abs (s.a1) < 1.0 + s.a2;
}

bool sameSections (const BandFilterDesign& a, const BandFilterDesign& b)
{
    // Only sections below the count are compared, so the counts have to agree first. Coefficients
    // are compared exactly, with no tolerance.
    if (a.sectionCount != b.sectionCount)
        return false;

    for (int k = 0; k < a.sectionCount; ++k)
    {
        const auto& x = a.sections[(size_t) k];
        const auto& y = b.sections[(size_t) k];
        if (x.b0 != y.b0 || x.b1 != y.b1 || x.b2 != y.b2 || x.a1 != y.a1 || x.a2 != y.a2)
            return false;
    }

    return true;
}

// The frequency inside the band at which a shelf is matched: the middle of
// its transition, or the corner when the middle would be too close to
// Nyquist.
double shelfMatchHz (const EqBand& b, double sampleRate)
{
    // This is the fourth root of the linear gain, and taking the absolute value gives a boost and
    // its cut the same matching point. For 8 dB at 100 Hz, g is 1.259 and the match is at 125.9
    // Hz. For 15 dB at 9000 Hz and 44.1 kHz, g is 1.540, and 13860 Hz exceeds a quarter of the
    // rate (11025 Hz), so the corner is used.
    const double g = std::pow (10.0, std::abs (b.gainDb) / 80.0);
    return 0.25 * sampleRate > g * b.frequencyHz ? g * b.frequencyHz : b.frequencyHz;
}

std::vector<double> noise (size_t length, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x (length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

void runThrough (const BandFilterDesign& design, std::vector<double>& x)
{
    // A new cascade for each call, so no filter state carries over from one run to the next. The
    // signal is filtered in place; the silent second channel is there because processBlock takes a
    // pair.
    BiquadCascade cascade;
    cascade.setDesign (design);
    cascade.active = true;
    std::vector<double> otherChannel (x.size());
    cascade.processBlock (x.data(), otherChannel.data(), (int) x.size());
}
} // namespace

TEST (MatchedFilterDesign, SectionCountsFollowTheKindOfBand)
{
    constexpr double fs = 48000.0;

    for (int order = 1; order <= 8; ++order)
    {
        // Each order adds 6 dB per octave. Sections take two orders each and an odd order needs
        // one more, so the count rounds up: order 5 (30 dB per octave) gives 3.
        EXPECT_EQ (designBandFilter (band (FilterType::highPass, 500.0, 0.0, 1.0, 6 * order), fs).sectionCount, (order + 1) / 2)
            << "order " << order;
        EXPECT_EQ (designBandFilter (band (FilterType::lowPass, 500.0, 0.0, 1.0, 6 * order), fs).sectionCount, (order + 1) / 2)
            << "order " << order;
    }

    for (const auto type : { FilterType::bell, FilterType::lowShelf, FilterType::highShelf })
    {
        EXPECT_EQ (designBandFilter (band (type, 500.0, 3.0, 1.0), fs).sectionCount, 1);
        EXPECT_EQ (designBandFilter (band (type, 500.0, -3.0, 1.0), fs).sectionCount, 1);
        // A band with no gain is flat, so it must cost no section at all.
        EXPECT_EQ (designBandFilter (band (type, 500.0, 0.0, 1.0), fs).sectionCount, 0) << "type " << (int) type;
    }
}

TEST (MatchedFilterDesign, ConsolePassFiltersUseButterworthPoles)
{
    constexpr double fs = 48000.0;
    const double omega = 2.0 * std::numbers::pi * 80.0 / fs;

    // Third-order high-pass: Q 1, then a first-order section.
    const auto highPass = designBandFilter (band (FilterType::highPass, 80.0, 0.0, 1.0, 18), fs);
    ASSERT_EQ (highPass.sectionCount, 2);
    const auto& second = highPass.sections[0];
    // a2 is the product of the two poles, exp (-2 zeta omega), which for zeta = 0.5 is exp
    // (-omega), here about 0.98958.
    EXPECT_NEAR (second.a2, std::exp (-omega), 1e-15); // zeta = 1 / (2 Q) = 0.5
    // With b2 = b0 the numerator is b0 (1 - z^-1)^2, a double zero at DC. The equality is exact
    // because the DC magnitude below must be exactly zero, not just small.
    EXPECT_EQ (second.b1, -2.0 * second.b0);
    EXPECT_EQ (second.b2, second.b0);
    // No z^-2 terms: the odd order's first-order section comes last.
    EXPECT_EQ (highPass.sections[1].b2, 0.0);
    EXPECT_EQ (highPass.sections[1].a2, 0.0);
    EXPECT_EQ (magnitudeAt (highPass, 0.0, fs), 0.0);

    // Second-order low-pass: Q 0.7071.
    const auto lowPass = designBandFilter (band (FilterType::lowPass, 80.0, 0.0, 1.0, 12), fs);
    ASSERT_EQ (lowPass.sectionCount, 1);
    // Q 0.7071 means zeta = 1 / sqrt 2, so 2 zeta is sqrt 2.
    EXPECT_NEAR (lowPass.sections[0].a2, std::exp (-std::sqrt (2.0) * omega), 1e-15);
    // Half power at the corner: 10 log10 (0.5) = -3.0103 dB.
    EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (lowPass, 80.0, fs)), -3.0103, 1e-4);
}

TEST (MatchedFilterDesign, DigitalMagnitudeEqualsThePrototypeAtTheMatchingPoints)
{
    struct Case
    {
        EqBand band;
        double sampleRate;
    };

    const Case cases[] = {
        { band (FilterType::bell, 1000.0, 12.0, 0.7), 48000.0 },
        { band (FilterType::bell, 1000.0, -12.0, 0.7), 48000.0 },
        { band (FilterType::bell, 15000.0, 6.0, 2.5), 44100.0 },
        { band (FilterType::bell, 20.0, -18.0, 0.3), 96000.0 },
        { band (FilterType::bell, 30000.0, 9.0, 8.0), 96000.0 },
        { band (FilterType::lowShelf, 100.0, 8.0, 0.528), 48000.0 },
        { band (FilterType::lowShelf, 100.0, -8.0, 0.528), 48000.0 },
        { band (FilterType::lowShelf, 9000.0, 15.0, 1.0), 44100.0 }, // matched at the corner
        { band (FilterType::highShelf, 8000.0, 10.0, 0.513), 48000.0 },
        { band (FilterType::highShelf, 8000.0, -10.0, 0.513), 48000.0 },
        { band (FilterType::highShelf, 16000.0, 12.0, 0.513), 44100.0 }, // matched at the corner
        { band (FilterType::highShelf, 300.0, 4.0, 2.0), 192000.0 },
    };

    for (const auto& [b, fs] : cases)
    {
        SCOPED_TRACE (describe (b, fs));
        const auto design = designBandFilter (b, fs);
        const double matchHz = b.type == FilterType::bell ? b.frequencyHz : shelfMatchHz (b, fs);

        // The ratio makes the tolerance relative, so an 18 dB cut is held as tightly as a 15 dB
        // boost.
        for (const double f : { 0.0, fs / 2.0, matchHz })
            EXPECT_NEAR (magnitudeAt (design, f, fs) / prototypeMagnitude (b, f), 1.0, 1e-9) << "at " << f << " Hz";
    }
}

TEST (MatchedFilterDesign, PassFiltersMatchTheirButterworthPrototype)
{
    for (const double fs : { 44100.0, 48000.0, 192000.0 })
    {
        for (int order = 1; order <= 8; ++order)
        {
            // The highest corner stays under the 0.49 * fs limit of the design, so the prototype
            // and the filter share the same corner.
            for (const double corner : { 40.0, 1000.0, 0.4 * fs })
            {
                const auto lowPass = band (FilterType::lowPass, corner, 0.0, 1.0, 6 * order);
                const auto highPass = band (FilterType::highPass, corner, 0.0, 1.0, 6 * order);
                SCOPED_TRACE (describe (lowPass, fs));

                // Every low-pass section is matched at DC, Nyquist and the
                // corner, so the whole cascade is.
                const auto lp = designBandFilter (lowPass, fs);
                // Only a ratio can test the Nyquist point: an eighth-order low-pass at 40 Hz and
                // 192 kHz is down to about (40 / 96000)^8 there, near 1e-27, which an absolute
                // tolerance would not tell from zero.
                for (const double f : { 0.0, fs / 2.0, corner })
                    EXPECT_NEAR (magnitudeAt (lp, f, fs) / prototypeMagnitude (lowPass, f), 1.0, 1e-9) << "low-pass at " << f;

                // The high-pass keeps its zeros at DC and is matched at Nyquist.
                const auto hp = designBandFilter (highPass, fs);
                // The response here is zero, so a ratio to the prototype is not possible, and the
                // value is compared directly.
                EXPECT_EQ (magnitudeAt (hp, 0.0, fs), 0.0);
                EXPECT_NEAR (magnitudeAt (hp, fs / 2.0, fs) / prototypeMagnitude (highPass, fs / 2.0), 1.0, 1e-9);
            }
        }
    }
}

TEST (MatchedFilterDesign, TrebledHighMidHeldAtTheTopIsExactThere)
{
    EqSettings s;
    s.hmfFreqHz = 7000.0;
    s.hmfMul3 = 1;
    s.hmfGainDb = 10.0;
    constexpr double fs = 44100.0;

    const auto highMid = buildEqBands (s, fs).bands[EqBandPosition::highMid];
    // Three times 7000 Hz would be 21000 Hz; the band is held at 0.45 * 44100 = 19845 Hz instead.
    ASSERT_DOUBLE_EQ (highMid.frequencyHz, 19845.0);

    const auto design = designBandFilter (highMid, fs);
    EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (design, 19845.0, fs)), 10.0, 1e-9);
    EXPECT_NEAR (magnitudeAt (design, fs / 2.0, fs) / prototypeMagnitude (highMid, fs / 2.0), 1.0, 1e-9);
}

TEST (MatchedFilterDesign, ACutUndoesTheSameBoost)
{
    struct Case
    {
        FilterType type;
        double frequencyHz, gainDb, q, sampleRate;
    };

    const Case cases[] = {
        { FilterType::bell, 1000.0, 6.0, 0.3, 48000.0 },
        { FilterType::bell, 40.0, 18.0, 4.0, 44100.0 },
        { FilterType::bell, 19845.0, 10.0, 0.9, 44100.0 },
        { FilterType::lowShelf, 100.0, 6.0, 0.528, 48000.0 },
        { FilterType::lowShelf, 30.0, 18.0, 2.0, 96000.0 },
        { FilterType::highShelf, 8000.0, 6.0, 0.513, 48000.0 },
        { FilterType::highShelf, 16000.0, 18.0, 0.513, 44100.0 },
    };

    const auto input = noise (8192, 11);

    for (const auto& c : cases)
    {
        const auto boost = band (c.type, c.frequencyHz, c.gainDb, c.q);
        const auto cut = band (c.type, c.frequencyHz, -c.gainDb, c.q);
        SCOPED_TRACE (describe (boost, c.sampleRate));

        // Both orders: the cut's poles are the boost's zeros, so either way
        // round the pair must leave the signal as it was.
        for (const bool cutFirst : { false, true })
        {
            // Filtering works in place, so each order starts from a fresh copy and the original
            // stays available for the comparison.
            auto x = input;
            runThrough (designBandFilter (cutFirst ? cut : boost, c.sampleRate), x);
            runThrough (designBandFilter (cutFirst ? boost : cut, c.sampleRate), x);

            double worst = 0.0;
            for (size_t i = 0; i < x.size(); ++i)
                worst = std::max (worst, std::abs (x[i] - input[i]));
            // Rounding only: poles close to the unit circle (low bands at high
            // rates) amplify it to about 1e-11 of full scale.
            EXPECT_LT (worst, 1e-10) << (cutFirst ? "cut first" : "boost first");
        }
    }
}

TEST (MatchedFilterDesign, FrequencyIsLimitedToOneHertzAndJustBelowNyquist)
{
    struct Case
    {
        double requestedHz, designedHz, sampleRate;
    };

    // The upper limit follows the rate: a request for 24000 Hz at 48 kHz, which is Nyquist itself,
    // is designed at 23520 Hz.
    const Case cases[] = {
        { 30000.0, 0.49 * 44100.0, 44100.0 }, // 21609 Hz
        { 24000.0, 0.49 * 48000.0, 48000.0 },
        { 0.5, 1.0, 48000.0 },
        { 0.0, 1.0, 48000.0 },
        { -20.0, 1.0, 48000.0 },
    };

    for (const auto& c : cases)
    {
        for (const auto type : { FilterType::bell, FilterType::lowShelf, FilterType::highShelf, FilterType::highPass, FilterType::lowPass })
        {
            // A slope of 18 gives the pass filters both a second-order and a first-order section,
            // so the limit is checked on each kind.
            const auto requested = designBandFilter (band (type, c.requestedHz, 6.0, 1.0, 18), c.sampleRate);
            const auto limited = designBandFilter (band (type, c.designedHz, 6.0, 1.0, 18), c.sampleRate);
            EXPECT_TRUE (sameSections (requested, limited)) << "type " << (int) type << " at " << c.requestedHz << " Hz";
        }
    }
}

TEST (MatchedFilterDesign, EverySectionIsStableOverTheWholeRange)
{
    // The cut inverts the boost, so the boost's zeros must stay inside the
    // unit circle as well as its poles.
    for (const double fs : { 44100.0, 192000.0 })
        for (double f = 1.0; f < fs; f *= 1.37)
            for (const double gainDb : { -30.0, -12.0, -0.01, 0.01, 6.0, 30.0 })
                for (const double q : { 0.05, 0.2, 0.7, 3.0, 40.0 })
                    for (const auto type : { FilterType::bell, FilterType::lowShelf, FilterType::highShelf, FilterType::highPass, FilterType::lowPass })
                    {
                        // The slope of 48 gives the pass filters four sections, the longest
                        // cascade tested here. Frequencies run past Nyquist up to the sample rate,
                        // so the limited designs are covered too.
                        const auto b = band (type, f, gainDb, q, 48);
                        const auto design = designBandFilter (b, fs);
                        for (int k = 0; k < design.sectionCount; ++k)
                        {
                            const auto& s = design.sections[(size_t) k];
                            // Only the numerator needs this check: a NaN or infinity in a1 or a2
                            // already fails isStable.
                            ASSERT_TRUE (std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.b2)) << describe (b, fs);
                            // The negative gains cover the zeros of the boosts, which are the
                            // poles of the matching cuts.
                            ASSERT_TRUE (isStable (s)) << describe (b, fs) << " section " << k;
                        }
                    }
}
} // namespace torvel
