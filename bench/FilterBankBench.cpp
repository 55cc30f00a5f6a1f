// Cost of the filter bank per stereo frame at 48 kHz in 512-sample blocks,
// with all seven console bands active: at rest (no design work) and gliding
// (every band redesigned every 16 samples). "ns/frame" is the processing time
// of one stereo sample pair.

#include "FilterBank.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace torvel
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Both pass filters, both shelves (with the HF companion dip) and both mids.
EqSettings allBandsActive (bool alternate)
{
    EqSettings s;
    s.hpfHz = alternate ? 120.0 : 60.0;
    s.lpfHz = alternate ? 9000.0 : 14000.0;
    s.lfGainDb = alternate ? -4.0 : 5.0;
    s.lfFreqHz = alternate ? 200.0 : 80.0;
    s.lmfGainDb = alternate ? 6.0 : -3.0;
    s.lmfFreqHz = alternate ? 1800.0 : 400.0;
    s.lmfQ = alternate ? 2.5 : 0.7;
    s.hmfGainDb = alternate ? -5.0 : 4.0;
    s.hmfFreqHz = alternate ? 6000.0 : 1500.0;
    s.hfGainDb = alternate ? 3.0 : -6.0;
    s.hfFreqHz = alternate ? 12000.0 : 5000.0;
    return s;
}

std::vector<double> makeNoise (uint32_t seed)
{
    std::vector<double> x (blockSize);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

void reportPerFrame (benchmark::State& state)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns/frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runBank (benchmark::State& state, bool gliding)
{
    auto bank = std::make_unique<FilterBank>();
    bank->prepare (sampleRate);
    bank->setParameters (allBandsActive (false));
    bank->restart();

    const auto sourceLeft = makeNoise (1);
    const auto sourceRight = makeNoise (2);
    std::vector<double> left (blockSize), right (blockSize);

    // Let the pass filters' fade-ins finish before measuring.
    for (int i = 0; i < 4; ++i)
        bank->process (left.data(), right.data(), blockSize);
    if (bank->getActiveStageCount() != 7)
        state.SkipWithError ("expected seven active stages");

    bool alternate = false;
    for (auto _ : state)
    {
        // Switching the targets every block keeps every band gliding; the
        // structure never changes, so nothing crossfades.
        if (gliding)
            alternate = ! alternate;
        bank->setParameters (allBandsActive (alternate));

        left = sourceLeft;
        right = sourceRight;
        bank->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    reportPerFrame (state);
}

void BM_FilterBankSevenBandsAtRest (benchmark::State& state)
{
    runBank (state, false);
}

void BM_FilterBankSevenBandsGliding (benchmark::State& state)
{
    runBank (state, true);
}

void BM_FilterBankFlat (benchmark::State& state)
{
    auto bank = std::make_unique<FilterBank>();
    bank->prepare (sampleRate);
    std::vector<double> left = makeNoise (1), right = makeNoise (2);

    for (auto _ : state)
    {
        bank->setParameters (EqSettings {});
        bank->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
    }
    reportPerFrame (state);
}
} // namespace

BENCHMARK (BM_FilterBankFlat);
BENCHMARK (BM_FilterBankSevenBandsAtRest);
BENCHMARK (BM_FilterBankSevenBandsGliding);
} // namespace torvel
