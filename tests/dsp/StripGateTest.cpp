#include "StripGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace torvel
{
namespace
{
constexpr double rate = 48000.0;

double amplitudeOf (double db)
{
    return std::pow (10.0, db / 20.0);
}

size_t samplesOf (double ms)
{
    return (size_t) std::lround (ms * 0.001 * rate);
}

GateSettings gateWith (double thresholdDb, double rangeDb, double hysteresisDb)
{
    GateSettings s;
    s.enabled = 1;
    s.thresholdDb = thresholdDb;
    s.rangeDb = rangeDb;
    s.hysteresisDb = hysteresisDb;
    s.releaseMs = 100.0;
    return s;
}

// A prepared, restarted gate fed with steady levels; keeps every gain and
// output sample.
struct GateRun
{
    StripGate gate;
    std::vector<double> gainDb, left, right;

    explicit GateRun (const GateSettings& settings)
    {
        gate.prepare (rate);
        gate.setParameters (settings);
        gate.restart();
    }

    // Returns the index of the first sample of this stretch.
    size_t feed (size_t length, double leftValue, double rightValue)
    {
        const size_t start = gainDb.size();
        for (size_t i = 0; i < length; ++i)
        {
            double l = leftValue, r = rightValue;
            gainDb.push_back (gate.process (l, r));
            left.push_back (l);
            right.push_back (r);
        }
        return start;
    }

    size_t feedLevel (size_t length, double db) { return feed (length, amplitudeOf (db), -amplitudeOf (db)); }

    bool allOpenFrom (size_t start) const
    {
        for (size_t i = start; i < gainDb.size(); ++i)
            if (gainDb[i] != 0.0)
                return false;
        return true;
    }
};
} // namespace

TEST (StripGate, OpensAboveTheThresholdAndClosesOnlyBelowThresholdMinusHysteresisAfterHoldAndRelease)
{
    GateRun run (gateWith (-40.0, 40.0, 3.0));

    const size_t opening = run.feedLevel (samplesOf (50.0), -38.0);
    EXPECT_LT (run.gainDb[opening], -30.0); // starts closed
    EXPECT_EQ (run.gainDb.back(), 0.0);

    // Inside the hysteresis band the gate stays open.
    const size_t inBand = run.feedLevel (samplesOf (500.0), -41.0);
    EXPECT_TRUE (run.allOpenFrom (inBand));

    // From a fresh peak at -38 dB down to -44 dB: the detector holds 10 ms,
    // then falls towards -44 dB with its 20 ms release; the gate closes where
    // it crosses -43 dB.
    run.feedLevel (samplesOf (50.0), -38.0);
    const size_t below = run.feedLevel (samplesOf (2500.0), -44.0);
    size_t closedAt = below;
    while (run.gainDb[closedAt] == 0.0)
        ++closedAt;

    const double from = amplitudeOf (-38.0), to = amplitudeOf (-44.0), crossing = amplitudeOf (-43.0);
    const double releaseMs = 20.0 * std::log ((from - to) / (crossing - to));
    EXPECT_NEAR ((double) (closedAt - below), (double) samplesOf (10.0 + releaseMs), 2.0);

    // Closing moves the gain towards -range with the 100 ms release.
    EXPECT_NEAR (run.gainDb[closedAt + samplesOf (100.0) - 1], -40.0 * (1.0 - std::exp (-1.0)), 0.1);
    EXPECT_EQ (run.gainDb.back(), -40.0);
    EXPECT_NEAR (run.left.back(), amplitudeOf (-44.0 - 40.0), 1e-15);
    EXPECT_NEAR (run.right.back(), -amplitudeOf (-44.0 - 40.0), 1e-15);
}

TEST (StripGate, FollowsTheLouderChannel)
{
    GateRun run (gateWith (-40.0, 40.0, 0.0));
    run.feed (samplesOf (50.0), 0.0, amplitudeOf (-30.0));
    EXPECT_EQ (run.gainDb.back(), 0.0);
    EXPECT_EQ (run.left.back(), 0.0);
    EXPECT_EQ (run.right.back(), amplitudeOf (-30.0));
}

namespace
{
struct AttackCase
{
    bool fast;
    double timeConstantMs;
};

void PrintTo (const AttackCase& c, std::ostream* os)
{
    *os << (c.fast ? "fast" : "normal");
}

class GateAttack : public ::testing::TestWithParam<AttackCase>
{
};
} // namespace

TEST_P (GateAttack, ARestartedGateStartsClosedAndOpensWithItsAttack)
{
    const auto [fast, timeConstantMs] = GetParam();
    auto settings = gateWith (-40.0, 40.0, 0.0);
    settings.fast = fast ? 1 : 0;
    GateRun run (settings);

    // Open first, then restart on a loud signal, as the engine does when the
    // gate is switched on.
    run.feedLevel (samplesOf (20.0), -10.0);
    ASSERT_EQ (run.gainDb.back(), 0.0);
    run.gate.restart();
    const size_t start = run.feedLevel (samplesOf (20.0), -10.0);

    size_t reached = start;
    while (run.gainDb[reached] < -40.0 * std::exp (-1.0))
        ++reached;
    EXPECT_NEAR ((double) (reached - start + 1), timeConstantMs * 0.001 * rate, 1.0);
    EXPECT_EQ (run.gainDb.back(), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Speeds,
                          GateAttack,
                          ::testing::Values (AttackCase { false, 0.75 }, AttackCase { true, 0.12 }),
                          [] (const auto& info) { return std::string (info.param.fast ? "Fast" : "Normal"); });

TEST (StripGate, RangeZeroNeverChangesTheSignal)
{
    GateRun run (gateWith (-20.0, 0.0, 3.0));
    for (const double db : { -80.0, -10.0, -30.0, -200.0, -5.0 })
        run.feedLevel (samplesOf (200.0), db);
    run.feed (samplesOf (200.0), 0.0, 0.0);

    EXPECT_TRUE (run.allOpenFrom (0));
    for (size_t i = 0; i < run.left.size(); i += 53)
        ASSERT_EQ (std::abs (run.left[i]), std::abs (run.right[i])) << i;
}

TEST (StripGate, NegativeHysteresisActsAsZero)
{
    // Levels wandering around the threshold, so the gate opens and closes
    // many times.
    auto gainsFor = [] (double hysteresisDb) {
        GateRun run (gateWith (-30.0, 40.0, hysteresisDb));
        for (int step = 0; step < 40; ++step)
            run.feedLevel (samplesOf (15.0 + 7.0 * (step % 5)), -30.0 + 4.0 * std::sin (step * 1.7));
        return run.gainDb;
    };

    const auto withoutHysteresis = gainsFor (0.0);
    EXPECT_EQ (gainsFor (-6.0), withoutHysteresis);
    EXPECT_NE (gainsFor (3.0), withoutHysteresis);
}

namespace
{
// The gate as first written: the envelope turned into dB on every sample
// and compared there. The gate itself compares in the linear domain where it
// can; its decisions, gains and samples must be exactly these.
struct ReferenceGate
{
    GateSettings settings;
    double attack, release, detectorRelease;
    int holdLength;
    double env = 0.0, gainDb;
    int holdCounter = 0;
    bool open = false;

    explicit ReferenceGate (const GateSettings& s)
        : settings (s),
          attack (std::exp (-1.0 / (std::max (0.01, s.fast != 0 ? 0.12 : 0.75) * 0.001 * rate))),
          release (std::exp (-1.0 / (std::max (0.01, s.releaseMs) * 0.001 * rate))),
          detectorRelease (std::exp (-1.0 / (20.0 * 0.001 * rate))),
          holdLength ((int) std::lround (0.01 * rate)),
          gainDb (-s.rangeDb)
    {
    }

    double process (double& l, double& r)
    {
        const double level = std::max (std::abs (l), std::abs (r));
        if (level >= env)
        {
            holdCounter = holdLength;
            env = level;
        }
        else if (holdCounter > 0)
            --holdCounter;
        else
            env = level + (env - level) * detectorRelease;

        const double db = 20.0 * std::log10 (std::max (1.0e-9, env));
        if (db > settings.thresholdDb)
            open = true;
        else if (db < settings.thresholdDb - std::max (settings.hysteresisDb, 0.0))
            open = false;

        const double target = open ? 0.0 : -settings.rangeDb;
        gainDb = target + (gainDb - target) * (target > gainDb ? attack : release);
        if (std::abs (gainDb - target) < 1.0e-6)
            gainDb = target;

        if (gainDb != 0.0)
        {
            const double gain = std::exp (gainDb * (std::numbers::ln10 / 20.0));
            l *= gain;
            r *= gain;
        }
        return gainDb;
    }
};

struct ThresholdCase
{
    double thresholdDb, hysteresisDb;
};

class GateThresholds : public ::testing::TestWithParam<ThresholdCase>
{
};
} // namespace

TEST_P (GateThresholds, DecideExactlyAsTheComparisonInDb)
{
    const auto c = GetParam();
    const auto settings = gateWith (c.thresholdDb, 30.0, c.hysteresisDb);

    // Levels a few units in the last place either side of both thresholds,
    // each from a fresh gate, then held long enough to decay through them.
    std::vector<double> levels;
    for (const double db : { c.thresholdDb, c.thresholdDb - std::max (c.hysteresisDb, 0.0) })
    {
        double x = amplitudeOf (db);
        for (int step = 0; step < 8; ++step)
            x = std::nextafter (x, 0.0);
        for (int step = 0; step < 16; ++step, x = std::nextafter (x, 1.0))
            levels.push_back (x);
    }

    for (const double level : levels)
    {
        StripGate gate;
        gate.prepare (rate);
        gate.setParameters (settings);
        gate.restart();
        ReferenceGate reference (settings);

        // The level, then a slow fall through both thresholds and back up.
        for (int i = 0; i < 6000; ++i)
        {
            const double x = i < 100 ? level : level * std::exp (-0.002 * std::min (i - 100, 5000 - i + 100));
            double l = x, r = -0.5 * x, refL = l, refR = r;
            ASSERT_EQ (gate.process (l, r), reference.process (refL, refR)) << "level " << level << " sample " << i;
            // The decisions and the gain in dB exactly; the gain itself
            // within the engine's exp's rounding.
            ASSERT_NEAR (l, refL, 1.0e-12);
            ASSERT_NEAR (r, refR, 1.0e-12);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          GateThresholds,
                          ::testing::Values (ThresholdCase { -20.0, 0.0 },
                                             ThresholdCase { -40.0, 3.0 },
                                             ThresholdCase { -60.0, -2.0 },
                                             ThresholdCase { -0.1, 12.0 },
                                             ThresholdCase { -179.9, 0.05 }));
} // namespace torvel
