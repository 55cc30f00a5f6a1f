#pragma once

// The engine workloads that the benchmarks time and the profiling driver
// counts, defined once so both measure the same thing.

#include "AllStagesSettings.h"
#include "StripEngine.h"
#include "StripParams.h"

#include <memory>
#include <string_view>
#include <vector>

namespace torvel
{
namespace bench
{
constexpr double defaultRate = 48000.0;
constexpr int blockSize = 512;

struct StereoSignal
{
    std::vector<double> left, right;
};

// A 220 Hz tone in noise, of the given overall amplitude.
StereoSignal makeToneInNoise (double amplitude, double sampleRate);

// One second of loud phrases of 125 ms separated by 125 ms at -60 dB, so the
// gate closes and opens and the compressor works and recovers.
StereoSignal makePhrases (double sampleRate);

// The deepest reductions the stages reported while a scenario ran.
struct Reductions
{
    float gateDb = 0.0f, compDb = 0.0f, limiterDb = 0.0f;

    void take (EngineMeters& meters) noexcept;
};

// One engine with its parameters and its looping source, processing
// consecutive 512-sample blocks with a fresh setParameters() per block as
// the processor does.
class EngineScenario
{
public:
    // A source that is one block of silence is not copied in before every
    // block: the engine leaves silence as it is, and the copy would cost as
    // much as a sleeping engine.
    EngineScenario (const StripParams& params, StereoSignal source, double sampleRate);

    void runBlock() noexcept;

    // One second of blocks, after which the stages are in their working
    // state. It covers the phrase signal's whole loop, so the reductions
    // seen by then tell whether every stage works in the timed blocks.
    void warmUp() noexcept;

    double sampleRate() const noexcept { return rate; }
    const Reductions& reductions() const noexcept { return seen; }
    const StripEngine& engine() const noexcept { return *strip; }

private:
    StripParams params;
    StereoSignal source;
    double rate;
    std::unique_ptr<StripEngine> strip;
    std::vector<double> left, right;
    size_t offset = 0;
    bool refill = true;
    Reductions seen;
};

// The scenarios by name: "default", "all" (48 kHz), "all96", "all192",
// "limiter" and "asleep", warmed up (the asleep one has fallen asleep). Null
// for an unknown name.
std::unique_ptr<EngineScenario> makeScenario (std::string_view name);

// What has to be true of the all-stages scenario for its figure to mean
// anything: null when it holds, otherwise what failed.
const char* checkAllStagesWorked (const Reductions& reductions) noexcept;
} // namespace bench
} // namespace torvel
