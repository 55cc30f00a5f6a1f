#pragma once

// Whole-block tests on samples that the engine runs on every block, written
// with SSE2: at -O2 the compiler does not vectorise loops of unknown length
// by itself, and these loops are most of what a sleeping or idle engine
// costs.

#include <cmath>

#include <emmintrin.h>

namespace torvel
{
namespace sampleScan
{
// True when every sample of both channels is exactly zero, of either sign.
// ORs the bit patterns together and ignores the sign bits at the end, so
// any non-zero value, NaN and infinity included, makes the block loud.
inline bool isSilent (const double* left, const double* right, int numSamples) noexcept
{
    int i = 0;
    const auto load = [] (const double* p) { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)); };
    __m128i bitsLeft = _mm_setzero_si128(), bitsRight = _mm_setzero_si128();
    for (; i + 8 <= numSamples; i += 8)
    {
        const __m128i l = _mm_or_si128 (_mm_or_si128 (load (left + i), load (left + i + 2)), _mm_or_si128 (load (left + i + 4), load (left + i + 6)));
        const __m128i r = _mm_or_si128 (_mm_or_si128 (load (right + i), load (right + i + 2)), _mm_or_si128 (load (right + i + 4), load (right + i + 6)));
        bitsLeft = _mm_or_si128 (bitsLeft, l);
        bitsRight = _mm_or_si128 (bitsRight, r);
    }
    for (; i + 2 <= numSamples; i += 2)
    {
        bitsLeft = _mm_or_si128 (bitsLeft, load (left + i));
        bitsRight = _mm_or_si128 (bitsRight, load (right + i));
    }
    const __m128d magnitudes = _mm_andnot_pd (_mm_set1_pd (-0.0), _mm_castsi128_pd (_mm_or_si128 (bitsLeft, bitsRight)));
    if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (_mm_castpd_si128 (magnitudes), _mm_setzero_si128())) != 0xffff)
        return false;
    for (; i < numSamples; ++i)
        if (left[i] != 0.0 || right[i] != 0.0)
            return false;
    return true;
}

// True when every sample is finite. x * 0 is 0 for a finite x and NaN for
// an infinity or a NaN, and a NaN survives every later addition.
inline bool allFinite (const double* samples, int numSamples) noexcept
{
    int i = 0;
    __m128d sum = _mm_setzero_pd();
    const __m128d zero = _mm_setzero_pd();
    for (; i + 2 <= numSamples; i += 2)
        sum = _mm_add_pd (sum, _mm_mul_pd (_mm_loadu_pd (samples + i), zero));
    if (_mm_movemask_pd (_mm_cmpeq_pd (sum, zero)) != 0x3)
        return false;
    for (; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            return false;
    return true;
}

// Replaces every infinite or not-a-number sample with 0 and says whether
// there was one. Blocks without one are only read.
inline bool zeroNonFinite (double* samples, int numSamples) noexcept
{
    if (allFinite (samples, numSamples))
        return false;

    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0;
    return true;
}
} // namespace sampleScan
} // namespace torvel
