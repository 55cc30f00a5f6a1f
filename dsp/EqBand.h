#pragma once

#include "StripParams.h"

#include <array>
#include <cstdint>

namespace torvel
{
// The kind of one band. The numbers are stored and compared as they are:
// every kind up to 3 carries a gain, every kind above 3 is a pass filter.
enum class FilterType : int32_t
{
    bell = 0,
    lowShelf = 1,
    highShelf = 2,
    highPass = 4, // Butterworth, order from the slope
    lowPass = 5   // Butterworth, order from the slope
};

constexpr bool carriesGain (FilterType type) noexcept
{
    return static_cast<int32_t> (type) <= 3;
}

constexpr bool isPassFilter (FilterType type) noexcept
{
    return ! carriesGain (type);
}

// One band of the strip's filters and EQ: the single description that both
// the filter bank and the curve displays work from.
struct EqBand
{
    bool enabled = false;
    FilterType type = FilterType::bell;
    double frequencyHz = 1000.0; // corner or centre frequency
    double gainDb = 0.0;         // gain types only
    double q = 1.0;              // before limiting, see clampedQ()
    int32_t slopeDbPerOct = 24;  // pass filters only

    // The Q the band is designed and drawn with: shelves stay within
    // 0.1..2 (steeper shelves overshoot badly), everything else 0.1..40.
    double clampedQ() const noexcept;

    // Butterworth order of a pass filter: 6 dB per octave per order, 1..8.
    int order() const noexcept;

    bool operator== (const EqBand&) const = default;
};

// One band per filter-bank stage. The console fills positions 0 to 6; the
// rest stay disabled so the bank's stages never move between bands.
struct EqBandList
{
    static constexpr int size = 24;
    std::array<EqBand, size> bands;
};

namespace EqBandPosition
{
    enum : int
    {
        highPass = 0,
        lowPass = 1,
        low = 2,
        lowMid = 3,
        highMid = 4,
        high = 5,
        highCompanion = 6
    };
}

// The fixed console topology: the two pass filters, the LF shelf or bell,
// the two mids with their reshaped width and range switches, and the HF
// shelf or bell with a small dip below it that shapes the shelf's knee.
// With the EQ switched off every band, the pass filters too, is disabled.
EqBandList buildEqBands (const EqSettings& settings, double sampleRate) noexcept;

// The band's analog prototype magnitude in dB at the given frequency,
// whether or not the band is enabled. The curve displays sum it.
double eqBandResponseDb (const EqBand& band, double frequencyHz) noexcept;

// Whether a band shapes the drawn EQ curve: a pass filter whenever it is
// on, a gain band only when its gain is not 0 dB.
bool showsOnEqCurve (const EqBand& band) noexcept;

// The response every EQ curve display draws, in dB: the sum of
// eqBandResponseDb over the bands that show on the curve, in list order.
double eqCurveResponseDb (const EqBandList& list, double frequencyHz) noexcept;
} // namespace torvel
