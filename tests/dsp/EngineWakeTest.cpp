#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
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
// export that starts at the first sound would produce.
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
    { "LevelMatch", [] (StripParams& p) { p.levelMatch = 1; p.inputDb = 9.0; }, [] (StripParams& p) { p.outputDb = -6.0; } },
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
} // namespace torvel
