// Cost of the plug-in's processBlock per stereo frame at 48 kHz in 64-sample
// blocks, the size many hosts use: the float/double conversion, the
// parameter snapshot and the engine. "ns/frame" and "x realtime" as in
// EngineBench.cpp.

#include "EngineScenarios.h"
#include "ProcessorTestHelpers.h"
#include "TorvelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace torvel
{
namespace
{
constexpr int hostBlockSize = 64;

void reportPerFrame (benchmark::State& state, double sampleRate)
{
    const auto frames = static_cast<double> (state.iterations()) * hostBlockSize;
    state.counters["ns/frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

// The all-stages engine scenario, set through the parameters.
void switchAllStagesOn (TorvelAudioProcessor& processor)
{
    for (const auto& setting : test::allStagesSettings)
        test::setPlain (processor, juce::String (setting.id.data(), setting.id.size()), setting.plain);
}

// Host automation between blocks, as a VST3 host delivers it: several
// values change every block, each sweeping slowly up and down so the EQ
// keeps gliding and the dynamics keep re-aiming. The host's wrapper sets
// them with their listeners notified; a bare setValue would leave the
// values the processor reads untouched, and the engine would see none of it.
struct Automation
{
    struct Lane
    {
        juce::RangedAudioParameter* parameter;
        float low, high, periodBlocks;
    };

    std::vector<Lane> lanes;
    int block = 0;

    explicit Automation (TorvelAudioProcessor& processor)
    {
        const std::tuple<const char*, float, float, float> moving[] = {
            { "input", 0.0f, 6.0f, 700.0f },          { "hf_gain", 0.0f, 8.0f, 450.0f },
            { "lmf_freq", 300.0f, 1200.0f, 900.0f },  { "comp_thresh", -24.0f, -12.0f, 600.0f },
            { "drive", 6.0f, 24.0f, 800.0f },         { "gate_thresh", -40.0f, -30.0f, 1000.0f },
        };
        for (const auto& [id, low, high, period] : moving)
            lanes.push_back ({ processor.apvts.getParameter (id), low, high, period });
    }

    void step()
    {
        for (const auto& lane : lanes)
        {
            const float phase = std::fmod ((float) block / lane.periodBlocks, 1.0f);
            const float triangle = phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase;
            lane.parameter->setValueNotifyingHost (lane.parameter->convertTo0to1 (lane.low + (lane.high - lane.low) * triangle));
        }
        ++block;
    }
};

struct ProcessorRig
{
    std::unique_ptr<TorvelAudioProcessor> processor = std::make_unique<TorvelAudioProcessor>();
    bench::StereoSignal source;
    juce::AudioBuffer<float> buffer { 2, hostBlockSize };
    juce::MidiBuffer midi;
    size_t offset = 0;

    explicit ProcessorRig (bench::StereoSignal signal) : source (std::move (signal))
    {
        processor->prepareToPlay (bench::defaultRate, hostBlockSize);
    }

    void runBlock()
    {
        for (int i = 0; i < hostBlockSize; ++i)
        {
            buffer.setSample (0, i, (float) source.left[offset + (size_t) i]);
            buffer.setSample (1, i, (float) source.right[offset + (size_t) i]);
        }
        processor->processBlock (buffer, midi);
        offset = (offset + hostBlockSize) % source.left.size();
    }
};

// The engine's default scenario: default parameters, a tone in noise well
// below the limiter's ceiling.
void BM_ProcessBlockDefault (benchmark::State& state)
{
    ProcessorRig rig (bench::makeToneInNoise (0.3, bench::defaultRate));
    for (auto _ : state)
        rig.runBlock();
    reportPerFrame (state, bench::defaultRate);
}

void BM_ProcessBlockAllStagesAutomated (benchmark::State& state)
{
    ProcessorRig rig (bench::makePhrases (bench::defaultRate));
    switchAllStagesOn (*rig.processor);
    Automation automation (*rig.processor);

    // A second of it first, the signal's whole loop: the dynamics are at
    // work when timing starts, and every stage has shown that it works.
    bench::Reductions reductions;
    for (int i = 0; i < (int) bench::defaultRate / hostBlockSize; ++i)
    {
        automation.step();
        rig.runBlock();
        reductions.take (rig.processor->engine.meters);
    }
    if (const char* failure = bench::checkAllStagesWorked (reductions))
    {
        state.SkipWithError (failure);
        return;
    }

    for (auto _ : state)
    {
        automation.step();
        rig.runBlock();
    }
    reportPerFrame (state, bench::defaultRate);
}
} // namespace

BENCHMARK (BM_ProcessBlockDefault);
BENCHMARK (BM_ProcessBlockAllStagesAutomated);

// Not inlined, so the profiler can count this function alone
// (--toggle-collect=measureProcessorBlocks).
__attribute__ ((noinline)) void measureProcessorBlocks (ProcessorRig& rig, Automation* automation, int blocks)
{
    for (int i = 0; i < blocks; ++i)
    {
        if (automation != nullptr)
            automation->step();
        rig.runBlock();
    }
}

// "profile default|automated|steady BLOCKS": a fixed number of blocks after
// one second of warm-up, for instruction counts (scripts/profile-engine.sh).
// "steady" is every stage on with no automation: the engine's own
// all-stages scenario as processBlock delivers it, with nothing gliding.
int profile (const std::string& which, int blocks)
{
    const bool allStages = which == "automated" || which == "steady";
    ProcessorRig rig (allStages ? bench::makePhrases (bench::defaultRate) : bench::makeToneInNoise (0.3, bench::defaultRate));
    std::unique_ptr<Automation> automation;
    if (allStages)
        switchAllStagesOn (*rig.processor);
    if (which == "automated")
        automation = std::make_unique<Automation> (*rig.processor);

    for (int i = 0; i < (int) bench::defaultRate / hostBlockSize; ++i)
    {
        if (automation != nullptr)
            automation->step();
        rig.runBlock();
    }
    measureProcessorBlocks (rig, automation.get(), blocks);
    return 0;
}
} // namespace torvel

// The processor's parameter tree needs JUCE's message manager.
int main (int argc, char** argv)
{
    using namespace torvel;

    juce::ScopedJuceInitialiser_GUI juce;
    if (argc == 4 && std::string (argv[1]) == "profile")
        return profile (argv[2], std::atoi (argv[3]));

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
