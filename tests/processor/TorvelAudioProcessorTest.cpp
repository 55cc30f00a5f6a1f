/*
 * Runs complete processors the way a host does: choose a layout and parameters, prepare, process
 * blocks in place, save and load state. The audio tests feed seeded noise to two processors, or
 * compare one with its input, and want exactly equal samples, so a change in rounding is enough to
 * fail them. Order matters in them: layout and parameters are set before prepareToPlay, and
 * processBlock comes after it except in the test that leaves the call out on purpose.
 */
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace torvel
{
using namespace torvel::test;

namespace
{
// The generator is seeded on each call, so the same arguments give the same samples and a failure
// can be repeated. One generator fills the channels in turn, so left and right differ and swapped
// channels would show up in a comparison.
juce::AudioBuffer<float> makeNoise (int channels, int length, uint32_t seed)
{
    juce::AudioBuffer<float> buffer (channels, length);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, dist (rng));
    return buffer;
}

// Counts only the notifications that announce a new latency; program or parameter-info changes
// arrive through the same callback and are left out.
struct LatencyListener : juce::AudioProcessorListener
{
    int latencyChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        latencyChanges += details.latencyChanged ? 1 : 0;
    }
};
} // namespace

TEST (TorvelAudioProcessor, IdentityAndHostFacingSettings)
{
    TorvelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Torvel");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_FALSE (processor.getProgramName (0).isEmpty());

    // A host shows its own bypass control through this parameter, so it has to be the one in the
    // tree with the ID "bypass". The null check is an ASSERT because the next line dereferences
    // the pointer.
    auto* bypass = dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->paramID, "bypass");

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);

    // Hosts find a plug-in again in saved sessions by its codes, so a changed code makes it a
    // different plug-in to them.
    EXPECT_EQ (juce::String (JucePlugin_Manufacturer), "Pelvandrisco");
    EXPECT_EQ (juce::String (JucePlugin_VersionString), "1.5.1");
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x50766472);
    EXPECT_EQ (JucePlugin_PluginCode, 0x5472766C);
}

TEST (TorvelAudioProcessor, AcceptsOnlyMonoOrStereoWithEqualInputAndOutput)
{
    TorvelAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    // JUCE rejects a layout whose number of buses differs from the processor's before it asks the
    // processor, so the helper adds exactly one bus each way and leaves only the channel sets to
    // decide.
    auto layout = [] (Set in, Set out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
}

TEST (TorvelAudioProcessor, ReportsTheLatencyOnceAndIndependentlyOfTheSwitches)
{
    TorvelAudioProcessor processor;
    LatencyListener listener;
    processor.addListener (&listener);

    // Sample rate and the latency in samples expected at it.
    const std::pair<double, int> rates[] = { { 44100.0, 101 }, { 48000.0, 107 }, { 96000.0, 179 }, { 192000.0, 295 } };
    for (auto [rate, latency] : rates)
    {
        // The switches add up within one rate: guard goes off first, then bypass on with guard
        // still off, then delta on with both. The lines after this loop put all three back before
        // the next rate.
        for (const char* id : { "guard", "bypass", "delta" })
        {
            setPlain (processor, id, juce::String (id) == "guard" ? 0.0f : 1.0f);
            processor.prepareToPlay (rate, 512);
            EXPECT_EQ (processor.getLatencySamples(), latency) << rate << " " << id;
        }
        setPlain (processor, "guard", 1.0f);
        setPlain (processor, "bypass", 0.0f);
        setPlain (processor, "delta", 0.0f);
    }

    // The loop ended at 192 kHz with 295 samples, so the first prepare at 48 kHz changes the
    // latency to 107 and notifies once. The second one finds 107 already reported and must stay
    // silent.
    listener.latencyChanges = 0;
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (listener.latencyChanges, 1);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (listener.latencyChanges, 1);

    processor.prepareToPlay (0.0, 0);
    EXPECT_EQ (processor.getLatencySamples(), 101); // 44.1 kHz stands in for a missing rate
    // The listener is declared after the processor and so destroyed before it; it is taken off
    // while both still exist.
    processor.removeListener (&listener);
}

TEST (TorvelAudioProcessor, LongBlocksGiveTheSameOutputAsPreparedSizeBlocks)
{
    const auto input = makeNoise (2, 1000, 11);

    TorvelAudioProcessor whole;
    // The block of 1000 samples is longer than the 256 prepared for, so the processor has to cut
    // it itself.
    whole.prepareToPlay (48000.0, 256);
    auto a = input;
    juce::MidiBuffer midi;
    whole.processBlock (a, midi);

    TorvelAudioProcessor pieces;
    pieces.prepareToPlay (48000.0, 256);
    auto b = input;
    int offset = 0;
    // 256 + 256 + 256 + 232 = 1000, the same cuts that 256-sample pieces give, with a short one at
    // the end.
    for (int n : { 256, 256, 256, 232 })
    {
        // This buffer refers to the memory of b from offset onwards and copies nothing, so the
        // output lands in b in place.
        juce::AudioBuffer<float> piece (b.getArrayOfWritePointers(), 2, offset, n);
        pieces.processBlock (piece, midi);
        offset += n;
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << " " << i;

    // The processed signal is the input delayed by the latency.
    EXPECT_EQ (a.getSample (0, 500), input.getSample (0, 500 - 107));
}

TEST (TorvelAudioProcessor, MonoInstanceMatchesTheLeftOfAStereoOneFedTheSameOnBothSides)
{
    const auto mono = makeNoise (1, 2048, 12);

    TorvelAudioProcessor stereoProcessor;
    // A gain other than the default makes the comparison cover processed samples and not just a
    // delayed copy. Both instances need the same value.
    setPlain (stereoProcessor, "output", 3.0f);
    stereoProcessor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> stereo (2, 2048);
    stereo.copyFrom (0, 0, mono, 0, 0, 2048);
    stereo.copyFrom (1, 0, mono, 0, 0, 2048);
    juce::MidiBuffer midi;
    stereoProcessor.processBlock (stereo, midi);

    TorvelAudioProcessor monoProcessor;
    setPlain (monoProcessor, "output", 3.0f);
    // Both buses have to become mono before prepareToPlay, since the processor takes only equal
    // input and output layouts.
    ASSERT_TRUE (monoProcessor.setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono()));
    ASSERT_TRUE (monoProcessor.setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::mono()));
    monoProcessor.prepareToPlay (48000.0, 512);
    auto monoOut = mono;
    monoProcessor.processBlock (monoOut, midi);

    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (monoOut.getSample (0, i), stereo.getSample (0, i)) << i;
}

// Without a prepare the samples come back untouched and also undelayed: each output sample equals
// the input sample at the same index.
TEST (TorvelAudioProcessor, BlockBeforePrepareIsLeftAsGiven)
{
    TorvelAudioProcessor processor;
    const auto input = makeNoise (2, 300, 13);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
}

TEST (TorvelAudioProcessor, StateRoundTripsIntoAFreshInstance)
{
    TorvelAudioProcessor source;
    setPlain (source, "hf_gain", 5.5f);
    setPlain (source, "comp_on", 1.0f);
    setPlain (source, "lpf", 5000.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    TorvelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    const auto p = restored.makeStripParams();
    // The tolerances leave room for the conversion to and from the stored form. Neighbouring
    // floats lie about 0.0005 apart near 5000, hence the wider margin for the frequency.
    EXPECT_NEAR (p.hfGainDb, 5.5, 1e-5);
    EXPECT_EQ (p.compOn, 1);
    EXPECT_NEAR (p.lpfHz, 5000.0, 0.01);
}
} // namespace torvel
