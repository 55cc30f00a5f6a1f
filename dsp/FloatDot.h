#pragma once

// The float dot products of the true-peak estimator. Each is the sum of four
// running partial sums, partial sum j taking the products at positions j,
// j + 4, j + 8, ..., combined as (s0 + s1) + (s2 + s3). That order is the
// result's definition: the SSE2 versions keep one partial sum per vector
// lane and give bit for bit what the plain loop gives.

#include <xmmintrin.h>

namespace torvel
{
namespace floatDot
{
// The plain definition, which the tests hold the SSE2 versions to; n is a
// multiple of four.
inline float reference (const float* a, const float* b, int n) noexcept
{
    float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;

    for (int i = 0; i < n; i += 4)
    {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }

    return (s0 + s1) + (s2 + s3);
}

// The four partial sums of a against b, one per lane.
template <int length>
inline __m128 partialSums (const float* a, const float* b) noexcept
{
    static_assert (length % 16 == 0);
    const auto product = [a, b] (int i) { return _mm_mul_ps (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i)); };

    // Four products per round, still added to the sums in order: -O2 does
    // not unroll by itself, and the loop's own count would cost a quarter
    // as much again as the arithmetic.
    __m128 sums = _mm_setzero_ps();
    for (int i = 0; i < length; i += 16)
    {
        sums = _mm_add_ps (sums, product (i));
        sums = _mm_add_ps (sums, product (i + 4));
        sums = _mm_add_ps (sums, product (i + 8));
        sums = _mm_add_ps (sums, product (i + 12));
    }
    return sums;
}

template <int length>
inline float dot (const float* a, const float* b) noexcept
{
    const __m128 s = partialSums<length> (a, b);
    const __m128 s1 = _mm_shuffle_ps (s, s, _MM_SHUFFLE (1, 1, 1, 1));
    const __m128 s2 = _mm_movehl_ps (s, s);
    const __m128 s3 = _mm_shuffle_ps (s, s, _MM_SHUFFLE (3, 3, 3, 3));
    return _mm_cvtss_f32 (_mm_add_ss (_mm_add_ss (s, s1), _mm_add_ss (s2, s3)));
}

// Four dot products of the same values with four kernels of the given
// length, stored one after the other: out[k] is kernel k against values.
// Sharing the loads and the final sums makes this much cheaper than four
// separate calls.
template <int length>
inline void dotFour (const float* kernels, const float* values, float* out) noexcept
{
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
    for (int i = 0; i < length; i += 4)
    {
        const __m128 v = _mm_loadu_ps (values + i);
        s0 = _mm_add_ps (s0, _mm_mul_ps (_mm_loadu_ps (kernels + i), v));
        s1 = _mm_add_ps (s1, _mm_mul_ps (_mm_loadu_ps (kernels + length + i), v));
        s2 = _mm_add_ps (s2, _mm_mul_ps (_mm_loadu_ps (kernels + 2 * length + i), v));
        s3 = _mm_add_ps (s3, _mm_mul_ps (_mm_loadu_ps (kernels + 3 * length + i), v));
    }

    // After the transpose vector j holds partial sum j of every kernel, so
    // the lanes of (s0 + s1) + (s2 + s3) are the four results.
    _MM_TRANSPOSE4_PS (s0, s1, s2, s3);
    _mm_storeu_ps (out, _mm_add_ps (_mm_add_ps (s0, s1), _mm_add_ps (s2, s3)));
}
} // namespace floatDot
} // namespace torvel
