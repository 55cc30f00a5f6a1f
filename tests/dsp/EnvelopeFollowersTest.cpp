#include "EnvelopeFollowers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace torvel
{
namespace
{
constexpr double rate = 48000.0;

struct FollowerCase
{
    double attackMs, releaseMs, holdMs;
};

void PrintTo (const FollowerCase& c, std::ostream* os)
{
    *os << c.attackMs << "/" << c.releaseMs << "/" << c.holdMs << " ms";
}

class EnvelopeFollowerTiming : public ::testing::TestWithParam<FollowerCase>
{
};

// The case under test in lane 2; the other lanes get times of their own,
// so a lane reading a neighbour's coefficients or count shows.
struct OneLane
{
    static constexpr int lane = 2;
    EnvelopeFollowers followers;

    explicit OneLane (const FollowerCase& c)
    {
        for (int i = 0; i < EnvelopeFollowers::count; ++i)
            followers.setTimes (i, 1.0 + i, 100.0 + i, 3.0 * i, rate);
        followers.setTimes (lane, c.attackMs, c.releaseMs, c.holdMs, rate);
    }

    void process (double input) { followers.process (input); }
    double getEnvelope() const { return followers.getEnvelope (lane); }
};

// Samples until the envelope has covered 1 - 1/e of a unit step.
int samplesToCover (OneLane& follower, double input, double from)
{
    const double mark = input + (from - input) / std::exp (1.0);
    int n = 0;
    do
    {
        follower.process (input);
        ++n;
    } while (input > from ? follower.getEnvelope() < mark : follower.getEnvelope() > mark);
    return n;
}
} // namespace

TEST_P (EnvelopeFollowerTiming, RisesWithTheAttackHoldsThenFallsWithTheRelease)
{
    const auto [attackMs, releaseMs, holdMs] = GetParam();
    OneLane follower (GetParam());

    EXPECT_NEAR (samplesToCover (follower, 1.0, 0.0), attackMs * 0.001 * rate, 1.0);
    for (int i = 0; i < (int) rate; ++i)
        follower.process (1.0);

    // Every rise re-arms the hold; a level below the envelope then leaves it
    // untouched for the hold time.
    const double held = follower.getEnvelope();
    const int holdSamples = (int) std::lround (holdMs * 0.001 * rate);
    for (int i = 0; i < holdSamples; ++i)
    {
        follower.process (0.0);
        ASSERT_EQ (follower.getEnvelope(), held) << i;
    }

    EXPECT_NEAR (samplesToCover (follower, 0.0, held), releaseMs * 0.001 * rate, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Times,
                          EnvelopeFollowerTiming,
                          ::testing::Values (FollowerCase { 0.7, 40.0, 10.0 },
                                             FollowerCase { 10.0, 40.0, 10.0 },
                                             FollowerCase { 0.05, 250.0, 15.0 }));

// The AVX2 form keeps, in every lane, exactly what the lane-by-lane form
// gives: rises, holds counted down to the sample, equal levels (no rise),
// silence and a NaN (which compares false and so holds or falls).
TEST (EnvelopeFollowers, AllLanesInOneRegisterMatchLaneByLane)
{
    if (cpuDispatch::detected() != cpuDispatch::Target::avx2Fma)
        GTEST_SKIP() << "no AVX2 on this processor";

    EnvelopeFollowers laneByLane, inOneRegister;
    const FollowerCase times[] = { { 0.02, 40.0, 10.0 }, { 10.0, 40.0, 10.0 }, { 0.05, 250.0, 15.0 }, { 0.05, 20.0, 0.1 } };
    for (int i = 0; i < EnvelopeFollowers::count; ++i)
    {
        laneByLane.setTimes (i, times[i].attackMs, times[i].releaseMs, times[i].holdMs, rate);
        inOneRegister.setTimes (i, times[i].attackMs, times[i].releaseMs, times[i].holdMs, rate);
    }

    std::mt19937 random (7);
    std::uniform_real_distribution<double> level (0.0, 1.0);
    double previous = 0.0;
    for (int n = 0; n < 48000; ++n)
    {
        double input = n % 3000 < 400 ? level (random) : 0.001 * level (random);
        if (n % 977 == 0)
            input = previous; // an equal level is no rise
        if (n > 40000)
            input = 0.0;
        if (n == 47000)
            input = std::numeric_limits<double>::quiet_NaN();
        previous = input;

        laneByLane.process (input);
        inOneRegister.processAvx2 (input);
        for (int i = 0; i < EnvelopeFollowers::count; ++i)
            ASSERT_EQ (std::bit_cast<uint64_t> (inOneRegister.getEnvelope (i)), std::bit_cast<uint64_t> (laneByLane.getEnvelope (i)))
                << "lane " << i << " at sample " << n;
    }
}
} // namespace torvel
