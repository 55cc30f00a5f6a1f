// Cost of the engine per stereo frame at 48 kHz in 512-sample blocks.
// "ns/frame" is the processing time of one stereo sample pair; "x realtime"
// is how many times faster than real time one instance runs (20833 ns is one
// frame at 48 kHz).

#include "StripEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct BenchSignal
{
    std::vector<double> left, right;
};

BenchSignal makeSignal (double amplitude)
{
    BenchSignal s { std::vector<double> (blockSize * 64), std::vector<double> (blockSize * 64) };
    std::mt19937 rng (42);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        const double tone = std::sin (2.0 * M_PI * 220.0 * (double) i / sampleRate);
        s.left[i] = amplitude * (0.7 * tone + noise (rng));
        s.right[i] = amplitude * (0.6 * tone + noise (rng));
    }
    return s;
}

void reportPerFrame (benchmark::State& state)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns/frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void runEngine (benchmark::State& state, const StripParams& params, const BenchSignal& source)
{
    auto engine = std::make_unique<StripEngine>();
    engine->prepare (sampleRate, blockSize);
    engine->setParameters (params);

    std::vector<double> left (blockSize), right (blockSize);
    size_t offset = 0;
    for (auto _ : state)
    {
        std::copy_n (source.left.begin() + (long) offset, blockSize, left.begin());
        std::copy_n (source.right.begin() + (long) offset, blockSize, right.begin());
        engine->setParameters (params);
        engine->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        offset = (offset + blockSize) % source.left.size();
    }
    reportPerFrame (state);
}

void BM_DefaultSnapshot (benchmark::State& state)
{
    runEngine (state, StripParams {}, makeSignal (0.3));
}

void BM_LimiterReducing (benchmark::State& state)
{
    StripParams p;
    p.inputDb = 12.0;
    runEngine (state, p, makeSignal (0.8));
}

void BM_Asleep (benchmark::State& state)
{
    auto engine = std::make_unique<StripEngine>();
    engine->prepare (sampleRate, blockSize);
    engine->setParameters (StripParams {});

    std::vector<double> left (blockSize), right (blockSize);
    for (int i = 0; i < 200; ++i)
        engine->process (left.data(), right.data(), blockSize);
    if (! engine->isAsleep())
        state.SkipWithError ("engine did not fall asleep");

    for (auto _ : state)
    {
        engine->setParameters (StripParams {});
        engine->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
    }
    reportPerFrame (state);
}
} // namespace

BENCHMARK (BM_DefaultSnapshot);
BENCHMARK (BM_LimiterReducing);
BENCHMARK (BM_Asleep);
