// The processor as a host and an open editor use it at once: one thread
// runs processBlock back to back, while another moves parameters the way
// the host's automation and the editor's controls do, polls the meters and
// the parameter snapshot the way the editor's timer does, and saves and
// restores the state the way a host does while playing.
//
// Built with ThreadSanitizer (TORVEL_SANITIZER=thread), any data race
// between the two stops the program; in the other builds the test still
// checks that the audio stays sane.

#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace torvel
{
namespace
{
struct AudioThreadResult
{
    long blocks = 0;
    long nonFinite = 0;
};

// What the editor's timer does with the meters: take every slot by
// exchange with zero once the block counter has moved.
struct MeterReader
{
    int32_t lastCount = 0;
    long readings = 0;
    bool sane = true;

    void poll (EngineMeters& meters)
    {
        const auto count = meters.blockCount.load (std::memory_order_acquire);
        if (count == lastCount)
            return;
        lastCount = count;
        ++readings;

        for (auto* peak : { &meters.inputPeakLeft, &meters.inputPeakRight, &meters.outputPeakLeft, &meters.outputPeakRight })
        {
            const float value = peak->exchange (0.0f);
            sane = sane && std::isfinite (value) && value >= 0.0f;
        }
        for (auto* reduction : { &meters.gateReductionDb, &meters.compReductionDb, &meters.limiterReductionDb })
        {
            const float value = reduction->exchange (0.0f);
            sane = sane && std::isfinite (value) && value <= 0.0f;
        }
    }
};
} // namespace

TEST (ProcessorConcurrency, AudioThreadRunsWhileParametersMetersAndStateAreUsedElsewhere)
{
    TorvelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            parameters.push_back (ranged);

    std::atomic<bool> running { true };
    std::atomic<long> blocksDone { 0 };
    AudioThreadResult audio;

    std::thread audioThread ([&] {
        std::mt19937 rng (1);
        std::uniform_real_distribution<float> noise (-1.5f, 1.5f);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running.load())
        {
            const int n = std::uniform_int_distribution<int> (1, 256) (rng);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, noise (rng));

            processor.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    audio.nonFinite += std::isfinite (block.getSample (c, i)) ? 0 : 1;
            ++audio.blocks;
            blocksDone.store (audio.blocks);
        }
    });

    // This thread is the host's and the editor's.
    std::mt19937 rng (2);
    MeterReader meters;
    long stateRestores = 0;

    for (int step = 0; step < 3000 || blocksDone.load() < 2000; ++step)
    {
        auto* parameter = parameters[(size_t) std::uniform_int_distribution<size_t> (0, parameters.size() - 1) (rng)];
        const float value = std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);

        // An editor control moves inside a gesture; host automation comes
        // without one.
        if (step % 2 == 0)
            parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        if (step % 2 == 0)
            parameter->endChangeGesture();

        meters.poll (processor.engine.meters);
        const auto snapshot = processor.makeStripParams();
        ASSERT_TRUE (std::isfinite (snapshot.inputDb) && std::isfinite (snapshot.hfFreqHz));

        if (step % 200 == 0)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
            ++stateRestores;
        }

        if (step % 16 == 0)
            std::this_thread::yield();
    }

    running = false;
    audioThread.join();

    EXPECT_EQ (audio.nonFinite, 0);
    EXPECT_TRUE (meters.sane);
    EXPECT_GT (meters.readings, 0);
    EXPECT_GT (stateRestores, 0);
}
} // namespace torvel
