#pragma once

#include "ConsoleStage.h"
#include "EngineMeters.h"
#include "FilterBank.h"
#include "LevelMatcher.h"
#include "Nonblocking.h"
#include "SafetyLimiter.h"
#include "StripCompressor.h"
#include "StripGate.h"
#include "StripParams.h"
#include "TransientShaper.h"

#include <cstdint>
#include <vector>

namespace torvel
{
// The channel strip: processes stereo blocks of doubles in place through the
// filter bank, gate, transient shaper, compressor, console saturation, level
// matcher and safety limiter, with a latency-aligned dry path for delta and
// bypass. Every switch crossfades, every control glides, so nothing clicks.
//
// prepare() takes all the memory; setParameters() and process() run on the
// audio thread without allocating or locking. The meters are the only thing
// another thread may touch.
class StripEngine
{
public:
    EngineMeters meters;

    StripEngine();

    void prepare (double newSampleRate, int newMaxBlockSize);
    void reset();
    void setParameters (const StripParams& newParams) noexcept TORVEL_NONBLOCKING;
    void process (double* left, double* right, int numSamples) noexcept TORVEL_NONBLOCKING;

    // The safety limiter's look-ahead plus its estimator delay: fixed by the
    // sample rate, whatever the switches.
    int latencySamples() const noexcept { return limiter.latencySamples(); }

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }
    bool isAsleep() const noexcept { return asleep; }

    // The instruction set the fast routines were prepared for.
    cpuDispatch::Target instructionTarget() const noexcept { return limiter.target(); }

private:
    void processBlock (double* left, double* right, int numSamples) noexcept;
    void processBlockAvx2 (double* left, double* right, int numSamples) noexcept;
    void wake() noexcept;
    void resetAllButLevelMatcher() noexcept;
    void processDynamics (double* left, double* right, int numSamples, bool externalKey) noexcept;
    double runGate (double* left, double* right, int numSamples) noexcept;
    double runCompressor (double* left, double* right, int numSamples, bool externalKey) noexcept;
    void routeBlock (double* left, double* right, int numSamples) noexcept;
    struct StereoPeaks
    {
        double left, right;
    };

    StereoPeaks runInputPass (double* left, double* right, int numSamples) noexcept;
    StereoPeaks runOutputPass (double* left, double* right, int numSamples) noexcept;
    void runTrimConsoleAndMatch (double* left, double* right, int numSamples) noexcept;
    StereoPeaks mixDryPath (double* left, double* right, int numSamples) noexcept;
    void delayDryBlock (const double* dry, std::vector<double>& ring, double* delayed, int numSamples) const noexcept;
    void clearConsoleMemories() noexcept;

    double sampleRate = 48000.0;
    cpuDispatch::Target target = cpuDispatch::Target::baseline; // chosen in prepare()
    double switchStep = 0.0;
    double smoothingCoef = 0.0;
    int maxBlockSize = 512;
    int dryDelayIndex = 0;
    bool rampsPrimed = false;
    bool routeDynamicsFirst = false;
    bool routeKeyOnly = false;
    bool asleep = false;
    int64_t silentSamples = 0;

    double inputGainTarget = 1.0, outputGainTarget = 1.0;
    double inputGain = 1.0, outputGain = 1.0;

    double polarityRamp = 1.0;
    double monoRamp = 0.0, gateRamp = 0.0, compRamp = 0.0, bypassRamp = 0.0, deltaRamp = 0.0;
    double routingFade = 1.0;
    double consoleRamp = 0.0;
    double currentDriveDb = 0.0;

    FilterBank filterBank;
    StripGate gate;
    TransientShaper transientShaper;
    StripCompressor compressor;
    ConsoleStage driveStage { ConsoleStage::driveStageFactor };
    ConsoleStage busStage { ConsoleStage::busStageFactor };
    SafetyLimiter limiter;
    LevelMatcher levelMatcher;

    std::vector<double> dryDelayLeft, dryDelayRight;
    std::vector<double> keyLeft, keyRight;
    std::vector<double> dryLeft, dryRight;
    std::vector<double> delayedLeft, delayedRight; // the dry block one latency late

    StripParams params;
};
} // namespace torvel
