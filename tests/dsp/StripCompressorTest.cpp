#include "StripCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace torvel
{
namespace
{
constexpr double rate = 48000.0;

size_t samplesOf (double seconds)
{
    return (size_t) std::lround (seconds * rate);
}

double amplitudeOf (double db)
{
    return std::pow (10.0, db / 20.0);
}

CompressorSettings settingsWith (double thresholdDb, double ratio)
{
    CompressorSettings s;
    s.enabled = 1;
    s.thresholdDb = thresholdDb;
    s.ratio = ratio;
    return s;
}

// A prepared compressor and a record of what it did, sample by sample.
struct CompressorRun
{
    StripCompressor compressor;
    std::vector<double> gainDb, left, right;

    explicit CompressorRun (const CompressorSettings& settings)
    {
        compressor.prepare (rate);
        compressor.setParameters (settings);
        compressor.restart();
    }

    // Feeds length samples of the signal (a function of the sample index
    // within this call); the key is the signal itself unless keyOf is given.
    void feed (size_t length,
               const std::function<double (size_t)>& leftOf,
               const std::function<double (size_t)>& rightOf,
               const std::function<double (size_t)>& keyOf = {})
    {
        for (size_t i = 0; i < length; ++i)
        {
            double l = leftOf (i), r = rightOf (i);
            const double keyL = keyOf ? keyOf (i) : l;
            const double keyR = keyOf ? keyOf (i) : r;
            gainDb.push_back (compressor.processSample (l, r, keyL, keyR));
            left.push_back (l);
            right.push_back (r);
        }
    }

    void feedBoth (size_t length, const std::function<double (size_t)>& signal)
    {
        feed (length, signal, signal);
    }

    double meanGainOfLast (size_t count) const
    {
        double sum = 0.0;
        for (size_t i = gainDb.size() - count; i < gainDb.size(); ++i)
            sum += gainDb[i];
        return sum / (double) count;
    }
};

auto sine (double amplitude, double hz)
{
    return [=] (size_t i) { return amplitude * std::sin (2.0 * std::numbers::pi * hz * (double) i / rate); };
}

auto constant (double value)
{
    return [=] (size_t) { return value; };
}

// ---------------------------------------------------------------------------

struct SteadyCase
{
    const char* name;
    bool feedForward;
    double thresholdDb, ratio, levelDb, seconds;
};

void PrintTo (const SteadyCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompressorSteadySine : public ::testing::TestWithParam<SteadyCase>
{
};
} // namespace

TEST_P (CompressorSteadySine, SettlesOnTheStaticCurveAtTheInputLevel)
{
    const auto& c = GetParam();
    auto settings = settingsWith (c.thresholdDb, c.ratio);
    settings.channel = c.feedForward ? 1 : 0;
    CompressorRun run (settings);

    run.feedBoth (samplesOf (c.seconds), sine (amplitudeOf (c.levelDb), 1000.0));

    // In feedback the detector hears the compressed sine; the level solve
    // must still land on the curve at the uncompressed level.
    const double expected = makeCompressorParams (settings).staticGainDb (c.levelDb);
    EXPECT_NEAR (run.meanGainOfLast (48), expected, 0.1);
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          CompressorSteadySine,
                          ::testing::Values (SteadyCase { "FeedbackAboveKnee", false, -20.0, 4.0, -8.0, 3.0 },
                                             SteadyCase { "FeedbackInKnee", false, -20.0, 4.0, -15.0, 3.0 },
                                             SteadyCase { "FeedbackHighRatio", false, -40.0, 100.0, -6.0, 12.0 },
                                             SteadyCase { "FeedForwardAboveKnee", true, -20.0, 4.0, -8.0, 3.0 },
                                             SteadyCase { "FeedForwardHighRatio", true, -40.0, 100.0, -6.0, 3.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
struct TimingCase
{
    const char* name;
    bool feedForward, slowAttack;
    double releaseMs, expectedAttackMs, tolerance;
};

void PrintTo (const TimingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompressorTiming : public ::testing::TestWithParam<TimingCase>
{
};

// The time constant of the exponential tail of a move from startDb to endDb,
// measured between 30 % and 10 % of the distance left, where the detector
// has long settled.
double tailTimeConstantMs (const std::vector<double>& gainDb, size_t from, double startDb, double endDb)
{
    auto firstWithin = [&] (double share) {
        for (size_t i = from; i < gainDb.size(); ++i)
            if (std::abs (gainDb[i] - endDb) <= share * std::abs (startDb - endDb))
                return (double) i;
        return -1.0;
    };
    return (firstWithin (0.1) - firstWithin (0.3)) / std::log (3.0) * 1000.0 / rate;
}
} // namespace

TEST_P (CompressorTiming, AttackAndReleaseFollowTheirTimeConstants)
{
    const auto& c = GetParam();
    auto settings = settingsWith (-40.0, 4.0);
    settings.channel = c.feedForward ? 1 : 0;
    settings.slowAttack = c.slowAttack ? 1 : 0;
    settings.releaseMs = c.releaseMs;
    CompressorRun run (settings);

    const double loud = 0.5;
    const double settledDb = makeCompressorParams (settings).staticGainDb (dbFromGain (std::sqrt (2.0) * loud));

    run.feedBoth (samplesOf (4.0), constant (loud));
    ASSERT_NEAR (run.gainDb.back(), settledDb, 0.01);
    EXPECT_NEAR (tailTimeConstantMs (run.gainDb, 0, 0.0, settledDb), c.expectedAttackMs, c.tolerance * c.expectedAttackMs);

    const size_t releaseStart = run.gainDb.size();
    run.feedBoth (samplesOf (3.0), constant (0.0));
    EXPECT_NEAR (tailTimeConstantMs (run.gainDb, releaseStart, settledDb, 0.0), c.releaseMs, 0.03 * c.releaseMs);
}

// In feedback the detector's level is mapped back through the static curve,
// which makes the loop 1/slope times faster above the knee; the envelope's
// coefficient is scaled by sqrt (slope), so the net attack is sqrt (slope)
// times the set one: half of it at ratio 4 (the detector's 5 ms lag makes it
// a little quicker still). Below the knee the slope is 1 and the release is
// the set one in both modes.
INSTANTIATE_TEST_SUITE_P (Cases,
                          CompressorTiming,
                          ::testing::Values (TimingCase { "FeedForward", true, false, 100.0, 85.0, 0.03 },
                                             TimingCase { "FeedForwardSlowAttack", true, true, 400.0, 255.0, 0.03 },
                                             TimingCase { "Feedback", false, false, 100.0, 42.5, 0.15 },
                                             TimingCase { "FeedbackSlowAttack", false, true, 1000.0, 127.5, 0.15 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StripCompressor, AutomaticReleaseAveragesAFastAndASlowEnvelope)
{
    auto plain = settingsWith (-40.0, 4.0);
    plain.channel = 1;
    plain.releaseMs = 150.0;
    auto automatic = plain;
    automatic.autoRelease = 1;

    // A short burst barely moves the slow envelope (1700 ms attack), so only
    // about half the reduction is applied.
    CompressorRun plainBurst (plain), autoBurst (automatic);
    plainBurst.feedBoth (samplesOf (0.2), constant (0.5));
    autoBurst.feedBoth (samplesOf (0.2), constant (0.5));
    const double share = autoBurst.gainDb.back() / plainBurst.gainDb.back();
    EXPECT_GT (share, 0.5);
    EXPECT_LT (share, 0.62);

    // After a long passage both envelopes sit at the full reduction; the slow
    // one (1500 ms release) then holds back the recovery.
    CompressorRun plainLong (plain), autoLong (automatic);
    plainLong.feedBoth (samplesOf (12.0), constant (0.5));
    autoLong.feedBoth (samplesOf (12.0), constant (0.5));
    const double settledDb = autoLong.gainDb.back();
    ASSERT_NEAR (settledDb, plainLong.gainDb.back(), 0.05);

    plainLong.feedBoth (samplesOf (0.15), constant (0.0));
    autoLong.feedBoth (samplesOf (0.15), constant (0.0));
    EXPECT_LT (plainLong.gainDb.back() / settledDb, 0.45);
    EXPECT_GT (autoLong.gainDb.back() / settledDb, 0.55);
}

TEST (StripCompressor, SwitchingAutomaticReleaseContinuesFromTheCurrentGain)
{
    for (const bool switchOn : { true, false })
    {
        auto settings = settingsWith (-30.0, 4.0);
        settings.autoRelease = switchOn ? 0 : 1;
        CompressorRun run (settings);

        run.feedBoth (samplesOf (2.0), constant (0.3));
        // A louder stretch pulls the fast envelope away from the slow one.
        run.feedBoth (samplesOf (0.1), constant (0.9));

        settings.autoRelease = switchOn ? 1 : 0;
        run.compressor.setParameters (settings);
        run.feedBoth (1, constant (0.9));

        // Starting the slow envelope from 0 dB, or dropping it while it
        // lags, would move the gain by several dB in one sample.
        const size_t n = run.gainDb.size();
        EXPECT_LT (std::abs (run.gainDb[n - 1] - run.gainDb[n - 2]), 0.01) << (switchOn ? "on" : "off");
        EXPECT_LT (run.gainDb[n - 1], -5.0);
    }
}

TEST (StripCompressor, LinkOneGivesBothChannelsOneGainAndLinkZeroLetsEachFollowItsOwnLevel)
{
    const double loud = 0.5, quiet = 0.005; // the quiet side stays below the knee on its own

    for (const bool feedForward : { false, true })
    {
        auto settings = settingsWith (-20.0, 4.0);
        settings.channel = feedForward ? 1 : 0;

        settings.link = 1.0;
        CompressorRun linked (settings);
        linked.feed (samplesOf (2.0), constant (loud), constant (quiet));

        settings.link = 0.0;
        CompressorRun independent (settings);
        independent.feed (samplesOf (2.0), constant (loud), constant (quiet));

        for (size_t i = 0; i < linked.left.size(); i += 97)
            ASSERT_NEAR (linked.left[i] / loud, linked.right[i] / quiet, 1e-12) << i;
        EXPECT_LT (linked.right.back() / quiet, amplitudeOf (-10.0));

        const double ownLevelDb = makeCompressorParams (settings).staticGainDb (dbFromGain (std::sqrt (2.0) * loud));
        EXPECT_NEAR (dbFromGain (independent.left.back() / loud), ownLevelDb, 0.01);
        for (size_t i = 0; i < independent.right.size(); ++i)
            ASSERT_EQ (independent.right[i], quiet) << i;
    }
}

TEST (StripCompressor, MixBlendsDryAndCompressedSignals)
{
    const auto noise = [] {
        std::mt19937 rng (5);
        std::uniform_real_distribution<double> dist (-0.8, 0.8);
        std::vector<double> v (samplesOf (1.0));
        for (auto& x : v)
            x = dist (rng);
        return v;
    }();
    const auto signal = [&] (size_t i) { return noise[i]; };

    auto settings = settingsWith (-30.0, 8.0);
    settings.autoMakeup = 1;
    CompressorRun full (settings);
    full.feedBoth (noise.size(), signal);

    settings.mix = 0.0;
    CompressorRun dry (settings);
    dry.feedBoth (noise.size(), signal);

    settings.mix = 0.5;
    CompressorRun half (settings);
    half.feedBoth (noise.size(), signal);

    // The envelopes run whatever the mix, so the reduction is reported.
    EXPECT_LT (dry.gainDb.back(), -6.0);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        ASSERT_EQ (dry.left[i], noise[i]) << i;
        ASSERT_NEAR (half.left[i], 0.5 * (noise[i] + full.left[i]), 1e-12) << i;
    }
}

TEST (StripCompressor, RatioOneWithAutomaticMakeupPassesTheSignalUnchanged)
{
    auto settings = settingsWith (-50.0, 1.0);
    settings.autoMakeup = 1;
    CompressorRun run (settings);
    run.feed (samplesOf (0.5), sine (1.0, 440.0), sine (0.7, 300.0));

    for (size_t i = 0; i < run.left.size(); ++i)
    {
        ASSERT_EQ (run.left[i], sine (1.0, 440.0) (i)) << i;
        ASSERT_EQ (run.right[i], sine (0.7, 300.0) (i)) << i;
        ASSERT_EQ (run.gainDb[i], 0.0) << i;
    }
}

TEST (StripCompressor, MakeupStartsAtItsTargetAfterARestartAndGlidesWhenChanged)
{
    auto settings = settingsWith (-20.0, 4.0);
    settings.autoMakeup = 1;
    CompressorRun run (settings);

    const double quiet = 0.001; // far below the knee: only the makeup acts
    run.feedBoth (1, constant (quiet));
    EXPECT_NEAR (run.left[0], quiet * amplitudeOf (5.4), 1e-15);

    settings.autoMakeup = 0;
    run.compressor.setParameters (settings);
    run.feedBoth (samplesOf (0.02), constant (quiet));
    // One 20 ms time constant later the makeup has covered 1 - 1/e of the way.
    const double covered = (quiet * amplitudeOf (5.4) - run.left.back()) / (quiet * amplitudeOf (5.4) - quiet);
    EXPECT_NEAR (covered, 1.0 - 1.0 / std::numbers::e, 0.01);
}

TEST (StripCompressor, KeyHighPassIsOffAtItsLowestSetting)
{
    const auto kick = [] (size_t i) { return 0.7 * std::sin (2.0 * std::numbers::pi * 25.0 * (double) i / rate); };

    auto resultFor = [&] (double hpfHz) {
        auto settings = settingsWith (-40.0, 4.0);
        settings.sidechainHpfHz = hpfHz;
        CompressorRun run (settings);
        run.feedBoth (samplesOf (0.5), kick);
        return run.left;
    };

    const auto off = resultFor (0.0);
    EXPECT_EQ (resultFor (20.0), off);
    EXPECT_EQ (resultFor (20.5), off);
    EXPECT_NE (resultFor (21.0), off);
}

TEST (StripCompressor, KeyHighPassAtOneHundredHertzLowersATwentyHertzKeyByAboutFourteenDb)
{
    // With an external key, ratio 2 and everything well above the knee, the
    // mean gain moves by half of any change of the key level in dB.
    auto meanGainFor = [] (double hpfHz, double keyAmplitude) {
        auto settings = settingsWith (-70.0, 2.0);
        settings.externalKey = 1;
        settings.sidechainHpfHz = hpfHz;
        CompressorRun run (settings);
        run.feed (samplesOf (3.0), constant (0.1), constant (0.1), sine (keyAmplitude, 20.0));
        return run.meanGainOfLast (samplesOf (1.0));
    };

    const double filtered = meanGainFor (100.0, 0.5);
    EXPECT_NEAR (filtered, meanGainFor (0.0, 0.5 * amplitudeOf (-14.0)), 0.25);
    EXPECT_NEAR (filtered - meanGainFor (0.0, 0.5), 7.0, 0.25);
}

TEST (StripCompressor, AnExternalKeyAlwaysRunsFeedForward)
{
    const auto signal = sine (0.6, 200.0);

    auto settings = settingsWith (-30.0, 6.0);
    settings.channel = 0; // feedback, but the key is external
    settings.externalKey = 1;
    CompressorRun keyed (settings);
    keyed.feed (samplesOf (0.5), signal, signal, signal);

    settings.channel = 1;
    settings.externalKey = 0;
    CompressorRun feedForward (settings);
    feedForward.feedBoth (samplesOf (0.5), signal);

    EXPECT_EQ (keyed.gainDb, feedForward.gainDb);
    EXPECT_EQ (keyed.left, feedForward.left);
}
} // namespace torvel
