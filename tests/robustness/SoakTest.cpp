// Minutes of hostile audio through the processor, as a careless host and a
// broken source might deliver it: random automation of every parameter every
// block (now and then NaN, infinite or out-of-range values), random block
// sizes up to the prepared maximum, bursts of NaN and infinity, runs of
// subnormal and near-subnormal input, silences long enough to put the engine
// to sleep, and signals loud enough to keep the safety limiter busy.
//
// Every output sample must be finite and not subnormal. While the limiter
// has the last word, the output must also stay at its ceiling: an output
// sample is held to the ceiling when, for every sample from latency + R
// samples before it up to itself, Safety was on and delta and bypass were
// off (R: one 5 ms switch crossfade plus two samples of rounding). Delta and
// bypass mix the dry input in after the limiter, and a limiter switched on
// again still holds up to one latency of unlimited audio in its delay line,
// so only then is the ceiling owed. The limiter's true-peak estimator looks
// at every sample itself (rounded to float) besides the points between them,
// so a held sample may pass the ceiling of 0 dBFS by float rounding only:
// at most one float step above 1.

#include "JuceAssertionCatcher.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace torvel
{
namespace
{
const float heldLimit = std::nextafter (1.0f, 2.0f);

struct SoakCase
{
    const char* name;
    double sampleRate;
    int maximumBlockSize;
    int channels;
    double seconds;
    uint32_t seed;
};

struct SoakResult
{
    long long totalSamples = 0, heldSamples = 0;
    long long nonFinite = 0, subnormal = 0, overCeiling = 0;
    long long heldAtCeiling = 0, unheldOverCeiling = 0;
    long long nonFiniteInputs = 0, subnormalInputs = 0, garbageValues = 0, sleeps = 0;
    float loudestHeld = 0.0f;
    std::string firstFault;
};

// The input: a new kind of material every 10 to 500 ms, with bursts of
// non-finite samples laid over it now and then.
class HostileSource
{
public:
    HostileSource (double rate, std::mt19937& generator) : sampleRate (rate), rng (generator) {}

    void fill (juce::AudioBuffer<float>& buffer, int numSamples, SoakResult& result)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (remaining-- <= 0)
                startSegment();

            for (int c = 0; c < buffer.getNumChannels(); ++c)
            {
                const float x = next (c);
                result.subnormalInputs += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0;
                buffer.setSample (c, i, x);
            }
            phase += phaseStep;
        }

        if (chance (0.02) && numSamples > 0)
        {
            static constexpr std::array<float, 3> bad { std::numeric_limits<float>::quiet_NaN(),
                                                        std::numeric_limits<float>::infinity(),
                                                        -std::numeric_limits<float>::infinity() };
            const int start = uniformInt (0, numSamples - 1);
            const int end = std::min (numSamples, start + uniformInt (1, 300));
            const int channel = uniformInt (-1, buffer.getNumChannels() - 1); // -1: all of them
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                if (channel < 0 || channel == c)
                    for (int i = start; i < end; ++i)
                        buffer.setSample (c, i, bad[(size_t) uniformInt (0, 2)]);
            result.nonFiniteInputs += end - start;
        }
    }

private:
    enum class Kind
    {
        noise, sine, clicks, silence, subnormal, tiny, dc, count
    };

    void startSegment()
    {
        kind = (Kind) uniformInt (0, (int) Kind::count - 1);
        remaining = (int) (sampleRate * std::uniform_real_distribution<double> (0.01, 0.5) (rng));
        // Half of the material loud, up to 20 dB over the ceiling, to keep
        // the limiter busy; the rest anywhere down to -80 dBFS.
        const double levelDb = chance (0.5) ? std::uniform_real_distribution<double> (-6.0, 20.0) (rng)
                                            : std::uniform_real_distribution<double> (-80.0, 0.0) (rng);
        level = std::pow (10.0, levelDb / 20.0);
        phaseStep = 2.0 * juce::MathConstants<double>::pi
                    * std::uniform_real_distribution<double> (10.0, 0.49 * sampleRate) (rng) / sampleRate;

        // Sleep needs a full second of exact silence.
        if (kind == Kind::silence)
            remaining = (int) (sampleRate * std::uniform_real_distribution<double> (0.2, 1.6) (rng));
    }

    float next (int channel)
    {
        switch (kind)
        {
            case Kind::noise:
                return (float) (level * std::uniform_real_distribution<double> (-1.0, 1.0) (rng));
            case Kind::sine:
                return (float) (level * std::sin (phase + channel));
            case Kind::clicks:
                return chance (0.002) ? (float) (level * (chance (0.5) ? 8.0 : -8.0)) : 0.0f;
            case Kind::silence:
                return 0.0f;
            case Kind::subnormal:
                // Anywhere in the float subnormal range, either sign.
                return (chance (0.5) ? 1.0f : -1.0f)
                       * std::numeric_limits<float>::denorm_min() * (float) uniformInt (1, (1 << 23) - 1);
            case Kind::tiny:
                // Just above it, where the filters' tails fall into it.
                return (float) (std::numeric_limits<float>::min() * std::uniform_real_distribution<double> (-4.0, 4.0) (rng));
            case Kind::dc:
            case Kind::count:
                break;
        }
        return (float) level;
    }

    bool chance (double p) { return std::bernoulli_distribution (p) (rng); }
    int uniformInt (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

    double sampleRate;
    std::mt19937& rng;
    Kind kind = Kind::silence;
    int remaining = 0;
    double level = 0.0, phase = 0.0, phaseStep = 0.0;
};

// Host automation: every block some parameters jump to random values, now
// and then to values no host should send. Set as the VST3 client sets them
// before each block. Safety, delta and bypass stay
// put most of the time and leave their safe positions for short stretches.
class HostileAutomation
{
public:
    HostileAutomation (TorvelAudioProcessor& p, std::mt19937& generator) : processor (p), rng (generator)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr)
                continue;
            if (ranged->paramID == "guard")
                safety = ranged;
            else if (ranged->paramID == "delta")
                delta = ranged;
            else if (ranged->paramID == "bypass")
                bypass = ranged;
            else
                others.push_back (ranged);
        }
    }

    // Moves the parameters for the next block; true when the block runs
    // with Safety on and delta and bypass off.
    bool beforeBlock (SoakResult& result)
    {
        const int moves = std::uniform_int_distribution<int> (1, 8) (rng);
        for (int m = 0; m < moves; ++m)
        {
            auto* parameter = others[(size_t) std::uniform_int_distribution<size_t> (0, others.size() - 1) (rng)];
            float value = std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);

            // JUCE's parameter code asserts on what a misbehaving host sends,
            // before ours sees it.
            std::optional<JuceAssertionCatcher> misbehavingHost;
            if (std::bernoulli_distribution (0.01) (rng))
            {
                misbehavingHost.emplace();
                static constexpr std::array<float, 5> garbage { std::numeric_limits<float>::quiet_NaN(),
                                                                std::numeric_limits<float>::infinity(),
                                                                -std::numeric_limits<float>::infinity(),
                                                                -0.5f, 1.5f };
                value = garbage[(size_t) std::uniform_int_distribution<int> (0, 4) (rng)];
                ++result.garbageValues;
            }
            parameter->setValueNotifyingHost (value);
        }

        if (excursion > 0)
        {
            if (--excursion == 0)
                setMonitoring (true, false, false);
        }
        else if (std::bernoulli_distribution (0.003) (rng))
        {
            const int which = std::uniform_int_distribution<int> (1, 7) (rng);
            setMonitoring ((which & 1) == 0, (which & 2) != 0, (which & 4) != 0);
            excursion = std::uniform_int_distribution<int> (1, 150) (rng);
        }

        return excursion == 0;
    }

private:
    void setMonitoring (bool safetyOn, bool deltaOn, bool bypassOn)
    {
        safety->setValueNotifyingHost (safetyOn ? 1.0f : 0.0f);
        delta->setValueNotifyingHost (deltaOn ? 1.0f : 0.0f);
        bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);
    }

    TorvelAudioProcessor& processor;
    std::mt19937& rng;
    juce::RangedAudioParameter* safety = nullptr;
    juce::RangedAudioParameter* delta = nullptr;
    juce::RangedAudioParameter* bypass = nullptr;
    std::vector<juce::RangedAudioParameter*> others;
    int excursion = 0;
};

SoakResult runSoak (const SoakCase& c)
{
    TorvelAudioProcessor processor;
    if (c.channels == 1)
    {
        processor.setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono());
        processor.setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::mono());
    }
    processor.prepareToPlay (c.sampleRate, c.maximumBlockSize);

    std::mt19937 rng (c.seed);
    HostileSource source (c.sampleRate, rng);
    HostileAutomation automation (processor, rng);

    // Samples since Safety, delta or bypass last left their safe positions.
    const long long heldAfter = processor.getLatencySamples() + (long long) std::ceil (0.005 * c.sampleRate) + 2;
    long long safeRun = 0;

    juce::AudioBuffer<float> storage (c.channels, c.maximumBlockSize);
    juce::MidiBuffer midi;
    SoakResult result;
    bool wasAsleep = false;

    auto fault = [&result] (const char* what, long long at, int channel, float value) {
        if (result.firstFault.empty())
        {
            std::ostringstream text;
            text << "first fault: " << what << " at sample " << at << ", channel " << channel << ": " << value;
            result.firstFault = text.str();
        }
    };

    const auto total = (long long) (c.seconds * c.sampleRate);
    while (result.totalSamples < total)
    {
        const int choice = std::uniform_int_distribution<int> (0, 9) (rng);
        const int n = choice == 0 ? c.maximumBlockSize
                    : choice == 1 ? std::uniform_int_distribution<int> (0, std::min (4, c.maximumBlockSize)) (rng)
                                  : std::uniform_int_distribution<int> (1, c.maximumBlockSize) (rng);

        const bool safeBlock = automation.beforeBlock (result);
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), c.channels, n);
        source.fill (block, n, result);
        processor.processBlock (block, midi);

        if (processor.engine.isAsleep() && ! wasAsleep)
            ++result.sleeps;
        wasAsleep = processor.engine.isAsleep();

        for (int i = 0; i < n; ++i)
        {
            safeRun = safeBlock ? safeRun + 1 : 0;
            const bool held = safeRun > heldAfter;
            const long long at = result.totalSamples + i;
            result.heldSamples += held ? 1 : 0;

            for (int ch = 0; ch < c.channels; ++ch)
            {
                const float y = block.getSample (ch, i);
                const float magnitude = std::abs (y);

                if (! std::isfinite (y))
                {
                    ++result.nonFinite;
                    fault ("non-finite output", at, ch, y);
                }
                else if (std::fpclassify (y) == FP_SUBNORMAL)
                {
                    ++result.subnormal;
                    fault ("subnormal output", at, ch, y);
                }
                else if (held)
                {
                    result.loudestHeld = std::max (result.loudestHeld, magnitude);
                    result.heldAtCeiling += magnitude >= 0.99f ? 1 : 0;
                    if (magnitude > heldLimit)
                    {
                        ++result.overCeiling;
                        fault ("held sample over the ceiling", at, ch, y);
                    }
                }
                else
                {
                    result.unheldOverCeiling += magnitude > 1.0f ? 1 : 0;
                }
            }
        }
        result.totalSamples += n;
    }

    return result;
}

// About three and a half minutes of audio in all.
const SoakCase soakCases[] = {
    { "48 kHz stereo, blocks up to 512", 48000.0, 512, 2, 90.0, 1 },
    { "44.1 kHz stereo, blocks up to 64", 44100.0, 64, 2, 30.0, 2 },
    { "96 kHz stereo, blocks up to 1024", 96000.0, 1024, 2, 30.0, 3 },
    { "192 kHz stereo, blocks up to 4096", 192000.0, 4096, 2, 15.0, 4 },
    { "48 kHz mono, blocks up to 256", 48000.0, 256, 1, 40.0, 5 },
};

void PrintTo (const SoakCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProcessorSoak : public ::testing::TestWithParam<SoakCase>
{
};
} // namespace

TEST_P (ProcessorSoak, OutputStaysFiniteNormalAndHeldToTheCeiling)
{
    const auto result = runSoak (GetParam());

    EXPECT_EQ (result.nonFinite, 0) << result.firstFault;
    EXPECT_EQ (result.subnormal, 0) << result.firstFault;
    EXPECT_EQ (result.overCeiling, 0) << result.firstFault << "; loudest held sample " << result.loudestHeld;

    // The run must have exercised what it claims to.
    EXPECT_GT (result.heldSamples, result.totalSamples / 2) << "too little of the output was held to the ceiling";
    EXPECT_GT (result.heldAtCeiling, 0) << "the limiter never had to work";
    EXPECT_GT (result.unheldOverCeiling, 0) << "no loud sample ever came through delta, bypass or Safety off";
    EXPECT_GT (result.nonFiniteInputs, 0);
    EXPECT_GT (result.subnormalInputs, 0);
    EXPECT_GT (result.garbageValues, 0);
    EXPECT_GT (result.sleeps, 0) << "the engine never fell asleep";
}

INSTANTIATE_TEST_SUITE_P (Hostile, ProcessorSoak, ::testing::ValuesIn (soakCases),
                          [] (const ::testing::TestParamInfo<SoakCase>& info) {
                              std::string name;
                              for (const char* p = info.param.name; *p != 0; ++p)
                                  if (std::isalnum ((unsigned char) *p))
                                      name += *p;
                              return name;
                          });
} // namespace torvel
