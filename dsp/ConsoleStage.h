#pragma once

#include <emmintrin.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace torvel
{
// Console saturation: a symmetric tanh curve, normalised so that a level of
// 0.125 (-18 dBFS) passes at unity gain whatever the drive. Quieter signals
// come out at most `norm` times louder, louder ones are compressed.
//
// Only the non-linear residual tanh(k x) / k - x is anti-aliased, by
// averaging it over the step from the previous sample (first-order
// anti-derivative anti-aliasing). The linear part passes untouched, so the
// stage adds no half-sample delay and stays phase-aligned with the dry path
// it is blended with.
//
// process() runs on the audio thread and never allocates.
class ConsoleStage
{
public:
    // The strip runs two stages: the drive stage at the drive the user sets,
    // before the output trim, and a light bus stage at a fixed 0 dB after
    // it, nearly transparent (its norm is about 1.00004).
    static constexpr double driveStageFactor = 0.05457;
    static constexpr double busStageFactor = 0.087;
    static constexpr double busStageDriveDb = 0.0;

    // The level that passes at unity gain whatever the drive: 0.125, -18 dBFS.
    static constexpr double unityLevel = 0.125;

    explicit ConsoleStage (double baseDriveFactor) noexcept : baseDrive (baseDriveFactor) {}

    // Saturates one sample of the given channel (0 or 1) and blends the
    // result with the input: blend 0 returns the input, 1 the saturated value.
    // Inline, as the engine calls it four times per stereo sample.
    double process (int channel, double x, double driveDb, double blend) noexcept
    {
        if (driveDb != cachedDriveDb)
            updateDrive (driveDb);

        const auto c = (std::size_t) (channel & 1);
        const double y = averagedResidual (c, x);
        const double saturated = (y + x) * norm;
        return x + (saturated - x) * blend;
    }

    // Both channels at once, the left in the low lane: bit for bit what
    // process() gives each channel, as every lane takes the same operations
    // in the same order and the library's own functions where process()
    // takes them. Samples that need a case process() handles apart (the
    // first after clear(), a step too small to divide by) go through it.
    __m128d processPair (__m128d x, double driveDb, double blend) noexcept
    {
        if (driveDb != cachedDriveDb)
            updateDrive (driveDb);

        const __m128d previousX = _mm_load_pd (memories.prevX.data());
        const __m128d delta = _mm_sub_pd (x, previousX);
        const __m128d stepSize = _mm_andnot_pd (_mm_set1_pd (-0.0), delta);
        const bool bothValid = memories.bothCurrent || (memories.valid[0] && memories.valid[1]);
        const bool bothRegular = bothValid && _mm_movemask_pd (_mm_cmpgt_pd (stepSize, _mm_set1_pd (smallestStep))) == 3;
        if (! bothRegular)
        {
            alignas (16) double lanes[2];
            _mm_store_pd (lanes, x);
            return _mm_set_pd (process (1, lanes[1], driveDb, blend), process (0, lanes[0], driveDb, blend));
        }

        // While the drive glides, the previous samples' anti-derivatives are
        // taken again at the current drive, as process() does; taken at the
        // drive they were stored with, they come out as stored.
        const __m128d f = residualAntiderivativePair (x);
        const bool driveHeld = memories.bothCurrent;
        const __m128d previousF = driveHeld ? _mm_load_pd (memories.prevF.data()) : residualAntiderivativePair (previousX);
        const __m128d y = _mm_div_pd (_mm_sub_pd (f, previousF), delta);

        _mm_store_pd (memories.prevX.data(), x);
        _mm_store_pd (memories.prevF.data(), f);
        memories.prevK = { k, k };
        memories.bothCurrent = true;

        const __m128d saturated = _mm_mul_pd (_mm_add_pd (y, x), _mm_set1_pd (norm));
        return _mm_add_pd (x, _mm_mul_pd (_mm_sub_pd (saturated, x), _mm_set1_pd (blend)));
    }

    // Forgets the previous samples, so the next one starts a fresh step.
    void clear() noexcept;

private:
    // Steps smaller than this would divide a rounding error by a tiny
    // number; the residual at the midpoint is the limit of the average.
    static constexpr double smallestStep = 1.0e-6;

    // Below this |k x| the series of ln(cosh(u)) is exact to double
    // precision for our purposes and avoids the cancellation of
    // ln(cosh(u)) - u^2 / 2.
    static constexpr double seriesLimit = 0.1;

    // The previous sample of each channel, side by side so that both
    // channels load into one register.
    struct Memories
    {
        alignas (16) std::array<double, 2> prevX {};
        alignas (16) std::array<double, 2> prevF {};
        std::array<double, 2> prevK { -1.0, -1.0 };
        std::array<bool, 2> valid {};

        // Both channels valid and taken at the current drive: one flag
        // that the pair path tests instead of four comparisons per sample.
        // Cleared whenever the drive is worked out anew (a drive that comes
        // out the same then recomputes what was stored, to the same bits).
        bool bothCurrent = false;
    };

    // Anti-derivative of the residual tanh(k x) / k - x, that is
    // ln(cosh(k x)) / k^2 - x^2 / 2, computed without cancellation.
    static double residualAntiderivative (double x, double k) noexcept;

    // The same for both lanes at the current drive. Inline, so that the
    // engine's loop takes it in whichever instruction set it runs.
    __m128d residualAntiderivativePair (__m128d x) const noexcept
    {
        const __m128d u = _mm_andnot_pd (_mm_set1_pd (-0.0), _mm_mul_pd (_mm_set1_pd (k), x));
        const __m128d series = _mm_div_pd (seriesTail (u), _mm_set1_pd (k * k));

        const int logLanes = _mm_movemask_pd (_mm_cmpge_pd (u, _mm_set1_pd (seriesLimit)));
        if (logLanes == 0)
            return series;

        return withLogLanes (x, u, series);
    }

    // The lanes at or beyond the series' limit taken again through the
    // library's functions. Kept out of line: the engine's loop then makes
    // no call on its usual path, so nothing is parked on the stack around
    // one; the arithmetic is the same in either instruction set.
    __attribute__ ((noinline)) __m128d withLogLanes (__m128d x, __m128d u, __m128d series) const noexcept;

    // ln(cosh(u)) - u^2 / 2 near zero, where the series of ln(cosh(u)) is
    // taken: u^2/2 - u^4/12 + u^6/45 - 17 u^8/2520 + 31 u^10/14175
    // - 691 u^12/467775 - ..., with the u^2 / 2 left out. Carried to u^12 so
    // that at the switch to the logarithm both forms agree to double
    // precision: the residual divides differences of F by steps as small as
    // 1e-6, and a jump of 1e-10 between the two forms would come out as a
    // spike of up to a few percent. One definition for a double and for a
    // pair of them, so both round alike.
    template <typename Value>
    static Value seriesTail (Value u) noexcept
    {
        const Value u2 = u * u;
        const Value u4 = u2 * u2;
        return u4 * (-1.0 / 12.0 + u2 * (1.0 / 45.0 + u2 * (-17.0 / 2520.0 + u2 * (31.0 / 14175.0 + u2 * (-691.0 / 467775.0)))));
    }

    // ln(cosh(u)) = u + ln(1 + e^(-2u)) - ln 2, which cannot overflow; the
    // part that needs the library.
    static double logCoshOffset (double u) noexcept;

    static double residual (double x, double k) noexcept { return std::tanh (k * x) / k - x; }

    void updateDrive (double driveDb) noexcept;

    // The residual averaged over the step from the channel's previous
    // sample to x, and its memory moved on to x.
    double averagedResidual (std::size_t c, double x) noexcept
    {
        const double f = residualAntiderivative (x, k);
        double y;

        if (! memories.valid[c])
        {
            y = residual (x, k);
        }
        else
        {
            const double delta = x - memories.prevX[c];
            if (std::abs (delta) > smallestStep)
            {
                // While the drive glides, the previous sample's anti-derivative
                // must be taken at the current drive, or the difference would
                // mix two curves.
                const double previousF = memories.prevK[c] == k ? memories.prevF[c] : residualAntiderivative (memories.prevX[c], k);
                y = (f - previousF) / delta;
            }
            else
            {
                y = residual ((x + memories.prevX[c]) * 0.5, k);
            }
        }

        memories.prevX[c] = x;
        memories.prevF[c] = f;
        memories.prevK[c] = k;
        memories.valid[c] = true;
        memories.bothCurrent = memories.valid[0] && memories.valid[1] && memories.prevK[0] == k && memories.prevK[1] == k;
        return y;
    }

    double baseDrive;
    double cachedDriveDb = 1.0e9; // no drive yet: the first call computes k
    double k = 0.0;
    double norm = 1.0;
    Memories memories;
};
} // namespace torvel
