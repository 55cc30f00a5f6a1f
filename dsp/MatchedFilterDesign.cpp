#include "MatchedFilterDesign.h"

#include "BandResponse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
    constexpr double highestFrequencyRatio = 0.49;

    constexpr double square (double x) noexcept { return x * x; }

    struct Poles
    {
        double a1, a2;
    };

    // A squared magnitude target for DC, for Nyquist and for one frequency
    // (radians per sample) in between.
    struct MagnitudeTargets
    {
        double dc, nyquist, match;
        double matchOmega;
    };

    // The prototype pole pair at omega (radians per sample) with quality q,
    // mapped through z = exp(s / fs). Overdamped pairs (q < 0.5) stay real.
    Poles matchedPoles (double omega, double q) noexcept
    {
        const double zeta = 1.0 / (2.0 * q);
        const double decay = std::exp (-zeta * omega);
        const double a2 = decay * decay;

        if (zeta <= 1.0)
            return { -2.0 * decay * std::cos (omega * std::sqrt (1.0 - zeta * zeta)), a2 };

        return { -2.0 * decay * std::cosh (omega * std::sqrt (zeta * zeta - 1.0)), a2 };
    }

    // Numerator of a second-order section over the given poles whose squared
    // magnitude meets the three targets. It rests on writing |H|^2 as a
    // weighted sum of sin^2 and cos^2 of half the frequency, where the
    // numerator's three weights follow from the targets directly.
    BiquadSection matchedSecondOrder (Poles poles, const MagnitudeTargets& t) noexcept
    {
        const double phi1 = square (std::sin (t.matchOmega / 2.0));
        const double phi0 = 1.0 - phi1;
        const double phi2 = 4.0 * phi0 * phi1;

        const double p0 = square (1.0 + poles.a1 + poles.a2);
        const double p1 = square (1.0 - poles.a1 + poles.a2);
        const double p2 = -4.0 * poles.a2;

        const double w0 = p0 * t.dc;
        const double w1 = p1 * t.nyquist;
        const double w2 = ((p0 * phi0 + p1 * phi1 + p2 * phi2) * t.match - w0 * phi0 - w1 * phi1) / phi2;

        const double rootDc = std::sqrt (w0);
        const double rootNyquist = std::sqrt (w1);
        const double sum = (rootDc + rootNyquist) / 2.0; // b0 + b2

        BiquadSection s;
        // The larger root for b0 keeps the zeros inside the unit circle, so
        // the section can be inverted for a cut.
        s.b0 = (sum + std::sqrt (std::max (0.0, sum * sum + w2))) / 2.0;
        s.b1 = (rootDc - rootNyquist) / 2.0;
        s.b2 = -w2 / (4.0 * s.b0);
        s.a1 = poles.a1;
        s.a2 = poles.a2;
        return s;
    }

    BiquadSection matchedFirstOrder (const MagnitudeTargets& t) noexcept
    {
        const double phi1 = square (std::sin (t.matchOmega / 2.0));
        const double p = std::sqrt (std::max (1.0e-30, (t.nyquist - t.match) * phi1 / ((t.match - t.dc) * (1.0 - phi1))));

        BiquadSection s;
        s.a1 = (p - 1.0) / (p + 1.0);
        s.b0 = (std::sqrt (t.nyquist) * (1.0 - s.a1) + std::sqrt (t.dc) * (1.0 + s.a1)) / 2.0;
        s.b1 = (std::sqrt (t.dc) * (1.0 + s.a1) - std::sqrt (t.nyquist) * (1.0 - s.a1)) / 2.0;
        s.b2 = 0.0;
        s.a2 = 0.0;
        return s;
    }

    // 1 / H for a section whose zeros lie inside the unit circle.
    BiquadSection inverted (const BiquadSection& s) noexcept
    {
        return { 1.0 / s.b0, s.a1 / s.b0, s.a2 / s.b0, s.b1 / s.b0, s.b2 / s.b0 };
    }

    void append (BandFilterDesign& design, const BiquadSection& section) noexcept
    {
        if (design.sectionCount < BandFilterDesign::maxSections)
            design.sections[(size_t) design.sectionCount++] = section;
    }

    // Everything the type-specific designs share for one band.
    struct DesignContext
    {
        double omega;   // band frequency, radians per sample
        double nyquist; // Nyquist on the prototype's normalised axis
        double a;       // 10^(|gain| / 40)
        double v;       // a^2, the linear gain
        double q;
        bool isCut;
        double sampleRate, frequencyHz;
    };

    DesignContext makeContext (const EqBand& band, double sampleRate) noexcept
    {
        DesignContext c;
        c.frequencyHz = std::clamp (band.frequencyHz, 1.0, highestFrequencyRatio * sampleRate);
        c.sampleRate = sampleRate;
        c.omega = 2.0 * std::numbers::pi * c.frequencyHz / sampleRate;
        c.nyquist = (sampleRate / 2.0) / c.frequencyHz;
        c.a = bandResponse::amplitude (band.gainDb);
        c.v = c.a * c.a;
        c.q = band.clampedQ();
        c.isCut = band.gainDb < 0.0;
        return c;
    }

    void designBell (BandFilterDesign& design, const DesignContext& c) noexcept
    {
        const double nyquistPower = bandResponse::bellPower (c.nyquist, c.a, c.q);

        const auto boost = matchedSecondOrder (matchedPoles (c.omega, c.q * c.a),
                                               { 1.0, nyquistPower, c.v * c.v, c.omega });
        append (design, c.isCut ? inverted (boost) : boost);
    }

    // The low-shelf boost; both shelves and both directions derive from it.
    BiquadSection lowShelfBoost (const DesignContext& c) noexcept
    {
        const double g = std::sqrt (c.a);
        const auto shelfPower = [&c] (double x) { return bandResponse::lowShelfPower (x, c.a, c.q); };

        // Match in the middle of the transition where it sits well below
        // Nyquist; close to Nyquist the corner itself is the safer point.
        const double m = 0.25 * c.sampleRate > g * c.frequencyHz ? g : 1.0;

        return matchedSecondOrder (matchedPoles (c.omega / g, c.q),
                                   { c.v * c.v, shelfPower (c.nyquist), shelfPower (m), m * c.omega });
    }

    void designLowShelf (BandFilterDesign& design, const DesignContext& c) noexcept
    {
        const auto boost = lowShelfBoost (c);
        append (design, c.isCut ? inverted (boost) : boost);
    }

    // A high shelf is the low shelf turned upside down: V / L boosts the top
    // by V and leaves DC alone, L / V cuts it.
    void designHighShelf (BandFilterDesign& design, const DesignContext& c) noexcept
    {
        const auto low = lowShelfBoost (c);

        if (c.isCut)
        {
            append (design, { low.b0 / c.v, low.b1 / c.v, low.b2 / c.v, low.a1, low.a2 });
            return;
        }

        append (design, { c.v / low.b0, c.v * low.a1 / low.b0, c.v * low.a2 / low.b0, low.b1 / low.b0, low.b2 / low.b0 });
    }

    void designPassFilter (BandFilterDesign& design, const DesignContext& c, FilterType type, int order) noexcept
    {
        const double r = c.nyquist;
        const double r2 = r * r;

        for (int k = 1; k < 2 * (order / 2); k += 2)
        {
            const double sectionQ = 1.0 / (2.0 * std::sin (k * std::numbers::pi / (2.0 * order)));
            const auto poles = matchedPoles (c.omega, sectionQ);
            const double resonance = square (1.0 - r2) + square (r / sectionQ);

            if (type == FilterType::highPass)
            {
                // The double zero stays at DC; only the level at Nyquist is matched.
                const double b = std::sqrt (square (1.0 - poles.a1 + poles.a2) * r2 * r2 / resonance) / 4.0;
                append (design, { b, -2.0 * b, b, poles.a1, poles.a2 });
            }
            else
            {
                append (design, matchedSecondOrder (poles, { 1.0, 1.0 / resonance, sectionQ * sectionQ, c.omega }));
            }
        }

        if (order % 2 != 0)
        {
            const auto targets = type == FilterType::highPass
                                   ? MagnitudeTargets { 0.0, r2 / (1.0 + r2), 0.5, c.omega }
                                   : MagnitudeTargets { 1.0, 1.0 / (1.0 + r2), 0.5, c.omega };
            append (design, matchedFirstOrder (targets));
        }
    }
} // namespace

BandFilterDesign designBandFilter (const EqBand& band, double sampleRate) noexcept
{
    BandFilterDesign design;
    const auto context = makeContext (band, sampleRate);

    switch (band.type)
    {
        case FilterType::bell:
            if (band.gainDb != 0.0)
                designBell (design, context);
            break;

        case FilterType::lowShelf:
            if (band.gainDb != 0.0)
                designLowShelf (design, context);
            break;

        case FilterType::highShelf:
            if (band.gainDb != 0.0)
                designHighShelf (design, context);
            break;

        case FilterType::highPass:
        case FilterType::lowPass:
            designPassFilter (design, context, band.type, band.order());
            break;
    }

    return design;
}
} // namespace torvel
