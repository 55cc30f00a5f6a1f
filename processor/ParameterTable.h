#pragma once

#include "StripParams.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace torvel
{
// The one description of the 51 host parameters, in layout order: the order
// of the host's parameter list, of the processor's cached value pointers and
// of the state tree. The layout, the IDs, the engine snapshot and the
// benchmarks' settings all follow from it, so they cannot drift apart.
// Standard library only, so the engine benchmarks can use it too.

// How plain values lie over a parameter's normalised range.
enum class ParameterShape
{
    linear,             // start .. end
    logarithmic,        // start .. end
    offableLogarithmic, // 0 = off, then start .. end (start may be above end)
    toggle,             // off / on
    choice              // the hit shape's index
};

// The value text hosts and the editor show for a float parameter.
enum class ValueText
{
    none,
    decibel,
    offableFrequency,
    frequency,
    q,
    time,
    signedPercent,
    percent,
    ratio
};

// How the engine's snapshot takes a parameter's plain value.
struct SnapshotField
{
    enum class Conversion
    {
        plain,   // the value as it stands
        onOff,   // 1 above 0.5, else 0
        percent, // a percentage as a fraction
        hitShape // the choice's index, 0..2
    };

    Conversion conversion;
    double StripParams::* number = nullptr; // plain and percent
    uint8_t StripParams::* flag = nullptr;  // onOff
};

constexpr SnapshotField plainField (double StripParams::* number) { return { SnapshotField::Conversion::plain, number, nullptr }; }
constexpr SnapshotField percentField (double StripParams::* number) { return { SnapshotField::Conversion::percent, number, nullptr }; }
constexpr SnapshotField onOffField (uint8_t StripParams::* flag) { return { SnapshotField::Conversion::onOff, nullptr, flag }; }
constexpr SnapshotField hitShapeField() { return { SnapshotField::Conversion::hitShape, nullptr, nullptr }; }

struct ParameterDefinition
{
    std::string_view id;
    std::string_view name;
    ParameterShape shape;
    float start, end;    // the plain range; unused by toggles and the choice
    float defaultValue;  // plain; a toggle's 0 or 1, the choice's index
    ValueText text;
    SnapshotField field;
};

inline constexpr std::array<std::string_view, 3> hitShapeNames { "Sharp", "Natural", "Round" };

namespace ParameterTableRows
{
using enum ParameterShape;
using enum ValueText;
using P = StripParams;

constexpr ParameterDefinition toggleRow (std::string_view id, std::string_view name, bool on, uint8_t StripParams::* flag)
{
    return { id, name, toggle, 0.0f, 1.0f, on ? 1.0f : 0.0f, none, onOffField (flag) };
}

constexpr ParameterDefinition gainRow (std::string_view id, std::string_view name, double StripParams::* number)
{
    return { id, name, linear, -17.0f, 17.0f, 0.0f, decibel, plainField (number) };
}

inline constexpr std::array<ParameterDefinition, 51> rows { {
    { "input", "Input", linear, -24.0f, 24.0f, 0.0f, decibel, plainField (&P::inputDb) },
    { "output", "Output", linear, -24.0f, 24.0f, 0.0f, decibel, plainField (&P::outputDb) },
    toggleRow ("polarity", "Polarity", false, &P::polarity),
    toggleRow ("mono", "Mono", false, &P::mono),
    toggleRow ("console", "Console", false, &P::console),
    { "drive", "Drive", linear, 0.0f, 36.0f, 12.0f, decibel, plainField (&P::driveDb) },

    { "hpf", "HPF", offableLogarithmic, 20.0f, 350.0f, 0.0f, offableFrequency, plainField (&P::hpfHz) },
    { "lpf", "LPF", offableLogarithmic, 12000.0f, 3000.0f, 0.0f, offableFrequency, plainField (&P::lpfHz) },

    gainRow ("lf_gain", "LF Gain", &P::lfGainDb),
    { "lf_freq", "LF Freq", logarithmic, 30.0f, 450.0f, 100.0f, frequency, plainField (&P::lfFreqHz) },
    toggleRow ("lf_bell", "LF Bell", false, &P::lfBell),

    gainRow ("lmf_gain", "LMF Gain", &P::lmfGainDb),
    { "lmf_freq", "LMF Freq", logarithmic, 200.0f, 2500.0f, 1000.0f, frequency, plainField (&P::lmfFreqHz) },
    { "lmf_q", "LMF Q", logarithmic, 0.5f, 3.0f, 1.5f, q, plainField (&P::lmfQ) },
    toggleRow ("lmf_div3", "LMF /3", false, &P::lmfDiv3),

    gainRow ("hmf_gain", "HMF Gain", &P::hmfGainDb),
    { "hmf_freq", "HMF Freq", logarithmic, 600.0f, 7000.0f, 3000.0f, frequency, plainField (&P::hmfFreqHz) },
    { "hmf_q", "HMF Q", logarithmic, 0.5f, 3.0f, 1.5f, q, plainField (&P::hmfQ) },
    toggleRow ("hmf_mul3", "HMF x3", false, &P::hmfMul3),

    gainRow ("hf_gain", "HF Gain", &P::hfGainDb),
    { "hf_freq", "HF Freq", logarithmic, 1500.0f, 16000.0f, 8000.0f, frequency, plainField (&P::hfFreqHz) },
    toggleRow ("hf_bell", "HF Bell", false, &P::hfBell),

    toggleRow ("eq_on", "EQ On", true, &P::eqOn),
    toggleRow ("dyn_before_eq", "Dynamics Before EQ", false, &P::dynamicsBeforeEq),
    toggleRow ("sc_int", "SC Int", false, &P::scInternal),

    toggleRow ("gate_on", "Gate On", false, &P::gateOn),
    { "gate_thresh", "Gate Threshold", linear, -60.0f, 0.0f, -40.0f, decibel, plainField (&P::gateThresholdDb) },
    { "gate_range", "Gate Range", linear, 0.0f, 60.0f, 40.0f, decibel, plainField (&P::gateRangeDb) },
    { "gate_release", "Gate Release", logarithmic, 100.0f, 4000.0f, 100.0f, time, plainField (&P::gateReleaseMs) },
    { "gate_hyst", "Gate Hysteresis", linear, 0.0f, 12.0f, 3.0f, decibel, plainField (&P::gateHysteresisDb) },
    toggleRow ("gate_fast", "Gate Fast", false, &P::gateFast),

    { "tr_attack", "Attack", linear, -100.0f, 100.0f, 0.0f, signedPercent, percentField (&P::transientAttack) },
    { "tr_sustain", "Sustain", linear, -100.0f, 100.0f, 0.0f, signedPercent, percentField (&P::transientSustain) },
    { "tr_shape", "Hit Shape", choice, 0.0f, 2.0f, 1.0f, none, hitShapeField() },
    { "tr_det_hp", "Detect HP", logarithmic, 20.0f, 20000.0f, 20.0f, frequency, plainField (&P::transientDetectHpHz) },
    { "tr_det_lp", "Detect LP", logarithmic, 20.0f, 20000.0f, 20000.0f, frequency, plainField (&P::transientDetectLpHz) },

    toggleRow ("comp_on", "Comp On", false, &P::compOn),
    toggleRow ("comp_channel", "Comp Channel", false, &P::compChannel),
    { "comp_ratio", "Comp Ratio", logarithmic, 1.0f, 100.0f, 4.0f, ratio, plainField (&P::compRatio) },
    { "comp_thresh", "Comp Threshold", linear, -50.0f, 0.0f, 0.0f, decibel, plainField (&P::compThresholdDb) },
    { "comp_release", "Comp Release", logarithmic, 100.0f, 4000.0f, 100.0f, time, plainField (&P::compReleaseMs) },
    toggleRow ("comp_auto", "Comp Auto Release", false, &P::compAutoRelease),
    toggleRow ("comp_slow", "Comp Slow Attack", false, &P::compSlowAttack),
    { "comp_mix", "Comp Mix", linear, 0.0f, 100.0f, 100.0f, percent, percentField (&P::compMix) },
    { "comp_link", "Comp Link", linear, 0.0f, 100.0f, 100.0f, percent, percentField (&P::compLink) },
    { "comp_hpsc", "Comp SC HPF", offableLogarithmic, 20.0f, 250.0f, 0.0f, offableFrequency, plainField (&P::compScHpfHz) },
    toggleRow ("comp_makeup", "Comp Auto Makeup", false, &P::compAutoMakeup),

    toggleRow ("bypass", "Bypass", false, &P::bypass),
    toggleRow ("level_match", "Level Match", false, &P::levelMatch),
    toggleRow ("delta", "Delta", false, &P::delta),
    toggleRow ("guard", "Safety", true, &P::safety),
} };
} // namespace ParameterTableRows

inline constexpr const std::array<ParameterDefinition, 51>& parameterTable = ParameterTableRows::rows;

// Position of an ID in the table; the table's size when there is none.
constexpr size_t parameterIndexOf (std::string_view id) noexcept
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (parameterTable[i].id == id)
            return i;
    return parameterTable.size();
}

// Whether a plain value is one the parameter can take.
constexpr bool isWithinRange (const ParameterDefinition& definition, float plain) noexcept
{
    const float low = definition.start < definition.end ? definition.start : definition.end;
    const float high = definition.start < definition.end ? definition.end : definition.start;

    switch (definition.shape)
    {
        case ParameterShape::toggle:             return plain == 0.0f || plain == 1.0f;
        case ParameterShape::choice:             return plain == 0.0f || plain == 1.0f || plain == 2.0f;
        case ParameterShape::offableLogarithmic: return plain == 0.0f || (low <= plain && plain <= high);
        case ParameterShape::linear:
        case ParameterShape::logarithmic:        return low <= plain && plain <= high;
    }
    return false;
}

// Writes a parameter's plain value into its snapshot field. Widening to
// double comes before the percentage's scaling.
constexpr void writeToSnapshot (const SnapshotField& field, float plain, StripParams& p) noexcept
{
    switch (field.conversion)
    {
        case SnapshotField::Conversion::plain:   p.*field.number = (double) plain; break;
        case SnapshotField::Conversion::percent: p.*field.number = (double) plain * 0.01; break;
        case SnapshotField::Conversion::onOff:   p.*field.flag = plain > 0.5f ? 1 : 0; break;
        case SnapshotField::Conversion::hitShape:
            // Truncated toward zero after clamping to the three shapes.
            p.transientShape = (int) (plain < 0.0f ? 0.0f : (2.0f < plain ? 2.0f : plain));
            break;
    }
}

// The snapshot of every parameter at its default.
constexpr StripParams snapshotOfDefaults() noexcept
{
    StripParams p;
    for (const auto& definition : parameterTable)
        writeToSnapshot (definition.field, definition.defaultValue, p);
    return p;
}
} // namespace torvel
