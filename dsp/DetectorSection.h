#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include <emmintrin.h>

namespace torvel
{
// One second-order Butterworth section of a state-variable filter in the
// trapezoidal form, which stays stable and well behaved when its frequency
// changes while it runs. The transient shaper's detector cascades these to
// band-limit what its envelopes hear.
class DetectorSection
{
public:
    DetectorSection() noexcept;

    // The frequency must lie below half the sample rate; the caller limits it.
    void setFrequency (double hz, double sampleRate) noexcept;

    void reset() noexcept;

    double processHighPass (double input) noexcept;
    double processLowPass (double input) noexcept;

    struct Coefficients
    {
        double g, k, a1;
    };

    Coefficients coefficients() const noexcept { return { g, k, a1 }; }

private:
    struct Outputs
    {
        double bandPass, lowPass;
    };

    Outputs tick (double input) noexcept;

    double g = 0.0;
    double k = 0.0;
    double a1 = 1.0;
    double ic1 = 0.0;
    double ic2 = 0.0;
};

// The transient shaper's detector: per channel two high-pass sections and
// then two low-pass sections, each a DetectorSection, for both channels side
// by side. The arithmetic is DetectorSection's, bit for bit; both channels
// share one SSE2 register.
class StereoBandLimit
{
public:
    void setFrequencies (double highPassHz, double lowPassHz, double sampleRate) noexcept;
    void reset() noexcept;

    // The larger magnitude of the two band-limited channels.
    double level (double left, double right) noexcept
    {
        __m128d x = _mm_set_pd (right, left);
        x = highPass (x, highPassCoefficients, state[0]);
        x = highPass (x, highPassCoefficients, state[1]);
        x = lowPass (x, lowPassCoefficients, state[2]);
        x = lowPass (x, lowPassCoefficients, state[3]);
        return largerMagnitude (x);
    }

    // level() for every sample of a block, handed to use (a callable taking
    // the level). The states stay in registers for the whole block.
    template <typename Use>
    void levels (const double* left, const double* right, int numSamples, Use&& use) noexcept
    {
        auto local = state;
        const auto hp = highPassCoefficients, lp = lowPassCoefficients;
        for (int i = 0; i < numSamples; ++i)
        {
            __m128d x = _mm_set_pd (right[i], left[i]);
            x = highPass (x, hp, local[0]);
            x = highPass (x, hp, local[1]);
            x = lowPass (x, lp, local[2]);
            x = lowPass (x, lp, local[3]);
            use (largerMagnitude (x));
        }
        state = local;
    }

private:
    struct Coefficients
    {
        __m128d g, k, a1;
    };

    struct State
    {
        __m128d ic1, ic2;
    };

    static Coefficients coefficientsFor (double hz, double sampleRate) noexcept;

    // DetectorSection::tick, both channels at once; returns the band-pass.
    static __m128d tick (__m128d input, const Coefficients& c, State& s, __m128d& lowPassOut) noexcept
    {
        const __m128d bandPass = _mm_mul_pd (c.a1, _mm_add_pd (s.ic1, _mm_mul_pd (c.g, _mm_sub_pd (input, s.ic2))));
        const __m128d lowPassValue = _mm_add_pd (s.ic2, _mm_mul_pd (c.g, bandPass));
        s.ic1 = _mm_sub_pd (_mm_add_pd (bandPass, bandPass), s.ic1);
        s.ic2 = _mm_sub_pd (_mm_add_pd (lowPassValue, lowPassValue), s.ic2);
        lowPassOut = lowPassValue;
        return bandPass;
    }

    static __m128d highPass (__m128d x, const Coefficients& c, State& s) noexcept
    {
        __m128d lowPassValue;
        const __m128d bandPass = tick (x, c, s, lowPassValue);
        return _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (c.k, bandPass)), lowPassValue);
    }

    static __m128d lowPass (__m128d x, const Coefficients& c, State& s) noexcept
    {
        __m128d lowPassValue;
        tick (x, c, s, lowPassValue);
        return lowPassValue;
    }

    // std::max (|left|, |right|): the left unless the right is larger.
    static double largerMagnitude (__m128d x) noexcept
    {
        const __m128d magnitudes = _mm_andnot_pd (_mm_set1_pd (-0.0), x);
        const double l = _mm_cvtsd_f64 (magnitudes);
        const double r = _mm_cvtsd_f64 (_mm_unpackhi_pd (magnitudes, magnitudes));
        return l < r ? r : l;
    }

    Coefficients highPassCoefficients {}, lowPassCoefficients {};
    std::array<State, 4> state {};
};
} // namespace torvel
