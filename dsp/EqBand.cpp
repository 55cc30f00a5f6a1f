#include "EqBand.h"

#include "BandResponse.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
    // The highest frequency the mid and high bands may take: the matched
    // design stays accurate up to here at every sample rate.
    constexpr double topFrequencyRatio = 0.45;

    // The companion dip sits this far below the HF shelf and takes this
    // share of its gain, in the opposite direction.
    constexpr double companionFrequencyRatio = 0.386;
    constexpr double companionGainRatio = -0.231;
    constexpr double companionQ = 0.65;

    constexpr double lowBellQ = 0.75;
    constexpr double lowShelfQ = 0.528;
    constexpr double highBellQ = 0.82;
    constexpr double highShelfQ = 0.513;

    constexpr int32_t highPassSlope = 18;
    constexpr int32_t lowPassSlope = 12;

    // Where a switched-off pass filter rests; it is never heard there.
    constexpr double passFilterRestHz = 1000.0;

    // The mid width control is reshaped: wider at low settings, and the
    // band narrows as the gain grows (each 40 dB multiplies Q by 10^0.364).
    double midBandQ (double widthControl, double gainDb) noexcept
    {
        return 0.2 * std::pow (widthControl, 0.86) * std::pow (10.0, 0.364 * std::abs (gainDb) / 40.0);
    }

    EqBand passFilter (FilterType type, double frequencyHz, int32_t slope) noexcept
    {
        EqBand band;
        band.enabled = frequencyHz > 0.0;
        band.type = type;
        band.frequencyHz = frequencyHz > 0.0 ? frequencyHz : passFilterRestHz;
        band.gainDb = 0.0;
        band.q = 1.0;
        band.slopeDbPerOct = slope;
        return band;
    }

    EqBand gainBand (FilterType type, double frequencyHz, double gainDb, double q) noexcept
    {
        EqBand band;
        band.enabled = true;
        band.type = type;
        band.frequencyHz = frequencyHz;
        band.gainDb = gainDb;
        band.q = q;
        return band;
    }
} // namespace

double EqBand::clampedQ() const noexcept
{
    const bool isShelf = type == FilterType::lowShelf || type == FilterType::highShelf;
    return std::clamp (q, 0.1, isShelf ? 2.0 : 40.0);
}

int EqBand::order() const noexcept
{
    return std::clamp (slopeDbPerOct / 6, 1, 8);
}

EqBandList buildEqBands (const EqSettings& s, double sampleRate) noexcept
{
    const double top = topFrequencyRatio * sampleRate;
    const double lmfHz = s.lmfDiv3 != 0 ? s.lmfFreqHz / 3.0 : s.lmfFreqHz;
    const double hmfHz = std::min (top, s.hmfMul3 != 0 ? s.hmfFreqHz * 3.0 : s.hmfFreqHz);
    const double hfHz = std::min (top, s.hfFreqHz);
    const bool lfBell = s.lfBell != 0;
    const bool hfBell = s.hfBell != 0;

    EqBandList list;
    auto& b = list.bands;

    b[EqBandPosition::highPass] = passFilter (FilterType::highPass, s.hpfHz, highPassSlope);
    b[EqBandPosition::lowPass] = passFilter (FilterType::lowPass, s.lpfHz, lowPassSlope);

    b[EqBandPosition::low] = gainBand (lfBell ? FilterType::bell : FilterType::lowShelf,
                                       s.lfFreqHz, s.lfGainDb, lfBell ? lowBellQ : lowShelfQ);
    b[EqBandPosition::lowMid] = gainBand (FilterType::bell, lmfHz, s.lmfGainDb, midBandQ (s.lmfQ, s.lmfGainDb));
    b[EqBandPosition::highMid] = gainBand (FilterType::bell, hmfHz, s.hmfGainDb, midBandQ (s.hmfQ, s.hmfGainDb));
    b[EqBandPosition::high] = gainBand (hfBell ? FilterType::bell : FilterType::highShelf,
                                        hfHz, s.hfGainDb, hfBell ? highBellQ : highShelfQ);

    // The dip only shapes the shelf; a bell needs no help.
    b[EqBandPosition::highCompanion] = gainBand (FilterType::bell,
                                                 companionFrequencyRatio * hfHz,
                                                 hfBell ? 0.0 : companionGainRatio * s.hfGainDb,
                                                 companionQ);

    // The EQ switch takes the filters out as well.
    if (s.eqOn == 0)
        for (auto& band : b)
            band.enabled = false;

    return list;
}

double eqBandResponseDb (const EqBand& band, double frequencyHz) noexcept
{
    const double w = frequencyHz / std::max (1.0, band.frequencyHz);
    const double a = bandResponse::amplitude (band.gainDb);
    // A cut is the mirror image of the boost of the same size.
    const double sign = band.gainDb < 0.0 ? -1.0 : 1.0;
    const double q = band.clampedQ();

    switch (band.type)
    {
        case FilterType::bell:
            return sign * 10.0 * std::log10 (bandResponse::bellPower (w, a, q));

        case FilterType::lowShelf:
            return sign * 10.0 * std::log10 (bandResponse::lowShelfPower (w, a, q));

        case FilterType::highShelf:
            return sign * (std::abs (band.gainDb) - 10.0 * std::log10 (bandResponse::lowShelfPower (w, a, q)));

        case FilterType::highPass:
        {
            const double w2n = std::pow (w, 2.0 * band.order());
            return 10.0 * std::log10 (w2n / (w2n + 1.0));
        }

        case FilterType::lowPass:
            return -10.0 * std::log10 (std::pow (w, 2.0 * band.order()) + 1.0);
    }

    return 0.0;
}
bool showsOnEqCurve (const EqBand& band) noexcept
{
    return band.enabled && (isPassFilter (band.type) || band.gainDb != 0.0);
}

double eqCurveResponseDb (const EqBandList& list, double frequencyHz) noexcept
{
    double sum = 0.0;
    for (const auto& band : list.bands)
        if (showsOnEqCurve (band))
            sum += eqBandResponseDb (band, frequencyHz);
    return sum;
}
} // namespace torvel
