// Each host parameter must reach its own field of the engine's snapshot and
// no other: a knob wired to the wrong field (or two parameters swapped) sounds
// wrong while every other test stays green. Moves each parameter alone and
// compares the snapshot field by field.

#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

namespace torvel
{
namespace
{
// How a parameter's plain value turns into the number held by its snapshot field.
enum class Conversion
{
    plain,      // the plain value as it stands
    onOff,      // 1 above 0.5, else 0
    percent,    // a percentage as a fraction
    shapeIndex  // the choice's index
};

using Field = std::variant<double StripParams::*, uint8_t StripParams::*, int32_t StripParams::*>;

// One row of the wiring table: a parameter, the field it drives and the conversion between them.
struct Wiring
{
    const char* id;
    // Used in failure messages only; the comparisons go through the member pointer.
    const char* fieldName;
    // A pointer to the member, not to a value, so the same row can be applied to any snapshot. The
    // variant covers the three field types in use: double for quantities, uint8_t for switches and
    // int32_t for the shape.
    Field field;
    Conversion conversion;
};

// Fills two members of a row from one name, so the text and the pointer cannot drift apart:
// TORVEL_FIELD (mono) becomes "mono", &StripParams::mono.
#define TORVEL_FIELD(name) #name, &StripParams::name

// Which field each parameter drives, and how.
const Wiring wirings[] = {
    { "input",         TORVEL_FIELD (inputDb),             Conversion::plain },
    { "output",        TORVEL_FIELD (outputDb),            Conversion::plain },
    { "polarity",      TORVEL_FIELD (polarity),            Conversion::onOff },
    { "mono",          TORVEL_FIELD (mono),                Conversion::onOff },
    { "console",       TORVEL_FIELD (console),             Conversion::onOff },
    { "drive",         TORVEL_FIELD (driveDb),             Conversion::plain },
    { "eq_on",         TORVEL_FIELD (eqOn),                Conversion::onOff },
    { "hpf",           TORVEL_FIELD (hpfHz),               Conversion::plain },
    { "lpf",           TORVEL_FIELD (lpfHz),               Conversion::plain },
    { "lf_gain",       TORVEL_FIELD (lfGainDb),            Conversion::plain },
    { "lf_freq",       TORVEL_FIELD (lfFreqHz),            Conversion::plain },
    { "lf_bell",       TORVEL_FIELD (lfBell),              Conversion::onOff },
    { "lmf_gain",      TORVEL_FIELD (lmfGainDb),           Conversion::plain },
    { "lmf_freq",      TORVEL_FIELD (lmfFreqHz),           Conversion::plain },
    { "lmf_q",         TORVEL_FIELD (lmfQ),                Conversion::plain },
    { "lmf_div3",      TORVEL_FIELD (lmfDiv3),             Conversion::onOff },
    { "hmf_gain",      TORVEL_FIELD (hmfGainDb),           Conversion::plain },
    { "hmf_freq",      TORVEL_FIELD (hmfFreqHz),           Conversion::plain },
    { "hmf_q",         TORVEL_FIELD (hmfQ),                Conversion::plain },
    { "hmf_mul3",      TORVEL_FIELD (hmfMul3),             Conversion::onOff },
    { "hf_gain",       TORVEL_FIELD (hfGainDb),            Conversion::plain },
    { "hf_freq",       TORVEL_FIELD (hfFreqHz),            Conversion::plain },
    { "hf_bell",       TORVEL_FIELD (hfBell),              Conversion::onOff },
    { "gate_on",       TORVEL_FIELD (gateOn),              Conversion::onOff },
    { "gate_thresh",   TORVEL_FIELD (gateThresholdDb),     Conversion::plain },
    { "gate_range",    TORVEL_FIELD (gateRangeDb),         Conversion::plain },
    { "gate_release",  TORVEL_FIELD (gateReleaseMs),       Conversion::plain },
    { "gate_hyst",     TORVEL_FIELD (gateHysteresisDb),    Conversion::plain },
    { "gate_fast",     TORVEL_FIELD (gateFast),            Conversion::onOff },
    { "tr_attack",     TORVEL_FIELD (transientAttack),     Conversion::percent },
    { "tr_sustain",    TORVEL_FIELD (transientSustain),    Conversion::percent },
    { "tr_shape",      TORVEL_FIELD (transientShape),      Conversion::shapeIndex },
    { "tr_det_hp",     TORVEL_FIELD (transientDetectHpHz), Conversion::plain },
    { "tr_det_lp",     TORVEL_FIELD (transientDetectLpHz), Conversion::plain },
    { "comp_on",       TORVEL_FIELD (compOn),              Conversion::onOff },
    { "comp_channel",  TORVEL_FIELD (compChannel),         Conversion::onOff },
    { "comp_auto",     TORVEL_FIELD (compAutoRelease),     Conversion::onOff },
    { "comp_slow",     TORVEL_FIELD (compSlowAttack),      Conversion::onOff },
    { "comp_makeup",   TORVEL_FIELD (compAutoMakeup),      Conversion::onOff },
    { "sc_int",        TORVEL_FIELD (scInternal),          Conversion::onOff },
    { "comp_ratio",    TORVEL_FIELD (compRatio),           Conversion::plain },
    { "comp_thresh",   TORVEL_FIELD (compThresholdDb),     Conversion::plain },
    { "comp_release",  TORVEL_FIELD (compReleaseMs),       Conversion::plain },
    { "comp_mix",      TORVEL_FIELD (compMix),             Conversion::percent },
    { "comp_link",     TORVEL_FIELD (compLink),            Conversion::percent },
    { "comp_hpsc",     TORVEL_FIELD (compScHpfHz),         Conversion::plain },
    { "dyn_before_eq", TORVEL_FIELD (dynamicsBeforeEq),    Conversion::onOff },
    { "level_match",   TORVEL_FIELD (levelMatch),          Conversion::onOff },
    { "delta",         TORVEL_FIELD (delta),               Conversion::onOff },
    { "guard",         TORVEL_FIELD (safety),              Conversion::onOff },
    { "bypass",        TORVEL_FIELD (bypass),              Conversion::onOff },
};

#undef TORVEL_FIELD

// Visits whichever member pointer the row holds and widens the field to double. A double holds
// every uint8_t and int32_t exactly, so comparing the results loses nothing.
double read (const StripParams& p, const Field& field)
{
    return std::visit ([&p] (auto member) { return (double) (p.*member); }, field);
}

// The counterpart of read: stores the value in the field after casting it to the field's own type.
// p.*member is an lvalue, so decltype yields a reference, which has to be stripped before the
// cast.
void write (StripParams& p, const Field& field, double value)
{
    std::visit ([&p, value] (auto member) { p.*member = static_cast<std::remove_reference_t<decltype (p.*member)>> (value); }, field);
}

// What the snapshot should hold for a parameter at the given plain value.
double converted (Conversion conversion, float plain)
{
    // The results are compared with the snapshot for exact equality, so the arithmetic here has to
    // match the processor's to the last bit. A division by 100 in place of the product with 0.01
    // could already differ.
    switch (conversion)
    {
        case Conversion::plain:      return (double) plain;
        case Conversion::onOff:      return plain > 0.5f ? 1.0 : 0.0;
        case Conversion::percent:    return (double) plain * 0.01;
        // The plain value of a choice is its index held as a float, so 2.0 gives 2.
        case Conversion::shapeIndex: return (double) (int) plain;
    }
    // Reached only with a value outside the enumeration.
    return 0.0;
}

// A normalised value well away from the default, so every kind of parameter
// lands somewhere else: a switch flips, the choice moves to another entry.
float awayFromDefault (const juce::RangedAudioParameter& parameter)
{
    // A switch that is off gets 0.8 and turns on; one that is on gets 0.2 and turns off. The shape
    // choice has its default, index 1 of 0 to 2, at 0.5, so it gets 0.2, which is 0.4 in plain
    // terms and rounds to index 0. For "hpf", off by default, 0.8 lies well above the off zone.
    return parameter.getDefaultValue() < 0.5f ? 0.8f : 0.2f;
}

// The fields that differ between two snapshots, by name.
std::string differences (const StripParams& a, const StripParams& b)
{
    // Compares only the fields named in the table. If two snapshots are unequal and this still
    // says "none", the difference is in a field that no row covers.
    std::string names;
    for (const auto& wiring : wirings)
        if (read (a, wiring.field) != read (b, wiring.field))
            names += std::string (names.empty() ? "" : ", ") + wiring.fieldName;
    return names.empty() ? "none" : names;
}
} // namespace

TEST (ParameterWiring, CoversEveryParameterOnce)
{
    TorvelAudioProcessor processor;
    // Ties the table to the layout: a parameter added to the processor without a row here fails
    // this count.
    ASSERT_EQ (std::size (wirings), (size_t) processor.getParameters().size());

    for (const auto& wiring : wirings)
        EXPECT_NE (processor.apvts.getParameter (wiring.id), nullptr) << wiring.id;
}

TEST (ParameterWiring, EachParameterMovesOnlyItsOwnSnapshotField)
{
    for (const auto& wiring : wirings)
    {
        SCOPED_TRACE (wiring.id);
        // A new processor for each row keeps all other parameters at their defaults, so whatever
        // changes in the snapshot comes from this one parameter.
        TorvelAudioProcessor processor;
        auto& parameter = *processor.apvts.getParameter (wiring.id);
        const StripParams before = processor.makeStripParams();

        parameter.setValueNotifyingHost (awayFromDefault (parameter));
        // Read back after the move instead of computed from 0.8 or 0.2, since the range may snap
        // the value; the expected field then starts from the plain value the processor really
        // holds.
        const float plain = processor.apvts.getRawParameterValue (wiring.id)->load();
        const StripParams after = processor.makeStripParams();

        // The expected snapshot is the old one with a single field replaced, so every other field
        // is required to stay as it was.
        StripParams expected = before;
        write (expected, wiring.field, converted (wiring.conversion, plain));

        // Without this check a parameter that did not move at all would pass the other two,
        // because the expected value would equal the old one.
        EXPECT_NE (read (after, wiring.field), read (before, wiring.field)) << wiring.fieldName << " did not move";
        EXPECT_EQ (read (after, wiring.field), read (expected, wiring.field)) << wiring.fieldName << " at plain " << plain;
        // Compares the whole record. A second field that moved along with the right one passes the
        // two checks above and is caught here, with its name in the message.
        EXPECT_TRUE (after == expected) << "fields unlike the expected snapshot: "
                                        << differences (after, expected);
    }
}
} // namespace torvel
