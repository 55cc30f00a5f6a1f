#pragma once

#include <cmath>

namespace torvel::bandResponse
{
// The squared magnitudes of the console EQ's analog prototypes, which the
// filter design matches and the curve views draw: w is the frequency over
// the band's, a = 10^(|gain| / 40) and q the band's limited Q. A cut is the
// inverse of the boost of the same size, so only boosts are described.

inline double amplitude (double gainDb) noexcept
{
    return std::pow (10.0, std::abs (gainDb) / 40.0);
}

inline double square (double x) noexcept
{
    return x * x;
}

// Rises from 1 to a^4 at w = 1 and falls back to 1.
inline double bellPower (double w, double a, double q) noexcept
{
    const double resonance = square (1.0 - w * w);
    return (resonance + square (a * w / q)) / (resonance + square (w / (q * a)));
}

// a^4 at DC, a^2 at w = 1, 1 far above.
inline double lowShelfPower (double w, double a, double q) noexcept
{
    const double damping = a * square (w / q);
    return (a * a) * (square (a - w * w) + damping) / (square (1.0 - a * w * w) + damping);
}
} // namespace torvel::bandResponse
