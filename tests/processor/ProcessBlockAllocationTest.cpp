// Proves that processBlock neither allocates nor locks once prepareToPlay
// has run: the counting allocator replaces the global allocation functions
// and pthread_mutex_lock in this executable and counts them.

#include "CountingAllocator.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

namespace torvel
{
using test::CountingScope;

TEST (ProcessBlock, NeitherAllocatesNorLocksAfterPrepare)
{
    TorvelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    std::vector<juce::RangedAudioParameter*> moving;
    for (const char* id : { "input", "hf_gain", "comp_on", "gate_on", "console", "bypass", "dyn_before_eq" })
        moving.push_back (processor.apvts.getParameter (id));

    long allocations = 0, locks = 0;
    for (int block = 0; block < 200; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.3f * std::sin (0.01f * (float) (i + block * 1000)));

        // Host automation between blocks, set the way the VST3 client sets
        // it; the parameter tree passes it on to the cached raw values.
        for (auto* p : moving)
            p->setValueNotifyingHost ((block % 4) / 3.0f);
        ASSERT_EQ (processor.makeStripParams().compOn, (block % 4) >= 2 ? 1 : 0);

        CountingScope scope;
        processor.processBlock (buffer, midi);
        allocations += scope.allocations();
        locks += scope.locks();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}
} // namespace torvel
