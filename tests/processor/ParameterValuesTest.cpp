/*
 * Checks that every reader of a parameter agrees on its value, even when a host sends NaN or an
 * infinity. First finiteOr is tested alone, then normalisedValueOf and plainValueOf on a single
 * switch, and last the same helpers against the snapshot of a whole processor.
 */
#include "JuceAssertionCatcher.h"
#include "ParameterValues.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace torvel
{
namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Zero is among the cases because it is a finite value to keep, not a sign that the value is
// missing.
TEST (ParameterValues, FiniteOrKeepsFiniteValuesOnly)
{
    EXPECT_EQ (finiteOr (-3.5f, 7.0f), -3.5f);
    EXPECT_EQ (finiteOr (0.0f, 7.0f), 0.0f);
    EXPECT_EQ (finiteOr (nan, 7.0f), 7.0f);
    EXPECT_EQ (finiteOr (inf, 7.0f), 7.0f);
    EXPECT_EQ (finiteOr (-inf, 7.0f), 7.0f);
}

// A switch keeps whatever it is sent; only NaN has no side to be on.
TEST (ParameterValues, SwitchReadsNaNAsItsDefaultAndAnInfinityAsItsEnd)
{
    const struct
    {
        float sent;
        bool defaultOn;
        // The two differ for 0.25: the normalised value stays as sent, while the plain value is a
        // switch's 0 or 1, here 0.
        float normalised, plain;
    } cases[] {
        { nan, true, 1.0f, 1.0f },   { nan, false, 0.0f, 0.0f },   { inf, false, 1.0f, 1.0f },
        { -inf, true, 0.0f, 0.0f },  { 0.25f, true, 0.25f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Built without a processor, so that each case can choose its own default.
        juce::AudioParameterBool on ({ "on", 1 }, "On", c.defaultOn);
        on.setValueNotifyingHost (c.sent);
        SCOPED_TRACE (juce::String (c.sent) + (c.defaultOn ? ", on by default" : ", off by default"));
        EXPECT_EQ (normalisedValueOf (on), c.normalised);
        EXPECT_EQ (plainValueOf (on), c.plain);
    }
}

// Whatever a host sends, what the views read of a parameter is what the
// engine's snapshot holds.
TEST (ParameterValues, ViewsReadWhatTheEngineUses)
{
    const struct
    {
        const char* id;
        float sent;
        float plain;
        // Picks the snapshot field that belongs to the parameter, widened to double so that
        // switches, the choice and the float parameters share one comparison.
        std::function<double (const StripParams&)> engine;
    } cases[] {
        { "eq_on", nan, 1.0f, [] (auto& p) { return (double) p.eqOn; } },
        { "eq_on", -inf, 0.0f, [] (auto& p) { return (double) p.eqOn; } },
        { "comp_on", nan, 0.0f, [] (auto& p) { return (double) p.compOn; } },
        { "comp_on", inf, 1.0f, [] (auto& p) { return (double) p.compOn; } },
        // The float ranges put NaN at their start.
        { "drive", nan, 0.0f, [] (auto& p) { return p.driveDb; } },
        { "drive", inf, 36.0f, [] (auto& p) { return p.driveDb; } },
        { "lf_freq", -inf, 30.0f, [] (auto& p) { return p.lfFreqHz; } },
        { "tr_shape", inf, 2.0f, [] (auto& p) { return (double) p.transientShape; } },
        { "tr_shape", -inf, 0.0f, [] (auto& p) { return (double) p.transientShape; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " sent " + juce::String (c.sent));
        // A new processor for each case, so the value sent is the only change from the defaults.
        TorvelAudioProcessor processor;
        auto& parameter = *processor.apvts.getParameter (c.id);
        {
            // The framework's parameter code asserts on NaN before ours runs.
            const JuceAssertionCatcher misbehavingHost;
            // The catcher's scope ends right after this call, so the reads below run without it.
            parameter.setValueNotifyingHost (c.sent);
        }

        EXPECT_NEAR (plainValueOf (parameter), c.plain, 1.0e-4f);
        EXPECT_NEAR (c.engine (processor.makeStripParams()), c.plain, 1.0e-4);
        EXPECT_TRUE (std::isfinite (normalisedValueOf (parameter)));
    }
}
} // namespace
} // namespace torvel
