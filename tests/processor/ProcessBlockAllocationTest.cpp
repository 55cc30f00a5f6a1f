// Proves that processBlock allocates nothing once prepareToPlay has run: the
// global allocation functions are replaced and counted in this executable.

#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace torvel
{
namespace
{
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

void* countedAllocate (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

} // namespace torvel

// The replacements must be global to replace the library's.
void* operator new (std::size_t size) { return torvel::countedAllocate (size); }
void* operator new[] (std::size_t size) { return torvel::countedAllocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace torvel
{

TEST (ProcessBlock, AllocatesNothingAfterPrepare)
{
    TorvelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    std::vector<juce::RangedAudioParameter*> moving;
    for (const char* id : { "input", "hf_gain", "comp_on", "gate_on", "console", "bypass", "dyn_before_eq" })
        moving.push_back (processor.apvts.getParameter (id));

    allocations = 0;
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

        counting = true;
        processor.processBlock (buffer, midi);
        counting = false;
    }

    EXPECT_EQ (allocations.load(), 0);
}
} // namespace torvel
