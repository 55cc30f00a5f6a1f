// The audio path under RealtimeSanitizer (TORVEL_SANITIZER=realtime): while
// a function marked TORVEL_NONBLOCKING runs (StripEngine::setParameters and
// process, TorvelAudioProcessor::processBlock) any allocation, free, lock,
// wait or system call aborts the program with a report. The scenarios below
// switch every stage and move every parameter while audio runs, so every
// ramp, glide, restart, routing change, sleep and wake-up is taken.

#include "CpuDispatch.h"
#include "Nonblocking.h"
#include "StripEngine.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace torvel
{
namespace
{
// One field of the snapshot and the values it steps through: the extremes
// of its range and a point inside, or off and on.
struct FieldSteps
{
    std::function<void (StripParams&, double)> set;
    std::vector<double> values;
};

template <typename T>
FieldSteps steps (T StripParams::*field, std::vector<double> values)
{
    return { [field] (StripParams& p, double v) { p.*field = static_cast<T> (v); }, std::move (values) };
}

const std::vector<FieldSteps>& everyField()
{
    using P = StripParams;
    static const std::vector<FieldSteps> fields {
        steps (&P::inputDb, { -24.0, 0.0, 24.0 }),
        steps (&P::outputDb, { 24.0, -24.0, 0.0 }),
        steps (&P::polarity, { 0, 1 }),
        steps (&P::mono, { 0, 1 }),
        steps (&P::console, { 1, 0 }),
        steps (&P::driveDb, { 0.0, 36.0, 12.0 }),
        steps (&P::eqOn, { 1, 0 }),
        steps (&P::hpfHz, { 0.0, 20.0, 350.0 }),
        steps (&P::lpfHz, { 0.0, 3000.0, 12000.0 }),
        steps (&P::lfGainDb, { -17.0, 17.0, 0.0 }),
        steps (&P::lfFreqHz, { 30.0, 450.0 }),
        steps (&P::lfBell, { 0, 1 }),
        steps (&P::lmfGainDb, { 17.0, -17.0 }),
        steps (&P::lmfFreqHz, { 200.0, 2500.0 }),
        steps (&P::lmfQ, { 0.5, 3.0 }),
        steps (&P::lmfDiv3, { 0, 1 }),
        steps (&P::hmfGainDb, { -17.0, 17.0 }),
        steps (&P::hmfFreqHz, { 600.0, 7000.0 }),
        steps (&P::hmfQ, { 3.0, 0.5 }),
        steps (&P::hmfMul3, { 1, 0 }),
        steps (&P::hfGainDb, { 17.0, -17.0, 0.0 }),
        steps (&P::hfFreqHz, { 1500.0, 16000.0 }),
        steps (&P::hfBell, { 1, 0 }),
        steps (&P::gateOn, { 1, 0 }),
        steps (&P::gateThresholdDb, { -60.0, 0.0, -20.0 }),
        steps (&P::gateRangeDb, { 0.0, 60.0 }),
        steps (&P::gateReleaseMs, { 100.0, 4000.0 }),
        steps (&P::gateHysteresisDb, { 0.0, 12.0 }),
        steps (&P::gateFast, { 1, 0 }),
        steps (&P::transientAttack, { -1.0, 1.0, 0.0 }),
        steps (&P::transientSustain, { 1.0, -1.0, 0.0 }),
        steps (&P::transientShape, { 0, 1, 2 }),
        steps (&P::transientDetectHpHz, { 20.0, 20000.0 }),
        steps (&P::transientDetectLpHz, { 20000.0, 20.0 }),
        steps (&P::compOn, { 1, 0 }),
        steps (&P::compChannel, { 0, 1 }),
        steps (&P::compAutoRelease, { 1, 0 }),
        steps (&P::compSlowAttack, { 0, 1 }),
        steps (&P::compAutoMakeup, { 1, 0 }),
        steps (&P::scInternal, { 0, 1 }),
        steps (&P::compRatio, { 1.0, 100.0, 4.0 }),
        steps (&P::compThresholdDb, { -50.0, 0.0 }),
        steps (&P::compReleaseMs, { 100.0, 4000.0 }),
        steps (&P::compMix, { 0.0, 1.0 }),
        steps (&P::compLink, { 0.0, 1.0 }),
        steps (&P::compScHpfHz, { 0.0, 250.0 }),
        steps (&P::dynamicsBeforeEq, { 1, 0 }),
        steps (&P::levelMatch, { 1, 0 }),
        steps (&P::delta, { 1, 0 }),
        steps (&P::safety, { 0, 1 }),
        steps (&P::bypass, { 1, 0 }),
    };
    return fields;
}

// Block b of the scenario: field i moves to its next value every (i % 7 + 1)
// blocks, so the fields move in ever-changing combinations and each of them
// runs through all its values many times.
StripParams scenarioSnapshot (int block)
{
    StripParams p;
    const auto& fields = everyField();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto& f = fields[i];
        const auto period = (int) (i % 7) + 1;
        f.set (p, f.values[(size_t) (block / period + (int) i) % f.values.size()]);
    }
    return p;
}

// Half-second stretches of loud, quiet and non-finite input, then a second
// and a half of silence: the limiter's paths, the input repair, sleep and
// waking up are all taken.
class ScenarioSource
{
public:
    explicit ScenarioSource (double rate) : sampleRate (rate) {}

    void fill (double* left, double* right, int n)
    {
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        for (int i = 0; i < n; ++i, ++position)
        {
            const double x = noise (rng);
            switch ((int) ((double) position / (0.5 * sampleRate)) % 6)
            {
                case 0: left[i] = 4.0 * x; right[i] = 2.0 * noise (rng); break;
                case 1: left[i] = 0.01 * x; right[i] = 0.01 * x; break;
                case 2:
                    left[i] = i % 17 == 0 ? std::numeric_limits<double>::quiet_NaN() : x;
                    right[i] = i % 23 == 0 ? -std::numeric_limits<double>::infinity() : x;
                    break;
                default: left[i] = 0.0; right[i] = 0.0; break;
            }
        }
    }

    double seconds() const { return (double) position / sampleRate; }

private:
    double sampleRate;
    long long position = 0;
    std::mt19937 rng { 7 };
};

struct Allocating
{
    std::vector<int> values;
    void run() TORVEL_NONBLOCKING { values.push_back (1); }
};
} // namespace

TEST (RealtimeSanitizer, StopsTheProgramWhenAMarkedFunctionAllocates)
{
    // Guards the tests below against a build in which the marking or the
    // sanitizer does nothing.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (Allocating {}.run(), "RealtimeSanitizer");
}

TEST (RealtimeSanitizer, EngineSwitchesEveryStageAndMovesEveryParameter)
{
    ASSERT_EQ (everyField().size(), 51u) << "a field of the snapshot is missing from the scenario";

    // Both versions of the routines that have one for AVX2 and FMA, where
    // the processor has them.
    std::vector<cpuDispatch::Target> targets { cpuDispatch::Target::baseline };
    if (cpuDispatch::detected() == cpuDispatch::Target::avx2Fma)
        targets.push_back (cpuDispatch::Target::avx2Fma);

    for (const auto target : targets)
    for (const double sampleRate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        SCOPED_TRACE (target == cpuDispatch::Target::baseline ? "baseline" : "AVX2 and FMA");
        auto engine = std::make_unique<StripEngine>();
        constexpr int maxBlock = 512;
        cpuDispatch::limitTo (target);
        engine->prepare (sampleRate, maxBlock);
        cpuDispatch::limitTo (cpuDispatch::Target::avx2Fma);
        ASSERT_EQ (engine->instructionTarget(), target);
        engine->setParameters (StripParams {});

        std::vector<double> left (maxBlock), right (maxBlock);
        ScenarioSource source (sampleRate);
        std::mt19937 rng (7);
        std::uniform_int_distribution<int> blockSize (0, maxBlock);

        int asleepBlocks = 0;
        for (int block = 0; source.seconds() < 9.0; ++block)
        {
            const int n = blockSize (rng);
            source.fill (left.data(), right.data(), n);
            engine->setParameters (scenarioSnapshot (block));
            engine->process (left.data(), right.data(), n);
            asleepBlocks += engine->isAsleep() ? 1 : 0;
        }
        EXPECT_GT (asleepBlocks, 0);
    }
}

TEST (RealtimeSanitizer, ProcessBlockUnderAutomationOfEveryParameter)
{
    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        TorvelAudioProcessor processor;
        if (channels == 1)
        {
            ASSERT_TRUE (processor.setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono()));
            ASSERT_TRUE (processor.setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::mono()));
        }
        constexpr int prepared = 256;
        processor.prepareToPlay (48000.0, prepared);

        const auto& parameters = processor.getParameters();
        ASSERT_EQ (parameters.size(), 51);

        // Blocks up to four times the prepared size, which the processor cuts.
        juce::AudioBuffer<float> storage (channels, 4 * prepared);
        juce::MidiBuffer midi;
        ScenarioSource source (48000.0);
        std::mt19937 rng (11);
        std::vector<double> left (4 * prepared), right (4 * prepared);
        int asleepBlocks = 0;

        for (int block = 0; source.seconds() < 9.0; ++block)
        {
            // Every parameter moves every block, each on its own cycle, the
            // way the host's automation arrives before a block.
            for (int i = 0; i < parameters.size(); ++i)
            {
                const auto steps = (i % 4) + 2;
                parameters[i]->setValueNotifyingHost ((float) ((block / (i % 5 + 1) + i) % steps) / (float) (steps - 1));
            }

            const int n = block % 10 == 0 ? 4 * prepared : std::uniform_int_distribution<int> (0, prepared) (rng);
            source.fill (left.data(), right.data(), n);
            juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), channels, n);
            for (int i = 0; i < n; ++i)
            {
                buffer.setSample (0, i, (float) left[(size_t) i]);
                if (channels == 2)
                    buffer.setSample (1, i, (float) right[(size_t) i]);
            }

            processor.processBlock (buffer, midi);
            asleepBlocks += processor.engine.isAsleep() ? 1 : 0;
        }
        EXPECT_GT (asleepBlocks, 0);
    }
}
} // namespace torvel
