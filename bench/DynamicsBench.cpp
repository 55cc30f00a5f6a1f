// Cost of the dynamics stages per stereo frame at 48 kHz, each on its own,
// in 512-sample blocks with a fresh setParameters() per block as the engine
// does. "ns/frame" is the processing time of one stereo sample pair.

#include "StripCompressor.h"
#include "StripEngine.h"
#include "StripGate.h"
#include "TransientShaper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace torvel
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// A whole number of blocks, so the offset in the block loops wraps from 191488 to exactly 0 and no
// copy runs past the end.
constexpr size_t signalLength = blockSize * 375; // 4 s

struct BenchSignal
{
    std::vector<double> left, right;
};

// Drum-like hits every 250 ms over a quiet noise floor: transients for the
// shaper, and levels that open and close the gate.
BenchSignal makeHits (double amplitude)
{
    BenchSignal s { std::vector<double> (signalLength), std::vector<double> (signalLength) };
    std::mt19937 rng (42);
    std::normal_distribution<double> noise (0.0, 1.0);
    // 12000 samples, so sixteen hits fill the 192000 and the loop point falls exactly on the start
    // of a hit.
    const size_t spacing = (size_t) (0.25 * sampleRate);
    for (size_t i = 0; i < signalLength; ++i)
    {
        // Time since the latest hit began. The envelope falls by a factor of e every 50 ms and is
        // down to about 0.007 when the next hit starts.
        const double t = (double) (i % spacing) / sampleRate;
        const double hit = std::exp (-t / 0.05) * std::sin (2.0 * std::numbers::pi * 110.0 * t);
        s.left[i] = amplitude * (hit + 0.002 * noise (rng));
        s.right[i] = amplitude * (0.8 * hit + 0.002 * noise (rng));
    }
    return s;
}

// A steady tone with noise, loud enough to keep the compressor working.
BenchSignal makeProgramme (double amplitude)
{
    BenchSignal s { std::vector<double> (signalLength), std::vector<double> (signalLength) };
    std::mt19937 rng (7);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (size_t i = 0; i < signalLength; ++i)
    {
        // 220 Hz makes 880 whole cycles in the 4 s, so the tone's phase runs on unbroken when the
        // signal loops. At amplitude 0.5 it peaks at 0.35 on the left, about -9 dB.
        const double tone = std::sin (2.0 * std::numbers::pi * 220.0 * (double) i / sampleRate);
        s.left[i] = amplitude * (0.7 * tone + noise (rng));
        s.right[i] = amplitude * (0.6 * tone + noise (rng));
    }
    return s;
}

void reportPerFrame (benchmark::State& state)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    // The rate divides by the elapsed seconds and the invert flag turns that over, leaving seconds
    // per billion frames, the same number as ns per frame. 1000 blocks in 5.12 ms: 512000 frames
    // become 0.000512, the rate is 0.1 and the counter shows 10.
    state.counters["ns/frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs processFrame over consecutive blocks of the signal, calling
// setParameters before each block.
template <typename SetParameters, typename ProcessFrame>
void runBlocks (benchmark::State& state, const BenchSignal& source, SetParameters&& setParameters, ProcessFrame&& processFrame)
{
    std::vector<double> left (blockSize), right (blockSize);
    size_t offset = 0;
    for (auto _ : state)
    {
        // processFrame gets references and may overwrite the samples, so each block starts from a
        // fresh copy. The copy and setParameters lie inside the timed loop and count in ns/frame.
        std::copy_n (source.left.begin() + (long) offset, blockSize, left.begin());
        std::copy_n (source.right.begin() + (long) offset, blockSize, right.begin());
        setParameters();
        for (int i = 0; i < blockSize; ++i)
            processFrame (left[(size_t) i], right[(size_t) i]);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        offset = (offset + blockSize) % signalLength;
    }
    reportPerFrame (state);
}

void BM_CompressorFeedbackCompressing (benchmark::State& state)
{
    CompressorSettings settings;
    settings.enabled = 1;
    settings.thresholdDb = -30.0;
    settings.ratio = 4.0;
    settings.link = 0.5; // both channels through the level solve
    settings.autoRelease = 1;

    auto compressor = std::make_unique<StripCompressor>();
    compressor->prepare (sampleRate);
    compressor->setParameters (settings);
    compressor->restart();

    // Settle into compression first, so every timed block is on the level
    // solve's working path.
    const auto source = makeProgramme (0.5);
    // One second is 220 whole cycles of the tone, so its phase carries on when the timed blocks
    // start again at sample 0.
    for (size_t i = 0; i < (size_t) sampleRate; ++i)
    {
        double l = source.left[i], r = source.right[i];
        compressor->processSample (l, r, l, r);
    }

    double lowestDb = 0.0;
    runBlocks (
        state,
        source,
        [&] { compressor->setParameters (settings); },
        [&] (double& l, double& r) { lowestDb = std::min (lowestDb, compressor->processSample (l, r, l, r)); });

    // Judged on the timed blocks alone, as the settling second is not in lowestDb. A level 20 dB
    // over the threshold at 4:1 comes down by 15 dB on the textbook curve, which is past the 10 dB
    // asked for here.
    if (lowestDb > -10.0)
        state.SkipWithError ("the compressor was not compressing");
}

// The hits at 0.5 decay to the -30 dB threshold about 140 ms after they start and 3 dB lower some
// 17 ms later, so each 250 ms period holds a loud part and a quiet one.
void BM_GateGating (benchmark::State& state)
{
    GateSettings settings;
    settings.enabled = 1;
    settings.thresholdDb = -30.0;
    settings.rangeDb = 40.0;
    settings.releaseMs = 100.0;
    settings.hysteresisDb = 3.0;

    auto gate = std::make_unique<StripGate>();
    gate->prepare (sampleRate);
    gate->setParameters (settings);
    gate->restart();

    double lowestDb = 0.0;
    runBlocks (
        state,
        makeHits (0.5),
        [&] { gate->setParameters (settings); },
        [&] (double& l, double& r) { lowestDb = std::min (lowestDb, gate->process (l, r)); });

    // The deepest value has to reach half of the 40 dB range; otherwise the run is reported as an
    // error instead of a time.
    if (lowestDb > -20.0)
        state.SkipWithError ("the gate was not gating");
}

void BM_ShaperActive (benchmark::State& state)
{
    TransientSettings settings;
    settings.attack = 0.6;
    settings.sustain = -0.4;

    auto shaper = std::make_unique<TransientShaper>();
    shaper->prepare (sampleRate);
    shaper->setParameters (settings);

    // The hits are built as an argument, before the timed loop starts, and the temporary lives
    // until runBlocks returns.
    runBlocks (
        state, makeHits (0.3), [&] { shaper->setParameters (settings); }, [&] (double& l, double& r) { shaper->processSample (l, r); });
}

void BM_ShaperNeutral (benchmark::State& state)
{
    // Attack and sustain at 0: the detector and envelopes still run.
    auto shaper = std::make_unique<TransientShaper>();
    shaper->prepare (sampleRate);

    runBlocks (
        state, makeHits (0.3), [&] { shaper->setParameters (TransientSettings {}); }, [&] (double& l, double& r) { shaper->processSample (l, r); });
}

// The engine takes whole blocks, so this has its own loop in place of runBlocks, with the same
// copy, setParameters and wrap. The hits at 0.3 sink under the gate's -45 dB after about 200 ms.
void BM_EngineWithAllDynamics (benchmark::State& state)
{
    StripParams p;
    p.gateOn = 1;
    p.gateThresholdDb = -45.0;
    p.transientAttack = 0.5;
    p.transientSustain = -0.3;
    p.compOn = 1;
    p.compThresholdDb = -30.0;

    auto engine = std::make_unique<StripEngine>();
    engine->prepare (sampleRate, blockSize);
    engine->setParameters (p);

    const auto source = makeHits (0.3);
    std::vector<double> left (blockSize), right (blockSize);
    size_t offset = 0;
    for (auto _ : state)
    {
        std::copy_n (source.left.begin() + (long) offset, blockSize, left.begin());
        std::copy_n (source.right.begin() + (long) offset, blockSize, right.begin());
        engine->setParameters (p);
        engine->process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        offset = (offset + blockSize) % signalLength;
    }
    reportPerFrame (state);
}
} // namespace

BENCHMARK (BM_CompressorFeedbackCompressing);
BENCHMARK (BM_GateGating);
BENCHMARK (BM_ShaperActive);
BENCHMARK (BM_ShaperNeutral);
BENCHMARK (BM_EngineWithAllDynamics);
} // namespace torvel
