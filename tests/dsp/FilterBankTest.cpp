#include "EngineTestHelpers.h"
#include "FilterBank.h"
#include "MatchedFilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace torvel
{
using namespace torvel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int crossfadeSamples = 480; // 10 ms at 48 kHz
constexpr int glideStepsPerTimeConstant = 60; // 20 ms in 16-sample steps

EqSettings busySettings()
{
    EqSettings s;
    s.hpfHz = 80.0;
    s.lpfHz = 12000.0;
    s.lfGainDb = 4.0;
    s.lmfGainDb = -3.0;
    s.hmfGainDb = 5.0;
    s.hfGainDb = 6.0;
    return s;
}

double dbOf (double gain)
{
    return 20.0 * std::log10 (gain);
}

// A bank prepared at 48 kHz, and the few ways the tests drive it.
class FilterBankTest : public ::testing::Test
{
protected:
    std::unique_ptr<FilterBank> bank = makeBank();

    static std::unique_ptr<FilterBank> makeBank (double sampleRate = rate)
    {
        auto b = std::make_unique<FilterBank>();
        b->prepare (sampleRate);
        return b;
    }

    // Takes the settings at once, as the engine does after a reset.
    static void jumpTo (FilterBank& b, const EqSettings& s)
    {
        b.setParameters (s);
        b.restart();
    }

    static void run (FilterBank& b, Stereo& s, size_t from, size_t to)
    {
        b.process (s.left.data() + from, s.right.data() + from, (int) (to - from));
    }

    double stageFrequencyHz (int position) const { return std::exp (bank->getStage (position).logFreq); }
};
} // namespace

TEST_F (FilterBankTest, FlatSettingsPassTheSignalBitForBit)
{
    auto unprepared = std::make_unique<FilterBank>();
    auto eqOff = makeBank (44100.0);
    auto s = busySettings();
    s.eqOn = 0;
    jumpTo (*eqOff, s);

    const Stereo input = makeNoise (4000, 0.8, 3);

    for (FilterBank* b : { bank.get(), unprepared.get(), eqOff.get() })
    {
        Stereo x = input;
        for (size_t start = 0; start < x.size(); start += 37)
            run (*b, x, start, std::min (x.size(), start + 37));

        EXPECT_EQ (b->getActiveStageCount(), 0);
        EXPECT_EQ (x.left, input.left);
        EXPECT_EQ (x.right, input.right);
    }
}

TEST_F (FilterBankTest, GainStepIsHeardAtTheNextGlideStepAndSettlesWithTwentyMilliseconds)
{
    // A low shelf raises DC by its full gain, so a constant input reads the
    // gain the stage has reached. Placed at 4 kHz the shelf itself follows
    // within a few samples.
    EqSettings s;
    s.lfFreqHz = 4000.0;
    Stereo x = makeConstant (24000, 1.0);

    run (*bank, x, 0, 5);
    s.lfGainDb = 6.0;
    bank->setParameters (s);
    run (*bank, x, 5, 16 + 16 * glideStepsPerTimeConstant);

    for (size_t i = 0; i < 16; ++i)
        ASSERT_EQ (x.left[i], 1.0) << "sample " << i;
    EXPECT_GT (x.left[16], 1.0);

    // One time constant after the first step, 1 - 1/e of the way.
    const double expectedDb = 6.0 * (1.0 - std::exp (-1.0));
    EXPECT_NEAR (bank->getStage (EqBandPosition::low).gainDb, expectedDb, 0.01);
    EXPECT_NEAR (dbOf (x.left[16 + 16 * glideStepsPerTimeConstant - 1]), expectedDb, 0.05);

    // Back to 0 dB: the gain glides out and the stage drops out of
    // processing, after which the signal passes untouched again.
    s.lfGainDb = 0.0;
    bank->setParameters (s);
    run (*bank, x, 16 + 16 * glideStepsPerTimeConstant, x.size());

    EXPECT_EQ (bank->getStage (EqBandPosition::low).gainDb, 0.0);
    EXPECT_EQ (bank->getActiveStageCount(), 0);
    EXPECT_EQ (x.left.back(), 1.0);
    EXPECT_EQ (x.right.back(), 1.0);
}

TEST_F (FilterBankTest, FrequencyGlidesEvenlyInOctaves)
{
    EqSettings s;
    s.hmfFreqHz = 1000.0;
    s.hmfGainDb = 6.0;
    jumpTo (*bank, s);

    s.hmfFreqHz = 4000.0;
    bank->setParameters (s);
    EXPECT_DOUBLE_EQ (stageFrequencyHz (EqBandPosition::highMid), 1000.0);

    Stereo x = makeNoise (2400, 0.5, 5);
    const double qBefore = bank->getStage (EqBandPosition::highMid).logQ;

    // Halfway in log frequency (2 kHz) after 20 ms x ln 2 = 13.9 ms; a glide
    // in Hz would pass 2.5 kHz there.
    run (*bank, x, 0, 672); // 42 glide steps, 14 ms
    EXPECT_NEAR (stageFrequencyHz (EqBandPosition::highMid), 2000.0, 50.0);
    EXPECT_EQ (bank->getStage (EqBandPosition::highMid).logQ, qBefore);

    run (*bank, x, 672, x.size());
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_TRUE (std::isfinite (x.left[i]) && std::abs (x.left[i]) < 2.0) << "sample " << i;
}

TEST_F (FilterBankTest, HighPassSwitchedOnStartsAtItsFrequencyAndFadesInFromTheDrySignal)
{
    // The filter has been on at 300 Hz and off again, so its stage still
    // holds old coefficients: switching on must fade from the dry signal,
    // not from them, and must not glide in from 300 Hz either.
    const Stereo input = makeNoise (3000, 0.5, 9);
    constexpr size_t switchOffAt = 600; // after the fade-in
    constexpr size_t switchAt = 1203; // off the 16-sample grid on purpose
    Stereo x = input;

    EqSettings s;
    s.hpfHz = 300.0;
    bank->setParameters (s);
    run (*bank, x, 0, switchOffAt);
    s.hpfHz = 0.0;
    bank->setParameters (s);
    run (*bank, x, switchOffAt, switchAt);

    s.hpfHz = 80.0;
    bank->setParameters (s);
    EXPECT_DOUBLE_EQ (stageFrequencyHz (EqBandPosition::highPass), 80.0);
    run (*bank, x, switchAt, x.size());

    // What the bank should do: an 80 Hz third-order high-pass from a clean
    // state, weighted against the dry signal by a linear 10 ms fade.
    BiquadCascade filter;
    filter.setDesign (designBandFilter ({ true, FilterType::highPass, std::exp (std::log (80.0)), 0.0, 1.0, 18 }, rate));
    filter.active = true;

    for (size_t i = switchOffAt + crossfadeSamples + 16; i < x.size(); ++i)
    {
        if (i < switchAt)
        {
            ASSERT_EQ (x.left[i], input.left[i]) << "sample " << i;
            continue;
        }

        const double dryWeight = std::max (0.0, 1.0 - (double) (i - switchAt) / crossfadeSamples);
        const double wetLeft = filter.processSample (input.left[i], 0);
        const double wetRight = filter.processSample (input.right[i], 1);
        ASSERT_NEAR (x.left[i], wetLeft + (input.left[i] - wetLeft) * dryWeight, 1e-12) << "sample " << i;
        ASSERT_NEAR (x.right[i], wetRight + (input.right[i] - wetRight) * dryWeight, 1e-12) << "sample " << i;
    }
}

TEST_F (FilterBankTest, EqSwitchOffGlidesGainsOutWhereTheyStandAndFadesTheFiltersOut)
{
    auto s = busySettings();
    jumpTo (*bank, s);
    const double lowFreqBefore = bank->getStage (EqBandPosition::low).logFreq;

    s.eqOn = 0;
    s.lfFreqHz = 300.0; // moved while switched off: must not sweep the fading band
    bank->setParameters (s);

    for (const int position : { EqBandPosition::highPass, EqBandPosition::lowPass })
    {
        EXPECT_EQ (bank->getStage (position).fade, 1.0);
        EXPECT_FALSE (bank->getStage (position).live.active);
    }
    EXPECT_EQ (bank->getStage (EqBandPosition::low).targetGainDb, 0.0);

    Stereo x = makeNoise (24000, 0.5, 4);
    run (*bank, x, 0, crossfadeSamples + 16);
    EXPECT_FALSE (bank->getStage (EqBandPosition::highPass).isRunning());
    EXPECT_FALSE (bank->getStage (EqBandPosition::lowPass).isRunning());
    EXPECT_EQ (bank->getStage (EqBandPosition::low).logFreq, lowFreqBefore);

    // The engine hands over its settings every block; the bands keep gliding out.
    for (size_t start = crossfadeSamples + 16; start < x.size(); start += 512)
    {
        bank->setParameters (s);
        run (*bank, x, start, std::min (x.size(), start + 512));
    }

    const Stereo input = makeNoise (24000, 0.5, 4);
    EXPECT_EQ (bank->getActiveStageCount(), 0);
    EXPECT_EQ (x.left.back(), input.left.back());
    EXPECT_EQ (x.right.back(), input.right.back());
}

TEST_F (FilterBankTest, AChangeOfStructureCrossfadesAndASecondOneWaitsForIt)
{
    EqSettings shelf;
    shelf.lfGainDb = 6.0;
    auto bell = shelf;
    bell.lfBell = 1;
    jumpTo (*bank, shelf);

    Stereo x = makeNoise (2000, 0.5, 6);
    const auto& low = bank->getStage (EqBandPosition::low);
    run (*bank, x, 0, 200);
    ASSERT_TRUE (low.live.active);

    bank->setParameters (bell);
    EXPECT_EQ (low.key.type, FilterType::bell);
    EXPECT_EQ (low.fade, 1.0);
    EXPECT_EQ (low.gainDb, 6.0);
    run (*bank, x, 200, 300);

    // Back to the shelf within the first crossfade: nothing happens yet...
    bank->setParameters (shelf);
    EXPECT_EQ (low.key.type, FilterType::bell);
    run (*bank, x, 300, 200 + crossfadeSamples + 1);
    EXPECT_EQ (low.fade, 0.0);

    // ...the next call after it has finished takes the change up.
    bank->setParameters (shelf);
    EXPECT_EQ (low.key.type, FilterType::lowShelf);
    EXPECT_EQ (low.fade, 1.0);
    run (*bank, x, 200 + crossfadeSamples + 1, x.size());

    // The change itself is smooth: no sample jumps far beyond what the
    // filters do to the noise anyway.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_LT (std::abs (x.left[i]), 2.0) << "sample " << i;
}

TEST_F (FilterBankTest, OppositeMidBandsAtTheSameSettingsCancel)
{
    EqSettings s;
    s.lmfFreqHz = 1000.0;
    s.hmfFreqHz = 1000.0;
    s.lmfQ = s.hmfQ = 2.2;
    s.lmfGainDb = 6.0;
    s.hmfGainDb = -6.0;
    jumpTo (*bank, s);

    const Stereo input = makeNoise (8192, 0.9, 12);
    Stereo x = input;
    run (*bank, x, 0, x.size());

    EXPECT_EQ (bank->getActiveStageCount(), 2);
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_NEAR (x.left[i], input.left[i], 1e-12) << "sample " << i;
        ASSERT_NEAR (x.right[i], input.right[i], 1e-12) << "sample " << i;
    }
}

TEST_F (FilterBankTest, BlockSizeDoesNotChangeTheResult)
{
    // Glides, a crossfade and pass filters switching, with changes landing
    // off the 16-sample grid.
    std::vector<std::pair<size_t, EqSettings>> changes;
    auto s = busySettings();
    changes.emplace_back (0, s);
    s.lfGainDb = -9.0;
    s.hmfFreqHz = 6000.0;
    changes.emplace_back (203, s);
    s.lfBell = 1;
    s.hpfHz = 0.0;
    changes.emplace_back (517, s);
    s.eqOn = 0;
    changes.emplace_back (1291, s);

    const Stereo input = makeNoise (6000, 0.5, 21);

    const auto render = [&] (const std::vector<size_t>& blockSizes)
    {
        auto b = makeBank();
        Stereo x = input;
        size_t next = 0, sizeIndex = 0;

        for (size_t pos = 0; pos < x.size();)
        {
            if (next < changes.size() && changes[next].first == pos)
                b->setParameters (changes[next++].second);

            size_t end = std::min (x.size(), pos + blockSizes[sizeIndex++ % blockSizes.size()]);
            if (next < changes.size())
                end = std::min (end, changes[next].first);
            run (*b, x, pos, end);
            pos = end;
        }
        return x;
    };

    const auto whole = render ({ 100000 });
    const auto pieces = render ({ 1, 7, 16, 13, 100, 3, 64 });
    EXPECT_EQ (whole.left, pieces.left);
    EXPECT_EQ (whole.right, pieces.right);
}

TEST_F (FilterBankTest, NonFiniteOutputClearsEveryStateAndTheBankRecovers)
{
    auto s = busySettings();

    for (const double broken : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
    {
        auto b = makeBank();
        jumpTo (*b, s);
        const Stereo input = makeNoise (800, 0.5, 8);
        Stereo x = input;
        x.left[20] = broken;
        run (*b, x, 0, x.size());

        // The piece holding the bad sample is zeroed from there on in the
        // left channel; from the next 16-sample piece both channels are
        // filtered from a clean state with the same coefficients.
        auto fresh = makeBank();
        jumpTo (*fresh, s);
        Stereo clean = input;
        run (*fresh, clean, 32, clean.size());

        for (size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (x.left[i]) && std::isfinite (x.right[i])) << "sample " << i;
            if (i >= 20 && i < 32)
            {
                ASSERT_EQ (x.left[i], 0.0) << "sample " << i;
            }
            if (i >= 32)
            {
                ASSERT_EQ (x.left[i], clean.left[i]) << "sample " << i << " after " << broken;
                ASSERT_EQ (x.right[i], clean.right[i]) << "sample " << i << " after " << broken;
            }
        }
    }
}

TEST_F (FilterBankTest, ZeroFrequencyActsAsOneHertzEvenWhileGliding)
{
    const auto render = [] (double targetHz)
    {
        auto b = makeBank();
        EqSettings s;
        s.lfBell = 1;
        s.lfGainDb = 12.0;
        jumpTo (*b, s);
        s.lfFreqHz = targetHz;
        b->setParameters (s);

        Stereo x = makeNoise (4000, 0.5, 2);
        run (*b, x, 0, x.size());
        return x;
    };

    const auto zero = render (0.0);
    const auto oneHertz = render (1.0);
    EXPECT_EQ (zero.left, oneHertz.left);
    for (const double v : zero.left)
    {
        ASSERT_TRUE (std::isfinite (v));
    }
}

// The bank runs the sections of all its steady stages sample by sample, both
// channels together; that must be exactly the stages' cascades run one after
// another.
TEST_F (FilterBankTest, SteadyStagesGiveExactlyTheirCascadesInStageOrder)
{
    jumpTo (*bank, busySettings());
    Stereo warmUp = makeNoise (2 * crossfadeSamples, 0.5, 8);
    run (*bank, warmUp, 0, warmUp.size());

    std::vector<BiquadCascade> cascades;
    for (int i = 0; i < FilterBank::numStages; ++i)
    {
        ASSERT_FALSE (bank->getStage (i).isCrossfading());
        if (bank->getStage (i).live.active)
            cascades.push_back (bank->getStage (i).live);
    }
    ASSERT_EQ (cascades.size(), 7u);

    const Stereo in = makeNoise (1000, 0.5, 9);
    Stereo out = in;
    run (*bank, out, 0, 333);
    run (*bank, out, 333, out.size());

    for (size_t i = 0; i < in.size(); ++i)
    {
        double l = in.left[i], r = in.right[i];
        for (auto& cascade : cascades)
        {
            l = cascade.processSample (l, 0);
            r = cascade.processSample (r, 1);
        }
        ASSERT_EQ (out.left[i], l) << "sample " << i;
        ASSERT_EQ (out.right[i], r) << "sample " << i;
    }
}
} // namespace torvel

namespace torvel
{
// Where the processor has AVX2, the sections run in its encoding: the same
// operations, so the output must equal the baseline's bit for bit, through
// glides, a change of structure that crossfades and a blown-up filter.
TEST_F (FilterBankTest, BothInstructionSetsGiveTheSameOutputBitForBit)
{
    if (cpuDispatch::detected() != cpuDispatch::Target::avx2Fma)
        GTEST_SKIP() << "this processor has no AVX2 and FMA";

    cpuDispatch::limitTo (cpuDispatch::Target::baseline);
    auto baseline = makeBank();
    cpuDispatch::limitTo (cpuDispatch::Target::avx2Fma);
    auto avx2 = makeBank();

    Stereo a = makeNoise (24000, 0.8, 9);
    a.left[15000] = std::numeric_limits<double>::infinity();
    Stereo b = a;

    for (size_t block = 0; block * 500 < a.left.size(); ++block)
    {
        auto s = busySettings();
        s.lmfGainDb = -3.0 + 0.2 * (double) block;
        s.lfBell = block >= 20 ? 1 : 0;
        s.hpfHz = block >= 30 ? 40.0 : 80.0;
        for (FilterBank* bank : { baseline.get(), avx2.get() })
            bank->setParameters (s);

        const size_t to = std::min (a.left.size(), block * 500 + 500);
        run (*baseline, a, block * 500, to);
        run (*avx2, b, block * 500, to);
    }

    for (size_t i = 0; i < a.left.size(); ++i)
    {
        ASSERT_EQ (a.left[i], b.left[i]) << i;
        ASSERT_EQ (a.right[i], b.right[i]) << i;
    }
}
} // namespace torvel
