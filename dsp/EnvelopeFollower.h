#pragma once

#include <cstdint>

namespace torvel
{
// Peak-style envelope with separate attack and release and a hold: after a
// rise the envelope stays put for the hold time before it starts to fall.
class EnvelopeFollower
{
public:
    // The attack is kept at 0.01 ms or more and the release at 0.1 ms or more.
    void setTimes (double attackMs, double releaseMs, double holdMs, double sampleRate) noexcept;

    void reset() noexcept;

    // Inline: the transient shaper runs four of these on every sample.
    void process (double input) noexcept
    {
        if (input > env)
        {
            holdCounter = holdLength;
            env = input + (env - input) * attackCoef;
        }
        else if (holdCounter > 0)
        {
            --holdCounter;
        }
        else
        {
            env = input + (env - input) * releaseCoef;
        }
    }

    double getEnvelope() const noexcept { return env; }

private:
    double attackCoef = 0.0;
    double releaseCoef = 0.0;
    double env = 0.0;
    int32_t holdLength = 0;
    int32_t holdCounter = 0;
};
} // namespace torvel
