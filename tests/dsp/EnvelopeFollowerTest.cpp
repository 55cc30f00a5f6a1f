/*
 * Drives one envelope follower with a unit step up and then down to zero, and measures its timing
 * in samples at 48 kHz. The same follower runs through the whole test, so the rise, the settling,
 * the hold and the fall must come in this order. Each parameter set starts with a fresh follower.
 */
#include "EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>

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

// Samples until the envelope has covered 1 - 1/e of a unit step.
int samplesToCover (EnvelopeFollower& follower, double input, double from)
{
    // Rising from 0 to 1 the mark is 1 - 1/e, about 0.632; falling from 1 to 0 it is 1/e, about
    // 0.368.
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
    EnvelopeFollower follower;
    follower.setTimes (attackMs, releaseMs, holdMs, rate);

    EXPECT_NEAR (samplesToCover (follower, 1.0, 0.0), attackMs * 0.001 * rate, 1.0);
    // One second is at least 100 attack time constants in the listed cases, so the fall starts
    // from a settled level.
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
} // namespace torvel
