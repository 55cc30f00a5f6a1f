#pragma once

namespace torvel
{
// The coefficients of one second-order section, normalised so that a0 = 1;
// a first-order section has b2 = a2 = 0. Every filter of the strip runs
// them in transposed direct form II:
//     y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y.
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
};
} // namespace torvel
