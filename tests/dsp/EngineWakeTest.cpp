#include "EngineTestHelpers.h"
#include "LevelMatcher.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace torvel
{
using namespace torvel::test;

// Waking from sleep on the first block with sound: every stage that keeps
// filter or envelope states must start that block clean, at the stored
// snapshot, and carry on from there. The reference is a freshly prepared
// engine given the same snapshot and the same signal, which is what an
// export that starts at the first sound would produce. The level matcher is
// the exception: it carries on from where it stood when the engine fell
// asleep, so a phrase after a pause is matched as the one before it.
namespace
{
constexpr double rate = 48000.0;
constexpr int largestBlock = 4096;
constexpr double rounding = 1.0e-12;

// Hits of a 1 kHz tone that decay from -6 dBFS to about -50 dBFS every
// 120 ms, over a little noise: opens and closes a gate, wakes the transient
// shaper, drives the compressor and the console, and leaves a level for the
// matcher to follow. Its first sample is not zero, so the block that wakes
// the engine starts with it.
Stereo makeHits (size_t length)
{
    Stereo s = makeNoise (length, 0.002, 21);
    const size_t hitLength = (size_t) (0.12 * rate);
    for (size_t i = 0; i < length; ++i)
    {
        const double sinceHit = (double) (i % hitLength) / rate;
        const double tone = 0.5 * std::exp (-sinceHit / 0.015) * std::sin (2.0 * std::numbers::pi * 1000.0 * (double) i / rate + 0.3);
        s.left[i] += tone;
        s.right[i] += 0.8 * tone;
    }
    return s;
}

// How a signal is cut into blocks: the sizes are used in turn, over and over.
struct BlockCut
{
    std::string name;
    std::vector<int> sizes;
};

const std::vector<BlockCut>& blockCuts()
{
    static const std::vector<BlockCut> cuts {
        { "1", { 1 } },
        { "64", { 64 } },
        { "511", { 511 } },
        { "4096", { 4096 } },
        { "Mixed", { 1, 300, 64, 4096, 17, 511 } },
    };
    return cuts;
}

// Feeds the signal in blocks cut as given, handing the engine the snapshot
// before every block, as the processor does. From the second block on the
// snapshot is `later`.
void feed (StripEngine& engine, Stereo& s, const BlockCut& cut, const StripParams& first, const StripParams& later)
{
    size_t start = 0;
    for (size_t block = 0; start < s.size(); ++block)
    {
        const int n = (int) std::min ((size_t) cut.sizes[block % cut.sizes.size()], s.size() - start);
        engine.setParameters (block == 0 ? first : later);
        engine.process (s.left.data() + start, s.right.data() + start, n);
        start += (size_t) n;
    }
}

void feed (StripEngine& engine, Stereo& s, const BlockCut& cut, const StripParams& params)
{
    feed (engine, s, cut, params, params);
}

// Plays sound, then silence until the engine sleeps; the engine is left
// asleep, ready to be woken.
void putToSleep (StripEngine& engine, const BlockCut& cut, const StripParams& params)
{
    Stereo sound = makeHits ((size_t) (0.3 * rate));
    feed (engine, sound, cut, params);

    for (int round = 0; round < 200 && ! engine.isAsleep(); ++round)
    {
        Stereo silence ((size_t) (0.05 * rate));
        feed (engine, silence, cut, params);
    }
}

// One stage with its states in use, and a later change to it that glides.
struct StageCase
{
    std::string name;
    void (*activate) (StripParams&);
    void (*change) (StripParams&);
};

const StageCase stageCases[] {
    { "EqBand", [] (StripParams& p) { p.lmfGainDb = 6.0; }, [] (StripParams& p) { p.lmfGainDb = -4.0; } },
    { "HighPass", [] (StripParams& p) { p.hpfHz = 150.0; }, [] (StripParams& p) { p.hpfHz = 400.0; } },
    { "LowPass", [] (StripParams& p) { p.lpfHz = 3000.0; }, [] (StripParams& p) { p.lpfHz = 8000.0; } },
    { "Gate",
      [] (StripParams& p) { p.gateOn = 1; p.gateThresholdDb = -30.0; p.gateReleaseMs = 40.0; },
      [] (StripParams& p) { p.gateThresholdDb = -15.0; } },
    { "TransientShaper",
      [] (StripParams& p) { p.transientAttack = 0.8; p.transientSustain = -0.6; },
      [] (StripParams& p) { p.transientAttack = -0.5; } },
    { "Compressor",
      [] (StripParams& p) { p.compOn = 1; p.compThresholdDb = -30.0; p.compRatio = 6.0; },
      [] (StripParams& p) { p.compMix = 0.3; } },
    { "Console", [] (StripParams& p) { p.console = 1; p.driveDb = 24.0; }, [] (StripParams& p) { p.driveDb = 3.0; } },
    { "Trims", [] (StripParams& p) { p.inputDb = 9.0; }, [] (StripParams& p) { p.outputDb = -6.0; } },
    // A compressor after a boost carries any error of the filters on for
    // its release time.
    { "EqBandIntoCompressor",
      [] (StripParams& p) { p.hmfGainDb = 9.0; p.compOn = 1; p.compThresholdDb = -30.0; },
      [] (StripParams& p) { p.hmfFreqHz = 1000.0; } },
};

struct WakeCase
{
    StageCase stage;
    BlockCut cut;
};

void PrintTo (const WakeCase& c, std::ostream* os)
{
    *os << c.stage.name << " in blocks of " << c.cut.name;
}

std::vector<WakeCase> allWakeCases()
{
    std::vector<WakeCase> cases;
    for (const auto& stage : stageCases)
        for (const auto& cut : blockCuts())
            cases.push_back ({ stage, cut });
    return cases;
}

struct Snapshots
{
    StripParams active, changed;
};

Snapshots snapshotsFor (const StageCase& stage)
{
    Snapshots s;
    stage.activate (s.active);
    s.changed = s.active;
    stage.change (s.changed);
    return s;
}

std::unique_ptr<StripEngine> preparedEngine (const StripParams& params)
{
    auto engine = std::make_unique<StripEngine>();
    engine->prepare (rate, largestBlock);
    engine->setParameters (params);
    return engine;
}

// The largest difference between two signals of the same length.
double largestDifference (const Stereo& a, const Stereo& b)
{
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max ({ largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
    return largest;
}

class EngineWake : public ::testing::TestWithParam<WakeCase>
{
};
} // namespace

TEST_P (EngineWake, FromTheWakingBlockOnTheOutputIsAFreshEngines)
{
    const auto& [stage, cut] = GetParam();
    const auto params = snapshotsFor (stage).active;

    auto woken = preparedEngine (params);
    putToSleep (*woken, cut, params);
    ASSERT_TRUE (woken->isAsleep());

    const Stereo signal = makeHits ((size_t) (0.4 * rate));
    Stereo fromWake = signal;
    feed (*woken, fromWake, cut, params);
    EXPECT_FALSE (woken->isAsleep());

    // The fresh engine takes the signal in its largest blocks, so the match
    // also shows that the woken output does not depend on the cut.
    Stereo fresh = signal;
    feed (*preparedEngine (params), fresh, blockCuts()[3], params);

    EXPECT_LE (largestDifference (fromWake, fresh), rounding);
}

TEST_P (EngineWake, ASnapshotChangedRightAfterTheWakeGlidesAsInARunningEngine)
{
    const auto& [stage, cut] = GetParam();
    const auto [params, changed] = snapshotsFor (stage);

    auto woken = preparedEngine (params);
    putToSleep (*woken, cut, params);
    ASSERT_TRUE (woken->isAsleep());

    const Stereo signal = makeHits ((size_t) (0.4 * rate));
    Stereo fromWake = signal;
    feed (*woken, fromWake, cut, params, changed);

    // A fresh engine that has run the first block with the old snapshot
    // is a running engine when the change arrives.
    Stereo running = signal;
    feed (*preparedEngine (params), running, cut, params, changed);

    EXPECT_LE (largestDifference (fromWake, running), rounding);

    // The change is really heard: it is not the same as staying put.
    Stereo unchanged = signal;
    feed (*preparedEngine (params), unchanged, cut, params);
    EXPECT_GT (largestDifference (running, unchanged), 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Stages,
                          EngineWake,
                          ::testing::ValuesIn (allWakeCases()),
                          [] (const auto& info) { return info.param.stage.name + "In" + info.param.cut.name; });

// Level match across a pause. The strip is 6 dB hot through its input trim
// alone, so its processed signal is the input scaled and a settled matcher
// stands at -6 dB; the safety limiter is off, so what leaves the strip is
// the matched signal exactly, one latency late. A twin with level match off
// goes through the same and gives the unmatched output: the ratio of the
// two is the matcher's gain.
namespace
{
StripParams hotStrip (bool levelMatch)
{
    StripParams p;
    p.inputDb = 6.0;
    p.safety = 0;
    p.levelMatch = levelMatch ? 1 : 0;
    return p;
}

Stereo joined (const Stereo& a, const Stereo& b)
{
    Stereo s = a;
    s.left.insert (s.left.end(), b.left.begin(), b.left.end());
    s.right.insert (s.right.end(), b.right.begin(), b.right.end());
    return s;
}

// length samples of s from `from` on, with zeros past its end.
Stereo excerpt (const Stereo& s, size_t from, size_t length)
{
    Stereo e (length);
    for (size_t i = 0; i < length && from + i < s.size(); ++i)
    {
        e.left[i] = s.left[from + i];
        e.right[i] = s.right[from + i];
    }
    return e;
}

double rmsDb (const Stereo& s, size_t from, size_t length)
{
    double sum = 0.0;
    for (size_t i = from; i < from + length; ++i)
        sum += s.left[i] * s.left[i] + s.right[i] * s.right[i];
    return 10.0 * std::log10 (sum / (double) (2 * length));
}

// Level match on or off before the pause and after the wake: the switch may
// move while the engine sleeps.
struct LevelMatchSwitch
{
    std::string name;
    bool onBeforePause, onAfterWake;
};

const LevelMatchSwitch levelMatchSwitches[] {
    { "StaysOn", true, true },
    { "SwitchedOffWhileAsleep", true, false },
    { "SwitchedOnWhileAsleep", false, true },
};

// A phrase, a pause long enough to sleep, and the phrase again; the matched
// engine and its unmatched twin take the same, the phrase after the pause
// cut into the given blocks.
struct PauseRun
{
    Stereo phrase, beforeIn;
    size_t soundLength = 0;
    Stereo before, twinBefore; // the outputs up to and through the pause
    Stereo after, twinAfter;   // the outputs of the phrase after the pause
    size_t heard = 0;          // samples processed before falling asleep
    size_t latency = 0;

    bool fellAsleep() const { return heard < beforeIn.size(); }
};

// Feeds the signal in the largest blocks and returns how many of its
// samples the engine processed before it fell asleep.
size_t feedNotingSleep (StripEngine& engine, Stereo& s, const StripParams& params)
{
    size_t heard = s.size();
    bool slept = false;
    for (size_t start = 0; start < s.size(); start += (size_t) largestBlock)
    {
        const int n = (int) std::min ((size_t) largestBlock, s.size() - start);
        engine.setParameters (params);
        engine.process (s.left.data() + start, s.right.data() + start, n);
        if (engine.isAsleep() && ! slept)
        {
            slept = true;
            heard = start + (size_t) n;
        }
    }
    return heard;
}

// Without a lead-in the matcher is still on its way to -6 dB when the engine
// falls asleep. Whole hits of lead-in keep the phrase starting on a hit.
enum class LeadIn
{
    none,
    settling // the gain settled by the end of the phrase
};

PauseRun runPause (const LevelMatchSwitch& levelMatch, const BlockCut& cut, LeadIn leadIn)
{
    PauseRun run;
    run.phrase = makeHits ((size_t) (0.4 * rate));

    const double leadInSeconds = leadIn == LeadIn::settling ? 1.92 : 0.0;
    const Stereo sound = joined (makeHits ((size_t) (leadInSeconds * rate)), run.phrase);
    run.soundLength = sound.size();
    run.beforeIn = joined (sound, Stereo ((size_t) (1.2 * rate)));

    auto matched = preparedEngine (hotStrip (levelMatch.onBeforePause));
    auto twin = preparedEngine (hotStrip (false));
    run.latency = (size_t) matched->latencySamples();

    run.before = run.beforeIn;
    run.twinBefore = run.beforeIn;
    run.heard = feedNotingSleep (*matched, run.before, hotStrip (levelMatch.onBeforePause));
    feedNotingSleep (*twin, run.twinBefore, hotStrip (false));

    run.after = run.phrase;
    run.twinAfter = run.phrase;
    feed (*matched, run.after, cut, hotStrip (levelMatch.onAfterWake));
    feed (*twin, run.twinAfter, cut, hotStrip (false));
    return run;
}

// What the matched engine must give, worked out by a matcher of its own
// that hears what the engine's matcher hears while it is awake: the raw
// input as the dry signal and, as the processed one, the unmatched twin's
// output one latency earlier. It hears nothing of the silence slept
// through.
struct ExpectedOutputs
{
    Stereo before; // from one latency on, up to the sleep
    Stereo after;
};

ExpectedOutputs expectedOutputs (const PauseRun& run, const LevelMatchSwitch& levelMatch)
{
    LevelMatcher matcher;
    matcher.prepare (rate);

    ExpectedOutputs expected;
    expected.before = excerpt (run.twinBefore, run.latency, run.heard);
    matcher.processBlock (run.beforeIn.left.data(), run.beforeIn.right.data(), expected.before.left.data(),
                          expected.before.right.data(), (int) run.heard, levelMatch.onBeforePause);

    // The first latency of output after the wake is the restarted delay's
    // silence; the phrase comes out after it.
    Stereo processed = excerpt (run.twinAfter, run.latency, run.phrase.size());
    matcher.processBlock (run.phrase.left.data(), run.phrase.right.data(), processed.left.data(), processed.right.data(),
                          (int) run.phrase.size(), levelMatch.onAfterWake);
    expected.after = Stereo (run.phrase.size());
    for (size_t i = run.latency; i < run.phrase.size(); ++i)
    {
        expected.after.left[i] = processed.left[i - run.latency];
        expected.after.right[i] = processed.right[i - run.latency];
    }
    return expected;
}

struct LevelMatchWakeCase
{
    LevelMatchSwitch levelMatch;
    BlockCut cut;
};

void PrintTo (const LevelMatchWakeCase& c, std::ostream* os)
{
    *os << "level match " << c.levelMatch.name << ", after the pause in blocks of " << c.cut.name;
}

std::vector<LevelMatchWakeCase> allLevelMatchWakeCases()
{
    std::vector<LevelMatchWakeCase> cases;
    for (const auto& levelMatch : levelMatchSwitches)
        for (const auto& cut : blockCuts())
            cases.push_back ({ levelMatch, cut });
    return cases;
}

class LevelMatchWake : public ::testing::TestWithParam<LevelMatchWakeCase>
{
};

// The phrase after the pause in the smallest and the largest blocks.
const BlockCut cutsAtTheExtremes[] { blockCuts()[0], blockCuts()[3] };
} // namespace

// The expected output does not depend on the blocks the phrase after the
// pause is cut into, so matching it in every cut also shows that the
// woken engine's output does not. The gain still moving at the pause shows
// any step in it.
TEST_P (LevelMatchWake, TheMatcherCarriesOnAsIfThePauseHadNotBeenHeard)
{
    const auto& [levelMatch, cut] = GetParam();
    const auto run = runPause (levelMatch, cut, LeadIn::none);
    ASSERT_TRUE (run.fellAsleep());

    const auto expected = expectedOutputs (run, levelMatch);
    ASSERT_LE (largestDifference (expected.before, excerpt (run.before, run.latency, run.heard)), rounding)
        << "the matcher of the test does not hear what the engine's hears";

    EXPECT_LE (largestDifference (run.after, expected.after), rounding);
}

TEST (LevelMatchWake, TheGainRightAfterTheWakeIsTheGainAtThePause)
{
    for (const auto& levelMatch : levelMatchSwitches)
    {
        for (const auto& cut : cutsAtTheExtremes)
        {
            SCOPED_TRACE ("level match " + levelMatch.name + ", blocks of " + cut.name);
            const auto run = runPause (levelMatch, cut, LeadIn::settling);
            ASSERT_TRUE (run.fellAsleep());
            const size_t window = 32;

            // The gain on the last sound before the pause; settled, it still
            // stands there when the engine falls asleep a second later.
            const size_t soundEnd = run.soundLength;
            const double atPauseDb = rmsDb (run.before, soundEnd - window, window) - rmsDb (run.twinBefore, soundEnd - window, window);
            ASSERT_NEAR (atPauseDb, levelMatch.onBeforePause ? -6.0 : 0.0, 0.05);

            const double afterWakeDb = rmsDb (run.after, run.latency, window) - rmsDb (run.twinAfter, run.latency, window);
            EXPECT_NEAR (afterWakeDb, atPauseDb, 0.05);
        }
    }
}

TEST (LevelMatchWake, TheFirstFiftyMillisecondsAfterTheWakeAreAsLoudAsThePhraseBeforeThePause)
{
    for (const auto& cut : cutsAtTheExtremes)
    {
        SCOPED_TRACE ("blocks of " + cut.name);
        const auto run = runPause (levelMatchSwitches[0], cut, LeadIn::settling);
        ASSERT_TRUE (run.fellAsleep());
        const size_t window = (size_t) (0.05 * rate);
        const size_t phraseStart = run.soundLength - run.phrase.size();

        EXPECT_NEAR (rmsDb (run.after, run.latency, window), rmsDb (run.before, phraseStart + run.latency, window), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P (Switches,
                          LevelMatchWake,
                          ::testing::ValuesIn (allLevelMatchWakeCases()),
                          [] (const auto& info) { return info.param.levelMatch.name + "In" + info.param.cut.name; });

// With level match off there is nothing for the matcher to carry over, and
// a wake is what it always was: the whole strip reset, as a host resets it.
namespace
{
// Samples that differ in any bit, the sign of a zero included.
size_t differingSamples (const Stereo& a, const Stereo& b)
{
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        count += std::bit_cast<uint64_t> (a.left[i]) != std::bit_cast<uint64_t> (b.left[i]) ? 1 : 0;
        count += std::bit_cast<uint64_t> (a.right[i]) != std::bit_cast<uint64_t> (b.right[i]) ? 1 : 0;
    }
    return count;
}

class LevelMatchOffWake : public ::testing::TestWithParam<BlockCut>
{
};
} // namespace

TEST_P (LevelMatchOffWake, IsAResetOfTheWholeStripBitForBit)
{
    const auto& cut = GetParam();
    StripParams params;
    for (const auto& stage : stageCases)
        stage.activate (params);
    ASSERT_EQ (params.levelMatch, 0);

    auto woken = preparedEngine (params);
    auto reset = preparedEngine (params);
    putToSleep (*woken, cut, params);
    putToSleep (*reset, cut, params);
    ASSERT_TRUE (woken->isAsleep());
    ASSERT_TRUE (reset->isAsleep());
    reset->reset();

    Stereo fromWake = makeHits ((size_t) (0.4 * rate));
    Stereo fromReset = fromWake;
    feed (*woken, fromWake, cut, params);
    feed (*reset, fromReset, cut, params);

    EXPECT_EQ (differingSamples (fromWake, fromReset), 0u);
}

INSTANTIATE_TEST_SUITE_P (Cuts,
                          LevelMatchOffWake,
                          ::testing::ValuesIn (blockCuts()),
                          [] (const auto& info) { return "InBlocksOf" + info.param.name; });

// A host that prepares or resets the engine while it sleeps starts the
// stream over: the matcher's gain and measurements go with everything else.
namespace
{
struct HostCall
{
    std::string name;
    void (*call) (StripEngine&);
};

void PrintTo (const HostCall& c, std::ostream* os)
{
    *os << c.name;
}

const HostCall hostCalls[] {
    { "Prepare", [] (StripEngine& e) { e.prepare (rate, largestBlock); } },
    { "Reset", [] (StripEngine& e) { e.reset(); } },
};

class HostCallWhileAsleep : public ::testing::TestWithParam<HostCall>
{
};
} // namespace

TEST_P (HostCallWhileAsleep, ClearsTheLevelMatcherWithEverythingElse)
{
    const auto params = hotStrip (true);
    const auto& blocks = blockCuts()[3];
    const Stereo signal = makeHits ((size_t) (0.4 * rate));

    auto called = preparedEngine (params);
    putToSleep (*called, blocks, params);
    ASSERT_TRUE (called->isAsleep());
    GetParam().call (*called);
    Stereo afterCall = signal;
    feed (*called, afterCall, blocks, params);

    Stereo fresh = signal;
    feed (*preparedEngine (params), fresh, blocks, params);
    EXPECT_LE (largestDifference (afterCall, fresh), rounding);

    // Woken by the signal instead, the engine keeps its matcher's gain.
    auto woken = preparedEngine (params);
    putToSleep (*woken, blocks, params);
    Stereo afterWake = signal;
    feed (*woken, afterWake, blocks, params);
    EXPECT_GT (largestDifference (afterWake, fresh), 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Calls,
                          HostCallWhileAsleep,
                          ::testing::ValuesIn (hostCalls),
                          [] (const auto& info) { return info.param.name; });
} // namespace torvel
