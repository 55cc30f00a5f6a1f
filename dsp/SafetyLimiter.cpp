#include "SafetyLimiter.h"

#include "DynamicsMath.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
    // -8 dB relative to the ceiling: below this the input cannot produce a
    // true peak anywhere near the ceiling.
    constexpr double quietRatio = 0.398;

    constexpr float thresholdRatio = 0.75f;
}

SafetyLimiter::SafetyLimiter()
{
    // Usable before the host prepares: the engine's rate and look-ahead.
    prepare (sampleRate, LimiterSettings {}.lookaheadMs);
}

int SafetyLimiter::windowFor (double rate, double lookaheadMs) noexcept
{
    // Twice the rounded half-window, so the two averages get N / 2 each.
    const long halfWindow = std::lround (0.0005 * lookaheadMs * rate);
    return 2 * (int) std::max (4L, halfWindow);
}

void SafetyLimiter::prepare (double newSampleRate, double lookaheadMs)
{
    sampleRate = newSampleRate;
    blockTarget = cpuDispatch::chosen();

    peakEstimator.prepare (sampleRate);

    windowLength = windowFor (sampleRate, lookaheadMs);
    estimatorDelay = peakEstimator.estimatorDelay();

    const auto ringLength = (size_t) (windowLength + estimatorDelay + 1);
    delayLeft.assign (ringLength, 0.0);
    delayRight.assign (ringLength, 0.0);

    for (auto& minimum : minimums)
        minimum.prepare (windowLength);

    // The release time is stored in ms; a new rate changes its coefficient.
    updateReleaseCoef();

    reset();
}

void SafetyLimiter::reset() noexcept
{
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0);
    std::fill (delayRight.begin(), delayRight.end(), 0.0);

    peakEstimator.reset();

    restartMinimums();

    delayIndex = 0;
    quietCount = 0;
    settledCount = 0;
    historyStale = false;
    windowsAtUnity = true;
    onPlainPath = false;
}

void SafetyLimiter::setParameters (const LimiterSettings& newSettings) noexcept
{
    if (newSettings == settings)
        return;

    settings = newSettings;
    ceiling = gainFromDbByPower (settings.ceilingDb);

    peakEstimator.setThreshold (thresholdRatio * (float) ceiling);

    releaseMs = settings.releaseMs;
    updateReleaseCoef();
    link = std::clamp (settings.link, 0.0, 1.0);

    // The window is fixed by prepare(): it sets the delay lines, the
    // smoothers' storage and the latency reported to the host, and none of
    // them may change here without allocating or misaligning the dry path.
    // A different look-ahead is therefore ignored until the next prepare();
    // the engine always passes the look-ahead it prepared with.
}

void SafetyLimiter::updateReleaseCoef() noexcept
{
    releaseCoef = 1.0 - std::exp (-1.0 / (std::max (releaseMs, 0.1) * 0.001 * sampleRate));
}

void SafetyLimiter::restartMinimums() noexcept
{
    for (auto& minimum : minimums)
        minimum.restart();
}

double SafetyLimiter::reductionDb (double gain) noexcept
{
    return gain >= 1.0 ? 0.0 : dbFromGain (std::max (gain, 1.0e-9));
}

double SafetyLimiter::processSample (double& left, double& right, bool bypassed) noexcept
{
    return reductionDb (limitSample (left, right, bypassed));
}

TORVEL_AVX2_TWIN double SafetyLimiter::limitBlockAvx2 (double* left, double* right, int numSamples, bool bypassed) noexcept
{
    return limitBlock (left, right, numSamples, bypassed);
}

double SafetyLimiter::limitBlock (double* left, double* right, int numSamples, bool bypassed) noexcept
{
    double lowestGain = 1.0;
    for (int i = 0; i < numSamples;)
    {
        if (onPlainPath)
            i += continuePlainPath (left + i, right + i, numSamples - i, bypassed);
        if (i < numSamples)
        {
            lowestGain = std::min (lowestGain, limitSample (left[i], right[i], bypassed));
            ++i;
        }
    }
    return lowestGain;
}

// limitSample() for as long as it would stay on the plain path it is on, in
// a loop of its own: once there, a sample only moves the quiet count, the
// estimator's histories and the delay. Stops before the first sample
// that would leave the path, which limitSample() then takes whole; returns
// the number of samples taken.
//
// Which samples stay is known before any of them is processed: bypassed,
// all; otherwise, once the quiet count is past the quiet stretch (it then
// only grows), those before the first loud sample. So the count is moved
// and the histories appended for the whole run at once.
int SafetyLimiter::continuePlainPath (double* left, double* right, int numSamples, bool bypassed) noexcept
{
    if (! windowsAtUnity || ! historyStale || settledCount < settleLength())
        return 0;

    const double quietLevel = quietRatio * ceiling;
    const auto isLoud = [=] (int i) noexcept { return std::abs (left[i]) > quietLevel || std::abs (right[i]) > quietLevel; };

    int taken = numSamples;
    int quietAtEnd = numSamples; // samples after the run's last loud one
    if (bypassed)
    {
        for (int i = numSamples - 1; i >= 0; --i)
        {
            if (isLoud (i))
            {
                quietAtEnd = numSamples - 1 - i;
                break;
            }
        }
    }
    else if (quietCount >= quietStretchLength())
    {
        // The count after a quiet sample exceeds the stretch; after a loud
        // one it is 0.
        taken = 0;
        while (taken < numSamples && ! isLoud (taken))
            ++taken;
        quietAtEnd = taken;
    }
    else
    {
        return 0;
    }

    if (quietAtEnd < taken)
        quietCount = quietAtEnd;
    else
        quietCount = (int32_t) std::min ((int64_t) quietCount + taken, (int64_t) countLimit);

    peakEstimator.appendRunWithoutEstimating (left, right, taken);
    for (int i = 0; i < taken; ++i)
        delay (left[i], right[i]);
    return taken;
}

// One stereo sample; returns the lower of the two gains applied.
double SafetyLimiter::limitSample (double& left, double& right, bool bypassed) noexcept
{
    const double quietLevel = quietRatio * ceiling;

    if (std::abs (left) > quietLevel || std::abs (right) > quietLevel)
        quietCount = 0;
    else if (quietCount < countLimit)
        ++quietCount;

    const int settleLength = this->settleLength();
    const int quietLength = quietStretchLength();

    if ((bypassed || quietCount > quietLength) && settledCount >= settleLength)
    {
        onPlainPath = true;

        if (! windowsAtUnity)
        {
            restartMinimums();
            windowsAtUnity = true;
        }

        historyStale = true;
        peakEstimator.appendWithoutEstimating ((float) left, (float) right);

        delay (left, right);
        return 1.0;
    }

    onPlainPath = false;

    if (historyStale)
    {
        peakEstimator.rebuildWindow();

        historyStale = false;
    }

    const auto peaks = peakEstimator.estimate ((float) left, (float) right);
    const double peakLeft = peaks.left;
    const double peakRight = peaks.right;

    const double gainLeft = (! bypassed && peakLeft > ceiling) ? ceiling / peakLeft : 1.0;
    const double gainRight = (! bypassed && peakRight > ceiling) ? ceiling / peakRight : 1.0;
    const double linkedGain = std::min (gainLeft, gainRight);

    double finalLeft = 1.0;
    double finalRight = 1.0;

    if (linkedGain >= 1.0 && settledCount >= settleLength)
    {
        // Nothing to do and nothing left to release: skip the smoothers.
        if (! windowsAtUnity)
        {
            restartMinimums();
            windowsAtUnity = true;
        }
    }
    else
    {
        windowsAtUnity = false;
        finalLeft = minimums[0].step (gainLeft + (linkedGain - gainLeft) * link, releaseCoef);

        // Fully linked, both channels would get the same gain anyway.
        if (link > 0.999)
            finalRight = finalLeft;
        else
            finalRight = minimums[1].step (gainRight + (linkedGain - gainRight) * link, releaseCoef);
    }

    delay (left, right);
    left *= finalLeft;
    right *= finalRight;

    const double finalGain = std::min (finalLeft, finalRight);

    if (gainLeft == 1.0 && gainRight == 1.0 && finalGain >= 1.0)
        settledCount = std::min (settledCount + 1, countLimit);
    else
        settledCount = 0;

    return finalGain;
}
} // namespace torvel
