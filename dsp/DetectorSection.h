#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Two DetectorSections with the same frequency, one per channel, run side by
// side: the same arithmetic, bit for bit, with both channels in one SSE2
// register where the processor has it.
class StereoDetectorSection
{
public:
    void setFrequency (double hz, double sampleRate) noexcept;
    void reset() noexcept;

    void processHighPass (double& left, double& right) noexcept
    {
#if defined(__SSE2__)
        const __m128d x = _mm_set_pd (right, left);
        const auto [bandPass, lowPass] = tick (x);
        const __m128d y = _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (_mm_set1_pd (k), bandPass)), lowPass);
        store (y, left, right);
#else
        left = channels[0].processHighPass (left);
        right = channels[1].processHighPass (right);
#endif
    }

    void processLowPass (double& left, double& right) noexcept
    {
#if defined(__SSE2__)
        store (tick (_mm_set_pd (right, left)).lowPass, left, right);
#else
        left = channels[0].processLowPass (left);
        right = channels[1].processLowPass (right);
#endif
    }

private:
#if defined(__SSE2__)
    struct Outputs
    {
        __m128d bandPass, lowPass;
    };

    Outputs tick (__m128d input) noexcept
    {
        const __m128d gain = _mm_set1_pd (g);
        const __m128d bandPass = _mm_mul_pd (_mm_set1_pd (a1), _mm_add_pd (ic1, _mm_mul_pd (gain, _mm_sub_pd (input, ic2))));
        const __m128d lowPass = _mm_add_pd (ic2, _mm_mul_pd (gain, bandPass));
        ic1 = _mm_sub_pd (_mm_add_pd (bandPass, bandPass), ic1);
        ic2 = _mm_sub_pd (_mm_add_pd (lowPass, lowPass), ic2);
        return { bandPass, lowPass };
    }

    static void store (__m128d pair, double& left, double& right) noexcept
    {
        _mm_store_sd (&left, pair);
        _mm_storeh_pd (&right, pair);
    }

    double g = 0.0, k = 0.0, a1 = 1.0;
    __m128d ic1 = _mm_setzero_pd(), ic2 = _mm_setzero_pd();
#else
    DetectorSection channels[2];
#endif
};
