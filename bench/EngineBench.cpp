// Cost of the engine per stereo frame in 512-sample blocks, at 48 kHz unless
// the scenario names its rate. "ns/frame" is the processing time of one
// stereo sample pair; "x realtime" is how many times faster than real time
// one instance runs (one frame lasts 20833 ns at 48 kHz, 5208 ns at 192 kHz).

#include "StripEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double defaultRate = 48000.0;
constexpr int blockSize = 512;

struct BenchSignal
{
    std::vector<double> left, right;
};

BenchSignal makeSignal (double amplitude, double sampleRate = defaultRate)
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

// One second of loud phrases of 125 ms separated by 125 ms at -60 dB, so the
// gate closes and opens and the compressor works and recovers.
BenchSignal makePhrases (double sampleRate)
{
    const auto length = (size_t) std::ceil (sampleRate / blockSize) * blockSize;
    const auto phrase = (size_t) (0.125 * sampleRate);
    BenchSignal s = makeSignal (1.0, sampleRate);
    s.left.resize (length);
    s.right.resize (length);

    std::mt19937 rng (7);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / sampleRate;
        const double tone = std::sin (2.0 * M_PI * 110.0 * t) + 0.5 * std::sin (2.0 * M_PI * 1750.0 * t);
        const double level = (i / phrase) % 2 == 0 ? 1.1 : 0.001;
        s.left[i] = level * (0.8 * tone + noise (rng));
        s.right[i] = level * (0.7 * tone + noise (rng));
    }
    return s;
}

void reportPerFrame (benchmark::State& state, double sampleRate)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns/frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

// The deepest reductions the stages reported while the scenario ran.
struct Reductions
{
    float gateDb = 0.0f, compDb = 0.0f, limiterDb = 0.0f;

    void take (EngineMeters& meters)
    {
        gateDb = std::min (gateDb, meters.gateReductionDb.exchange (0.0f));
        compDb = std::min (compDb, meters.compReductionDb.exchange (0.0f));
        limiterDb = std::min (limiterDb, meters.limiterReductionDb.exchange (0.0f));
    }
};

Reductions runEngine (benchmark::State& state, const StripParams& params, const BenchSignal& source, double sampleRate = defaultRate)
{
    auto engine = std::make_unique<StripEngine>();
    engine->prepare (sampleRate, blockSize);
    engine->setParameters (params);

    std::vector<double> left (blockSize), right (blockSize);
    Reductions reductions;
    size_t offset = 0;
    for (auto _ : state)
    {
        std::copy_n (source.left.begin() + (long) offset, blockSize, left.begin());
        std::copy_n (source.right.begin() + (long) offset, blockSize, right.begin());
        engine->setParameters (params);
        engine->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        reductions.take (engine->meters);
        offset = (offset + blockSize) % source.left.size();
    }
    reportPerFrame (state, sampleRate);
    return reductions;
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

// Every stage switched on and working: filters and all four EQ bands, the
// gate, the transient shaper, the compressor in feedback mode with auto
// release, the console, level matching, and the safety limiter reducing.
StripParams allStagesOn()
{
    StripParams p;
    p.inputDb = 3.0;
    p.outputDb = 2.0;
    p.console = 1;
    p.driveDb = 18.0;

    p.eqOn = 1;
    p.hpfHz = 60.0;
    p.lpfHz = 16000.0;
    p.lfGainDb = 3.0;
    p.lfFreqHz = 90.0;
    p.lfBell = 1;
    p.lmfGainDb = -4.0;
    p.lmfFreqHz = 400.0;
    p.lmfQ = 1.2;
    p.hmfGainDb = 2.5;
    p.hmfFreqHz = 2500.0;
    p.hmfQ = 0.9;
    p.hfGainDb = 4.0;
    p.hfFreqHz = 10000.0;

    p.gateOn = 1;
    p.gateThresholdDb = -35.0;
    p.gateRangeDb = 30.0;
    p.gateReleaseMs = 80.0;
    p.gateHysteresisDb = 4.0;

    p.transientAttack = 0.4;
    p.transientSustain = -0.3;

    p.compOn = 1;
    p.compChannel = 0;
    p.compAutoRelease = 1;
    p.compRatio = 4.0;
    p.compThresholdDb = -18.0;
    p.compMix = 0.9;
    p.compScHpfHz = 80.0;

    p.levelMatch = 1;
    p.safety = 1;
    return p;
}

void BM_AllStagesOn (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto reductions = runEngine (state, allStagesOn(), makePhrases (sampleRate), sampleRate);

    // Shown so a run tells at a glance which stages actually worked.
    state.counters["gate dB"] = reductions.gateDb;
    state.counters["comp dB"] = reductions.compDb;
    state.counters["limiter dB"] = reductions.limiterDb;
    if (reductions.limiterDb >= 0.0f)
        state.SkipWithError ("the safety limiter never reduced");
}

void BM_Asleep (benchmark::State& state)
{
    auto engine = std::make_unique<StripEngine>();
    engine->prepare (defaultRate, blockSize);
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
    reportPerFrame (state, defaultRate);
}
} // namespace

BENCHMARK (BM_DefaultSnapshot);
BENCHMARK (BM_LimiterReducing);
BENCHMARK (BM_AllStagesOn)->ArgName ("Hz")->Arg (48000)->Arg (96000)->Arg (192000);
BENCHMARK (BM_Asleep);
