#pragma once

// exp and log for the engine's audio path, for one double or for two in an
// SSE2 register. The library's versions are accurate to half a unit in the last
// place but cost a call, an error check and, for two channels, twice the
// work. These give away about one more unit in the last place:
//
//   exp: relative error below 3e-16 for inputs within +-700 (beyond that
//        the input is held at +-700; a NaN stays a NaN).
//   log: error below 3e-16 times the larger of 1 and |ln x|, for positive,
//        finite, normal inputs (a level in dB, which is what the stages
//        take, is then off by less than 3e-15 dB up to +-160 dB). Other
//        inputs give some number, never a read outside the tables.
//
// Both reduce the argument against a table of 32 points and finish with a
// short Taylor polynomial: on the small interval that is left, its first
// omitted term lies below 1e-17, so the result is as good as the roundings
// along the way. The tables are filled from the library's own functions
// when the program loads, so the engine's audio path never initialises
// them. tests/dsp/FastExpLogTest.cpp measures the bounds above.

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace torvel
{
namespace fastExpLog
{
constexpr int tableBits = 5;
constexpr int tableSize = 1 << tableBits;

// 2^(j / 32) for j = 0 ... 31.
extern const std::array<double, tableSize> exp2Fractions;

// A mantissa m in [1, 2) is taken at the nearest centre 1 + j/32, j = 0
// ... 32: for each, the centre's reciprocal as it is stored and minus the
// logarithm of that stored reciprocal. The first centre is 1 itself, so
// that the logarithm of 1 comes out exactly 0.
constexpr int centreCount = tableSize + 1;
extern const std::array<double, centreCount> centreReciprocals;
extern const std::array<double, centreCount> centreLogarithms;

// The functions below are written once for a single double and for a pair
// in an SSE2 register (the compilers' vector types take the same operators
// and broadcast scalars), with these few helpers telling the two apart.
// Unsigned, so that right shifts are logical, which SSE2 has for 64 bits.
typedef uint64_t PairBits __attribute__ ((vector_size (16)));

inline uint64_t bitsOf (double x) noexcept { return std::bit_cast<uint64_t> (x); }
inline PairBits bitsOf (__m128d x) noexcept { return (PairBits) x; }
inline double fromBits (uint64_t bits) noexcept { return std::bit_cast<double> (bits); }
inline __m128d fromBits (PairBits bits) noexcept { return (__m128d) bits; }

template <size_t size>
inline double lookUp (const std::array<double, size>& table, uint64_t index) noexcept
{
    return table[index];
}

template <size_t size>
inline __m128d lookUp (const std::array<double, size>& table, PairBits indices) noexcept
{
    return _mm_set_pd (table[indices[1]], table[indices[0]]);
}

// x held within +-limit; a NaN stays a NaN, as the comparisons with it are
// false and each step then returns x.
inline double holdWithin (double x, double limit) noexcept
{
    return std::max (std::min (x, limit), -limit);
}

// The same for a pair: min and max return their second operand when one is
// a NaN, here the input.
inline __m128d holdWithin (__m128d x, double limit) noexcept
{
    return _mm_max_pd (_mm_set1_pd (-limit), _mm_min_pd (_mm_set1_pd (limit), x));
}

// e^x, for a double or both lanes of a pair.
template <typename Value>
inline Value exp (Value x) noexcept
{
    constexpr double ln2 = 0x1.62e42fefa39efp-1;
    // ln 2 / 32 in two parts: the first has 29 significant bits, so n times
    // it is exact for every |n| < 2^24; the second carries the rest,
    // including what the double nearest ln 2 misses (0x1.abc9e3b39803fp-56).
    constexpr double ln2PartHigh = 0x1.62e42fp-6;
    constexpr double ln2PartLow = (ln2 / tableSize - ln2PartHigh) + 0x1.abc9e3b39803fp-61;
    // Adding 1.5 x 2^52 rounds to an integer and leaves it in the low bits.
    constexpr double roundingShift = 0x1.8p52;

    x = holdWithin (x, 700.0);

    // x = n ln2 / 32 + r with |r| <= ln2 / 64.
    const Value shifted = x * (tableSize / ln2) + roundingShift;
    const auto n = bitsOf (shifted) - bitsOf (roundingShift);
    const Value nd = shifted - roundingShift;
    const Value r = (x - nd * ln2PartHigh) - nd * ln2PartLow;

    // e^r - 1 by Taylor to r^6: the first omitted term is below 4e-18.
    const Value r2 = r * r;
    const Value high = (1.0 / 24.0) + r * ((1.0 / 120.0) + r * (1.0 / 720.0));
    const Value expm1 = r + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * high);

    // 2^(n / 32) = 2^(n >> 5) x 2^((n & 31) / 32): the whole part goes
    // straight into the exponent field of the table's entry.
    const auto exponent = (n & ~uint64_t { tableSize - 1 }) << (52 - tableBits);
    const Value scale = fromBits (bitsOf (lookUp (exp2Fractions, n & (tableSize - 1))) + exponent);
    return scale + scale * expm1;
}

// The natural logarithm of a double or of both lanes of a pair.
template <typename Value>
inline Value log (Value x) noexcept
{
    constexpr double ln2High = 0x1.62e42fefa3800p-1; // low bits zero: e x ln2High is exact
    constexpr double ln2Low = 0x1.ef35793c76730p-45;
    constexpr int mantissaBits = 52;
    constexpr uint64_t mantissaMask = (uint64_t { 1 } << mantissaBits) - 1;

    // x = 2^e m with m in [1, 2); j = round (32 (m - 1)).
    const auto bits = bitsOf (x);
    const auto mantissa = bits & mantissaMask;
    const Value m = fromBits (mantissa | bitsOf (1.0));
    const auto index = (mantissa + (uint64_t { 1 } << (mantissaBits - tableBits - 1))) >> (mantissaBits - tableBits);

    // The biased exponent as a double: its integer placed in the mantissa of
    // 2^52, and 2^52 plus the bias taken off.
    const auto biased = (bits << 1) >> (mantissaBits + 1);
    const Value e = fromBits (biased | bitsOf (0x1p52)) - (0x1p52 + 1023.0);

    // m = (1 + r) / reciprocal, |r| <= 1/64; the product rounds to within
    // 1.2e-16 of its exact value, and the subtraction is exact.
    const Value r = m * lookUp (centreReciprocals, index) - 1.0;

    // ln(1 + r) by Taylor to r^8: the first omitted term is below 6e-18.
    const Value r2 = r * r;
    const Value r4 = r2 * r2;
    const Value tail = ((-1.0 / 2.0) + r * (1.0 / 3.0)) + r2 * ((-1.0 / 4.0) + r * (1.0 / 5.0))
                     + r4 * (((-1.0 / 6.0) + r * (1.0 / 7.0)) + r2 * (-1.0 / 8.0));
    const Value log1p = r + r2 * tail;

    return (e * ln2High + lookUp (centreLogarithms, index)) + (e * ln2Low + log1p);
}

} // namespace fastExpLog
} // namespace torvel
