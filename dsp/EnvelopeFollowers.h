#pragma once

#include "CpuDispatch.h"

#include <immintrin.h>

#include <array>
#include <cstddef>

namespace torvel
{
// Four peak-style envelopes fed by one input, each with its own attack,
// release and hold: after a rise an envelope stays put for its hold time
// before it starts to fall.
//
// The lanes lie side by side, so that with AVX2 one register holds all
// four envelopes and a sample costs no branch per envelope; the hold
// counters are whole numbers kept as doubles for the same reason.
class EnvelopeFollowers
{
public:
    static constexpr int count = 4;

    // The attack is kept at 0.01 ms or more and the release at 0.1 ms or more.
    void setTimes (int lane, double attackMs, double releaseMs, double holdMs, double sampleRate) noexcept;

    void reset() noexcept;

    // One input sample into every envelope, lane after lane.
    void process (double input) noexcept
    {
#pragma GCC unroll 4
        for (std::size_t i = 0; i < count; ++i)
        {
            if (input > env[i])
            {
                hold[i] = holdLength[i];
                env[i] = input + (env[i] - input) * attackCoef[i];
            }
            else if (hold[i] > 0.0)
            {
                hold[i] -= 1.0;
            }
            else
            {
                env[i] = input + (env[i] - input) * releaseCoef[i];
            }
        }
    }

    // process() with the four lanes in one AVX2 register. Every lane works
    // out both the rising and the falling envelope with process()'s own
    // operations and keeps the one process() would take, so the envelopes
    // come out bit for bit alike. A NaN input compares false, as there.
    TORVEL_AVX2_FMA void processAvx2 (double input) noexcept
    {
        const __m256d x = _mm256_set1_pd (input);
        const __m256d e = _mm256_loadu_pd (env.data());
        const __m256d h = _mm256_loadu_pd (hold.data());

        const __m256d distance = _mm256_sub_pd (e, x);
        const __m256d risen = _mm256_add_pd (x, _mm256_mul_pd (distance, _mm256_loadu_pd (attackCoef.data())));
        const __m256d fallen = _mm256_add_pd (x, _mm256_mul_pd (distance, _mm256_loadu_pd (releaseCoef.data())));

        const __m256d rising = _mm256_cmp_pd (x, e, _CMP_GT_OQ);
        const __m256d holding = _mm256_cmp_pd (h, _mm256_setzero_pd(), _CMP_GT_OQ);
        const __m256d notRising = _mm256_blendv_pd (fallen, e, holding);

        // Not rising, a count at 0 stays at 0.
        const __m256d countedDown = _mm256_max_pd (_mm256_sub_pd (h, _mm256_set1_pd (1.0)), _mm256_setzero_pd());

        _mm256_storeu_pd (env.data(), _mm256_blendv_pd (notRising, risen, rising));
        _mm256_storeu_pd (hold.data(), _mm256_blendv_pd (countedDown, _mm256_loadu_pd (holdLength.data()), rising));
    }

    double getEnvelope (int lane) const noexcept { return env[(std::size_t) lane]; }

private:
    std::array<double, count> env {};
    std::array<double, count> hold {};
    std::array<double, count> attackCoef {};
    std::array<double, count> releaseCoef {};
    std::array<double, count> holdLength {};
};
} // namespace torvel
