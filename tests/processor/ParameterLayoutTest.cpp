/*
 * Checks the processor's parameter list and the snapshot that makeStripParams builds from it. The
 * live parameters are compared, by position, with a table of expected ids, names, kinds and
 * defaults. The other tests pin down single mappings: normalised to plain value and back, display
 * text, clamping, non-finite input and unit conversion. Values go in normalised through
 * setValueNotifyingHost, the way a host sends them, and come back from the tree's raw plain value
 * or from the snapshot.
 */
#include "JuceAssertionCatcher.h"
#include "ParameterIds.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvel
{
namespace
{
// One expected parameter. Rows are matched to the live parameters by index, so the order of the
// table is part of what is tested.
struct ParameterRow
{
    const char* id;
    const char* name;
    char kind; // 'f' float, 'b' bool, 'c' choice
    // In the parameter's own units: 12 for "drive", 0 or 1 for a switch, and the entry's index for
    // a choice, such as 1 for "tr_shape".
    float defaultPlain;
};

// Every parameter in layout order with its name, kind and default.
const ParameterRow table[] = {
    { "input", "Input", 'f', 0.0f },
    { "output", "Output", 'f', 0.0f },
    { "polarity", "Polarity", 'b', 0.0f },
    { "mono", "Mono", 'b', 0.0f },
    { "console", "Console", 'b', 0.0f },
    { "drive", "Drive", 'f', 12.0f },
    { "hpf", "HPF", 'f', 0.0f },
    { "lpf", "LPF", 'f', 0.0f },
    { "lf_gain", "LF Gain", 'f', 0.0f },
    { "lf_freq", "LF Freq", 'f', 100.0f },
    { "lf_bell", "LF Bell", 'b', 0.0f },
    { "lmf_gain", "LMF Gain", 'f', 0.0f },
    { "lmf_freq", "LMF Freq", 'f', 1000.0f },
    { "lmf_q", "LMF Q", 'f', 1.5f },
    { "lmf_div3", "LMF /3", 'b', 0.0f },
    { "hmf_gain", "HMF Gain", 'f', 0.0f },
    { "hmf_freq", "HMF Freq", 'f', 3000.0f },
    { "hmf_q", "HMF Q", 'f', 1.5f },
    { "hmf_mul3", "HMF x3", 'b', 0.0f },
    { "hf_gain", "HF Gain", 'f', 0.0f },
    { "hf_freq", "HF Freq", 'f', 8000.0f },
    { "hf_bell", "HF Bell", 'b', 0.0f },
    { "eq_on", "EQ On", 'b', 1.0f },
    { "dyn_before_eq", "Dynamics Before EQ", 'b', 0.0f },
    { "sc_int", "SC Int", 'b', 0.0f },
    { "gate_on", "Gate On", 'b', 0.0f },
    { "gate_thresh", "Gate Threshold", 'f', -40.0f },
    { "gate_range", "Gate Range", 'f', 40.0f },
    { "gate_release", "Gate Release", 'f', 100.0f },
    { "gate_hyst", "Gate Hysteresis", 'f', 3.0f },
    { "gate_fast", "Gate Fast", 'b', 0.0f },
    { "tr_attack", "Attack", 'f', 0.0f },
    { "tr_sustain", "Sustain", 'f', 0.0f },
    { "tr_shape", "Hit Shape", 'c', 1.0f },
    { "tr_det_hp", "Detect HP", 'f', 20.0f },
    { "tr_det_lp", "Detect LP", 'f', 20000.0f },
    { "comp_on", "Comp On", 'b', 0.0f },
    { "comp_channel", "Comp Channel", 'b', 0.0f },
    { "comp_ratio", "Comp Ratio", 'f', 4.0f },
    { "comp_thresh", "Comp Threshold", 'f', 0.0f },
    { "comp_release", "Comp Release", 'f', 100.0f },
    { "comp_auto", "Comp Auto Release", 'b', 0.0f },
    { "comp_slow", "Comp Slow Attack", 'b', 0.0f },
    { "comp_mix", "Comp Mix", 'f', 100.0f },
    { "comp_link", "Comp Link", 'f', 100.0f },
    { "comp_hpsc", "Comp SC HPF", 'f', 0.0f },
    { "comp_makeup", "Comp Auto Makeup", 'b', 0.0f },
    { "bypass", "Bypass", 'b', 0.0f },
    { "level_match", "Level Match", 'b', 0.0f },
    { "delta", "Delta", 'b', 0.0f },
    { "guard", "Safety", 'b', 1.0f },
};

// GoogleTest builds a new fixture for each test, so every test starts from a processor at its
// defaults and none sees values set by another.
class ParameterLayout : public ::testing::Test
{
protected:
    TorvelAudioProcessor processor;

    // Looks a parameter up by id and throws when there is none. The ASSERT macros only work in
    // functions returning void, while an exception still fails the running test and names the id.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error (std::string ("missing ") + id);
        return *p;
    }

    // Goes through the range only; the parameter's current value is neither read nor changed.
    float plainAt (const char* id, float normalised) { return parameter (id).convertFrom0to1 (normalised); }

    juce::String textAt (const char* id, float normalised)
    {
        auto& p = parameter (id);
        // 100 is the longest text allowed, far more than these values need, so nothing is cut off.
        return p.getText (normalised, 100);
    }
};
} // namespace

TEST_F (ParameterLayout, HoldsTheFiftyOneParametersInOrder)
{
    const auto& parameters = processor.getParameters();
    // Both size checks are fatal because the loop below uses the same index for the parameters,
    // the table and inOrder.
    ASSERT_EQ (parameters.size(), 51);
    ASSERT_EQ (std::size (table), ParameterIds::inOrder.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = table[i];
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        SCOPED_TRACE (row.id);

        EXPECT_EQ (withId->paramID, row.id);
        // data() is read up to its terminating zero, so an entry of inOrder has to end where its
        // text ends.
        EXPECT_EQ (juce::String (ParameterIds::inOrder[(size_t) i].data()), row.id);
        EXPECT_EQ (withId->getName (100), row.name);
        // JUCE's Audio Unit wrapper sorts by this hint first, so a differing hint would change the
        // order that such hosts see.
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isAutomatable());

        const bool isFloat = dynamic_cast<juce::AudioParameterFloat*> (withId) != nullptr;
        const bool isBool = dynamic_cast<juce::AudioParameterBool*> (withId) != nullptr;
        const bool isChoice = dynamic_cast<juce::AudioParameterChoice*> (withId) != nullptr;
        // Each cast is compared with the row's kind in both directions: a parameter of the wrong
        // class fails twice, once for the class it has and once for the class it lacks.
        EXPECT_EQ (isFloat, row.kind == 'f');
        EXPECT_EQ (isBool, row.kind == 'b');
        EXPECT_EQ (isChoice, row.kind == 'c');

        // getDefaultValue is normalised, so it is turned into plain units before the comparison;
        // the tolerance covers the rounding of that trip.
        EXPECT_NEAR (withId->convertFrom0to1 (withId->getDefaultValue()), row.defaultPlain, 1e-3f);
    }
}

// Plain defaults alone would not notice a changed range. On a log range the position is log(value
// / start) / log(end / start): for "lf_freq", 100 in 30 to 450 gives ln 3.333 / ln 15 = 0.44459,
// and for "comp_ratio", 4 in 1 to 100 gives 0.30103. "drive" is linear in dB, 12 / 36 = 0.33333.
TEST_F (ParameterLayout, NormalisedDefaultsOfTheLogRanges)
{
    EXPECT_NEAR (parameter ("drive").getDefaultValue(), 0.33333f, 1e-5f);
    EXPECT_NEAR (parameter ("comp_ratio").getDefaultValue(), 0.30103f, 1e-5f);
    EXPECT_NEAR (parameter ("lf_freq").getDefaultValue(), 0.44459f, 1e-5f);
    EXPECT_NEAR (parameter ("hf_freq").getDefaultValue(), 0.70718f, 1e-5f);
    EXPECT_EQ (parameter ("hpf").getDefaultValue(), 0.0f);
}

// The lowest 5 % of the control means off, with plain value 0, and the remaining 95 % covers the
// frequencies. So 0.04 is off, while 0.05 is already the first real frequency, 20 Hz.
TEST_F (ParameterLayout, OffableRangesSwitchOffBelowFivePercent)
{
    EXPECT_EQ (plainAt ("hpf", 0.04f), 0.0f);
    EXPECT_EQ (textAt ("hpf", 0.04f), "OFF");
    EXPECT_NEAR (plainAt ("hpf", 0.05f), 20.0f, 1e-3f);
    EXPECT_EQ (textAt ("hpf", 0.05f), "20 Hz");
    EXPECT_NEAR (plainAt ("hpf", 1.0f), 350.0f, 1e-2f);
    EXPECT_EQ (textAt ("hpf", 1.0f), "350 Hz");

    // The low-pass runs downwards as the control rises.
    EXPECT_NEAR (plainAt ("lpf", 0.05f), 12000.0f, 0.1f);
    EXPECT_EQ (textAt ("lpf", 0.05f), "12.0 kHz");
    EXPECT_NEAR (plainAt ("lpf", 1.0f), 3000.0f, 0.1f);
    EXPECT_EQ (textAt ("lpf", 1.0f), "3.00 kHz");
    // The inverse has to land on 0.05 and not on 0, since 0 belongs to the off position.
    EXPECT_NEAR (parameter ("lpf").convertTo0to1 (12000.0f), 0.05f, 1e-6f);
    EXPECT_NEAR (parameter ("lpf").convertTo0to1 (3000.0f), 1.0f, 1e-6f);
}

TEST_F (ParameterLayout, PlainValuesAreHeldToTheLegalRange)
{
    auto& hpf = parameter ("hpf");
    // Values under the 20 Hz minimum go to the nearer of off and 20: 9 becomes 0, while 10,
    // exactly half way, becomes 20. Values over the maximum are clamped, 400 to 350.
    const std::pair<float, float> cases[] = { { 9.0f, 0.0f }, { 10.0f, 20.0f }, { 15.0f, 20.0f }, { 20.0f, 20.0f }, { 400.0f, 350.0f } };
    for (auto [in, expected] : cases)
    {
        hpf.setValueNotifyingHost (hpf.convertTo0to1 (in));
        EXPECT_NEAR (processor.apvts.getRawParameterValue ("hpf")->load(), expected, 1e-2f) << "set to " << in;
    }

    EXPECT_NEAR (plainAt ("lf_freq", 0.0f), 30.0f, 1e-4f);
    EXPECT_NEAR (plainAt ("lf_freq", 1.0f), 450.0f, 1e-2f);
    // A range without an off position simply clamps: 20 lies under the 30 Hz start and maps to 0.
    EXPECT_EQ (parameter ("lf_freq").convertTo0to1 (20.0f), 0.0f);
}

TEST_F (ParameterLayout, NonFiniteValuesFromAHostNeverReachTheSnapshot)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // JUCE's parameter code asserts on the NaN a misbehaving host sends,
    // before ours sees it.
    const JuceAssertionCatcher misbehavingHost;

    // Every float range maps NaN to its start.
    const std::pair<const char*, float> floats[] = { { "input", -24.0f }, { "lf_freq", 30.0f }, { "hpf", 0.0f }, { "comp_ratio", 1.0f } };
    for (auto [id, start] : floats)
    {
        parameter (id).setValueNotifyingHost (nan);
        EXPECT_EQ (processor.apvts.getRawParameterValue (id)->load(), start) << id;
    }

    // The framework's bool and choice parameters store what they are given;
    // the snapshot falls back to the defaults.
    parameter ("tr_shape").setValueNotifyingHost (nan);
    parameter ("gate_on").setValueNotifyingHost (nan);

    // Typed text that reads as a non-finite number.
    auto& drive = parameter ("drive");
    // getValueForText returns a normalised value, so typed text takes the same way in as a host's
    // value.
    drive.setValueNotifyingHost (drive.getValueForText ("inf"));
    drive.setValueNotifyingHost (drive.getValueForText ("nan"));

    const auto p = processor.makeStripParams();
    for (double v : { p.inputDb, p.driveDb, p.lfFreqHz, p.hpfHz, p.compRatio })
        EXPECT_TRUE (std::isfinite (v));
    // Converting NaN to an integer is undefined in C++, so the index has to be made valid before
    // the cast; 0 to 2 are the indices of the shape choice.
    EXPECT_GE (p.transientShape, 0);
    EXPECT_LE (p.transientShape, 2);
    // NaN was sent to "gate_on", whose default is off.
    EXPECT_EQ (p.gateOn, 0);
}

TEST_F (ParameterLayout, SnapshotConvertsUnitsAndSwitches)
{
    // Takes a plain value and sends its normalised form, so each setting below passes through the
    // parameter's range twice, once each way.
    auto set = [this] (const char* id, float plain) {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    };
    set ("tr_attack", 50.0f);
    set ("comp_mix", 25.0f);
    set ("comp_link", 0.0f);
    set ("tr_shape", 2.0f);
    set ("guard", 0.0f);
    set ("gate_on", 1.0f);
    set ("hf_freq", 12000.0f);

    const auto p = processor.makeStripParams();
    // Percentages become fractions in the snapshot, 50 to 0.5.
    EXPECT_DOUBLE_EQ (p.transientAttack, 0.5);
    EXPECT_DOUBLE_EQ (p.compMix, 0.25);
    EXPECT_EQ (p.compLink, 0.0);
    EXPECT_EQ (p.transientShape, 2);
    EXPECT_EQ (p.safety, 0);
    EXPECT_EQ (p.gateOn, 1);
    // 12000 has gone through a normalised float on a log scale and back, which costs a little
    // precision; hence half a hertz of tolerance.
    EXPECT_NEAR (p.hfFreqHz, 12000.0, 0.5);
    // Parameter defaults, not the record's own, drive the snapshot.
    EXPECT_EQ (p.gateThresholdDb, -40.0);
    EXPECT_EQ (p.gateHysteresisDb, 3.0);
    EXPECT_EQ (p.eqOn, 1);
}
} // namespace torvel
