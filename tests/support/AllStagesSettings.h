#pragma once

// Every stage of the strip switched on and working, written once for the
// engine tests and the benchmarks, so that both run the same setting.
// Standard library only: the engine tests link no JUCE.

#include "ParameterTable.h"
#include "StripParams.h"

#include <span>
#include <string_view>

namespace torvel::test
{
// A parameter at a plain value, as a host sets it.
struct ParameterSetting
{
    std::string_view id;
    float plain;
};

// Over the parameters' defaults, all inside their ranges: filters and all
// four EQ bands (the bands at their default frequencies and widths, LF as a
// bell), the gate with hysteresis, the transient shaper, the compressor in
// feedback mode with automatic release and a keyed high-pass, the console,
// level matching and the safety limiter.
inline constexpr ParameterSetting allStagesSettings[] = {
    { "input", 3.0f },       { "output", 2.0f },         { "console", 1.0f },     { "drive", 18.0f },
    { "eq_on", 1.0f },       { "hpf", 60.0f },           { "lpf", 9000.0f },      { "lf_gain", 3.0f },
    { "lf_bell", 1.0f },     { "lmf_gain", -4.0f },      { "hmf_gain", 2.5f },    { "hf_gain", 4.0f },
    { "gate_on", 1.0f },     { "gate_thresh", -35.0f },  { "gate_hyst", 4.0f },   { "tr_attack", 40.0f },
    { "tr_sustain", -30.0f }, { "comp_on", 1.0f },       { "comp_channel", 0.0f }, { "comp_auto", 1.0f },
    { "comp_ratio", 4.0f },  { "comp_thresh", -18.0f },  { "comp_mix", 90.0f },   { "comp_hpsc", 80.0f },
    { "level_match", 1.0f }, { "guard", 1.0f },
};

// Every setting names a parameter and lies inside its range.
constexpr bool settingsAreLegal (std::span<const ParameterSetting> settings) noexcept
{
    for (const auto& setting : settings)
    {
        const auto index = parameterIndexOf (setting.id);
        if (index == parameterTable.size() || ! isWithinRange (parameterTable[index], setting.plain))
            return false;
    }
    return true;
}

static_assert (settingsAreLegal (allStagesSettings), "an all-stages setting lies outside its parameter's range");

// The engine's snapshot of those settings.
constexpr StripParams allStagesOn() noexcept
{
    StripParams p = snapshotOfDefaults();
    for (const auto& setting : allStagesSettings)
        writeToSnapshot (parameterTable[parameterIndexOf (setting.id)].field, setting.plain, p);
    return p;
}
} // namespace torvel::test
