// Cost of the engine per stereo frame in 512-sample blocks, at 48 kHz unless
// the scenario names its rate. "ns/frame" is the processing time of one
// stereo sample pair; "x realtime" is how many times faster than real time
// one instance runs (one frame lasts 20833 ns at 48 kHz, 5208 ns at 192 kHz).
// Compare medians of repeated runs (--benchmark_repetitions): the machine
// is shared and single runs scatter.

#include "EngineScenarios.h"

#include <benchmark/benchmark.h>

namespace torvel
{
namespace
{
void reportPerFrame (benchmark::State& state, double sampleRate)
{
    const auto frames = static_cast<double> (state.iterations()) * bench::blockSize;
    state.counters["ns/frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void runScenario (benchmark::State& state, bench::EngineScenario& scenario)
{
    for (auto _ : state)
        scenario.runBlock();
    reportPerFrame (state, scenario.sampleRate());
}

void BM_DefaultSnapshot (benchmark::State& state)
{
    runScenario (state, *bench::makeScenario ("default"));
}

void BM_LimiterReducing (benchmark::State& state)
{
    auto scenario = bench::makeScenario ("limiter");
    if (scenario->reductions().limiterDb >= 0.0f)
    {
        state.SkipWithError ("the safety limiter never reduced");
        return;
    }
    runScenario (state, *scenario);
}

void BM_AllStagesOn (benchmark::State& state)
{
    const auto rate = state.range (0);
    auto scenario = bench::makeScenario (rate == 48000 ? "all" : rate == 96000 ? "all96" : "all192");

    // A scenario in which one of the stages idled would measure the wrong
    // thing. The warm-up has run the signal's whole loop.
    if (const char* failure = bench::checkAllStagesWorked (scenario->reductions()))
    {
        state.SkipWithError (failure);
        return;
    }
    runScenario (state, *scenario);

    // Shown so a run tells at a glance how hard the stages worked.
    const auto& reductions = scenario->reductions();
    state.counters["gate dB"] = reductions.gateDb;
    state.counters["comp dB"] = reductions.compDb;
    state.counters["limiter dB"] = reductions.limiterDb;
}

void BM_Asleep (benchmark::State& state)
{
    auto scenario = bench::makeScenario ("asleep");
    if (! scenario->engine().isAsleep())
    {
        state.SkipWithError ("engine did not fall asleep");
        return;
    }
    runScenario (state, *scenario);
}
} // namespace

BENCHMARK (BM_DefaultSnapshot);
BENCHMARK (BM_LimiterReducing);
BENCHMARK (BM_AllStagesOn)->ArgName ("Hz")->Arg (48000)->Arg (96000)->Arg (192000);
BENCHMARK (BM_Asleep);
} // namespace torvel
