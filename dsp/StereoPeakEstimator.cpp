#include "StereoPeakEstimator.h"

#include "FloatDot.h"

#include <immintrin.h>

namespace torvel
{
// The tracker of PeakInterpolator::track() for four points at once. seq
// holds, oldest first, the tracker's last two values and the stream value's
// points; lane i looks at seq[i], seq[i + 1], seq[i + 2] as track() does
// at its i-th point. The lanes do not depend on each other, and the largest
// magnitude among them is the same whatever order track() found it in:
// max is exact. A NaN never wins a max in track(), so NaN lanes become 0
// here. Returns the four lanes' candidates for the peak.
namespace
{
inline __m128 trackedCandidates (__m128 a, __m128 b, __m128 c, __m128 lanes) noexcept
{
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 absA = _mm_and_ps (a, magnitude), absB = _mm_and_ps (b, magnitude), absC = _mm_and_ps (c, magnitude);

    const __m128 d = _mm_add_ps (_mm_sub_ps (a, _mm_mul_ps (_mm_set1_ps (2.0f), b)), c);
    const __m128 isVertex = _mm_and_ps (_mm_and_ps (_mm_cmpge_ps (absB, absA), _mm_cmpge_ps (absB, absC)),
                                        _mm_cmpneq_ps (d, _mm_setzero_ps()));
    const __m128 diff = _mm_sub_ps (c, a);
    const __m128 vertex = _mm_sub_ps (b, _mm_div_ps (_mm_mul_ps (diff, diff), _mm_mul_ps (_mm_set1_ps (8.0f), d)));

    // max returns its second operand when either is NaN.
    const __m128 candidate = _mm_max_ps (_mm_and_ps (isVertex, _mm_and_ps (vertex, magnitude)), absC);
    return _mm_and_ps (_mm_and_ps (candidate, _mm_cmpord_ps (candidate, candidate)), lanes);
}

inline float largestLane (__m128 v) noexcept
{
    v = _mm_max_ps (v, _mm_movehl_ps (v, v));
    v = _mm_max_ss (v, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    return _mm_cvtss_f32 (v);
}
} // namespace

void StereoPeakEstimator::prepare (double sampleRate) noexcept
{
    for (auto& channel : channels)
        channel.prepare (sampleRate);

    const auto& kernels = channels[0];
    for (int i = 0; i < kernelLength; ++i)
        halfKernelDoubled[(size_t) (2 * i)] = halfKernelDoubled[(size_t) (2 * i + 1)] = kernels.halfKernel[(size_t) i];
    for (int i = 0; i < 4 * windowLength; i += 4)
        for (int j = 0; j < 4; ++j)
            fractionKernelPairs[(size_t) (2 * i + j)] = fractionKernelPairs[(size_t) (2 * i + 4 + j)] = kernels.fractionKernels[(size_t) (i + j)];

    for (int lane = 0; lane < 4; ++lane)
        pointLanes[(size_t) lane] = lane < kernels.factor ? 0xffffffffu : 0u;

    // The AVX2 routine pairs the half-band filter of both channels; above
    // the rates that use it, the baseline routine serves either target.
    chosenTarget = cpuDispatch::chosen();
    estimateStereo = &StereoPeakEstimator::estimateBaseline;
    if (chosenTarget == cpuDispatch::Target::avx2Fma && kernels.isHalfBand())
        estimateStereo = &StereoPeakEstimator::estimateAvx2;
}

void StereoPeakEstimator::reset() noexcept
{
    for (auto& channel : channels)
        channel.reset();
    pairedHistory.fill (0.0f);
}

void StereoPeakEstimator::setThreshold (float newThreshold) noexcept
{
    for (auto& channel : channels)
        channel.setThreshold (newThreshold);
}

void StereoPeakEstimator::rebuildWindow() noexcept
{
    for (auto& channel : channels)
        channel.rebuildWindow();
    // Only the AVX2 routine reads the paired copy.
    if (estimateStereo == &StereoPeakEstimator::estimateAvx2)
        refreshPairedHistory();
}

// The plain path appends to the channels' histories only; the paired copy
// catches up here, before the next estimate reads it.
void StereoPeakEstimator::refreshPairedHistory() noexcept
{
    for (int i = 0; i < 2 * historyLength; ++i)
    {
        pairedHistory[(size_t) (2 * i)] = channels[0].history[(size_t) i];
        pairedHistory[(size_t) (2 * i + 1)] = channels[1].history[(size_t) i];
    }
}

StereoPeakEstimator::Peaks StereoPeakEstimator::estimateBaseline (float left, float right) noexcept
{
    Peaks peaks;
    float* peak[2] = { &peaks.left, &peaks.right };
    const float x[2] = { left, right };

    for (int c = 0; c < 2; ++c)
    {
        auto& channel = channels[(size_t) c];
        if (channel.halfBand)
        {
            channel.appendToHistory (x[c]);
            const float* span = channel.history.data() + channel.historyPos + PeakInterpolator::historyLength - kernelLength;
            pushStreamValue (channel, span[kernelLength / 2 - 1], *peak[c]);
            pushStreamValue (channel, floatDot::dot<kernelLength> (channel.halfKernel.data(), span), *peak[c]);
        }
        else
        {
            pushStreamValue (channel, x[c], *peak[c]);
        }
    }
    return peaks;
}

// PeakInterpolator::pushStreamValue() with the points tracked together.
void StereoPeakEstimator::pushStreamValue (PeakInterpolator& channel, float x, float& peak) const noexcept
{
    if (channel.takeStreamValue (x))
        interpolateAndTrack (channel, peak);
    else
        channel.trackRaw (x, peak);
}

// The points of the stream value just taken, tracked.
void StereoPeakEstimator::interpolateAndTrack (PeakInterpolator& channel, float& peak) const noexcept
{
    const float* w = channel.window.data() + channel.windowPos;   // oldest first
    float seq[8] = { channel.y2, channel.y1, w[windowLength / 2 - 1] };
    floatDot::dotFour<windowLength> (channel.fractionKernels.data(), w, seq + 3);

    const __m128 lanes = _mm_loadu_ps (reinterpret_cast<const float*> (pointLanes.data()));
    const __m128 candidates = trackedCandidates (_mm_loadu_ps (seq), _mm_loadu_ps (seq + 1), _mm_loadu_ps (seq + 2), lanes);
    peak = std::max (peak, largestLane (candidates));

    channel.y2 = seq[channel.factor];
    channel.y1 = seq[channel.factor + 1];
}

namespace
{
// Four-float halves of the left (low) and right (high) channel as one
// register.
TORVEL_AVX2_FMA inline __m256 loadPair (const float* left, const float* right) noexcept
{
    return _mm256_set_m128 (_mm_loadu_ps (right), _mm_loadu_ps (left));
}

// The largest of each channel's four lanes.
TORVEL_AVX2_FMA inline void raiseToLargestLanes (__m256 v, float& left, float& right) noexcept
{
    v = _mm256_max_ps (v, _mm256_shuffle_ps (v, v, _MM_SHUFFLE (1, 0, 3, 2)));
    v = _mm256_max_ps (v, _mm256_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)));
    left = std::max (left, _mm256_cvtss_f32 (v));
    right = std::max (right, _mm_cvtss_f32 (_mm256_extractf128_ps (v, 1)));
}
} // namespace

TORVEL_AVX2_FMA StereoPeakEstimator::Peaks StereoPeakEstimator::estimateAvx2 (float left, float right) noexcept
{
    auto& l = channels[0];
    auto& r = channels[1];

    // Both histories are always written together, so they share a position.
    const int position = l.historyPos;
    l.appendToHistory (left);
    r.appendToHistory (right);
    for (const int at : { position, position + historyLength })
    {
        pairedHistory[(size_t) (2 * at)] = left;
        pairedHistory[(size_t) (2 * at + 1)] = right;
    }

    const int start = l.historyPos + historyLength - kernelLength;
    const float* spanLeft = l.history.data() + start;
    const float* spanRight = r.history.data() + start;
    const float* spanPairs = pairedHistory.data() + 2 * start;

    // floatDot::dot() of both channels, lane for lane. Unrolled: at -O2
    // the loop's own count would cost half as much again as the arithmetic.
    __m256 sums = _mm256_setzero_ps();
#pragma GCC unroll 16
    for (int i = 0; i < 2 * kernelLength; i += 8)
        sums = _mm256_add_ps (sums, _mm256_mul_ps (_mm256_loadu_ps (halfKernelDoubled.data() + i), _mm256_loadu_ps (spanPairs + i)));

    // (s0 + s1) + (s2 + s3) of each channel: s0 and s1 are in the low half,
    // s2 and s3 in the high one.
    const auto pairSums = [] (__m128 s) noexcept { return _mm_add_ps (s, _mm_movehl_ps (s, s)); };
    const __m128 halfSamples = _mm_add_ps (pairSums (_mm256_castps256_ps128 (sums)), pairSums (_mm256_extractf128_ps (sums, 1)));

    Peaks peaks;
    pushStereoAvx2 (spanLeft[kernelLength / 2 - 1], spanRight[kernelLength / 2 - 1], peaks);
    pushStereoAvx2 (_mm_cvtss_f32 (halfSamples), _mm_cvtss_f32 (_mm_shuffle_ps (halfSamples, halfSamples, _MM_SHUFFLE (1, 1, 1, 1))), peaks);
    return peaks;
}

TORVEL_AVX2_FMA void StereoPeakEstimator::pushStereoAvx2 (float left, float right, Peaks& peaks) noexcept
{
    auto& l = channels[0];
    auto& r = channels[1];
    const bool interpolateLeft = l.takeStreamValue (left);
    const bool interpolateRight = r.takeStreamValue (right);

    if (! (interpolateLeft && interpolateRight))
    {
        // A quiet channel costs little on its own.
        if (interpolateLeft)
            interpolateAndTrack (l, peaks.left);
        else
            l.trackRaw (left, peaks.left);
        if (interpolateRight)
            interpolateAndTrack (r, peaks.right);
        else
            r.trackRaw (right, peaks.right);
        return;
    }

    // floatDot::dotFour() of both channels: register k holds kernel k's
    // four partial sums for the left channel, then for the right.
    const float* windowLeft = l.window.data() + l.windowPos;
    const float* windowRight = r.window.data() + r.windowPos;
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(), s3 = _mm256_setzero_ps();
#pragma GCC unroll 4
    for (int i = 0; i < windowLength; i += 4)
    {
        const __m256 v = loadPair (windowLeft + i, windowRight + i);
        const float* k = fractionKernelPairs.data() + 2 * i;
        s0 = _mm256_add_ps (s0, _mm256_mul_ps (_mm256_loadu_ps (k), v));
        s1 = _mm256_add_ps (s1, _mm256_mul_ps (_mm256_loadu_ps (k + 2 * windowLength), v));
        s2 = _mm256_add_ps (s2, _mm256_mul_ps (_mm256_loadu_ps (k + 4 * windowLength), v));
        s3 = _mm256_add_ps (s3, _mm256_mul_ps (_mm256_loadu_ps (k + 6 * windowLength), v));
    }

    // The transpose of _MM_TRANSPOSE4_PS within each half: afterwards
    // register j holds partial sum j of every kernel.
    const __m256 t0 = _mm256_unpacklo_ps (s0, s1), t1 = _mm256_unpacklo_ps (s2, s3);
    const __m256 t2 = _mm256_unpackhi_ps (s0, s1), t3 = _mm256_unpackhi_ps (s2, s3);
    const __m256 p0 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0)), p1 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 p2 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0)), p3 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 points = _mm256_add_ps (_mm256_add_ps (p0, p1), _mm256_add_ps (p2, p3));

    float seqLeft[8] = { l.y2, l.y1, windowLeft[windowLength / 2 - 1] };
    float seqRight[8] = { r.y2, r.y1, windowRight[windowLength / 2 - 1] };
    _mm_storeu_ps (seqLeft + 3, _mm256_castps256_ps128 (points));
    _mm_storeu_ps (seqRight + 3, _mm256_extractf128_ps (points, 1));

    // trackedCandidates() of both channels.
    const __m256 a = loadPair (seqLeft, seqRight), b = loadPair (seqLeft + 1, seqRight + 1), c = loadPair (seqLeft + 2, seqRight + 2);
    const __m256 magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const __m256 absA = _mm256_and_ps (a, magnitude), absB = _mm256_and_ps (b, magnitude), absC = _mm256_and_ps (c, magnitude);

    const __m256 d = _mm256_add_ps (_mm256_sub_ps (a, _mm256_mul_ps (_mm256_set1_ps (2.0f), b)), c);
    const __m256 isVertex = _mm256_and_ps (_mm256_and_ps (_mm256_cmp_ps (absB, absA, _CMP_GE_OQ), _mm256_cmp_ps (absB, absC, _CMP_GE_OQ)),
                                           _mm256_cmp_ps (d, _mm256_setzero_ps(), _CMP_NEQ_UQ));
    const __m256 diff = _mm256_sub_ps (c, a);
    const __m256 vertex = _mm256_sub_ps (b, _mm256_div_ps (_mm256_mul_ps (diff, diff), _mm256_mul_ps (_mm256_set1_ps (8.0f), d)));

    const __m256 candidate = _mm256_max_ps (_mm256_and_ps (isVertex, _mm256_and_ps (vertex, magnitude)), absC);
    const __m128 laneMask = _mm_loadu_ps (reinterpret_cast<const float*> (pointLanes.data()));
    const __m256 lanes = _mm256_set_m128 (laneMask, laneMask);
    raiseToLargestLanes (_mm256_and_ps (_mm256_and_ps (candidate, _mm256_cmp_ps (candidate, candidate, _CMP_ORD_Q)), lanes),
                         peaks.left, peaks.right);

    l.y2 = seqLeft[l.factor];
    l.y1 = seqLeft[l.factor + 1];
    r.y2 = seqRight[r.factor];
    r.y1 = seqRight[r.factor + 1];
}
} // namespace torvel
