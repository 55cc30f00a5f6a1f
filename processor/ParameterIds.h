#pragma once

#include <array>
#include <string_view>

namespace torvel
{
// The 51 parameter IDs in layout order: the order of the host's parameter
// list, of the processor's cached value pointers and of the state tree.
namespace ParameterIds
{
inline constexpr std::array<std::string_view, 51> inOrder {
    "input",        "output",       "polarity",    "mono",        "console",     "drive",
    "hpf",          "lpf",          "lf_gain",     "lf_freq",     "lf_bell",     "lmf_gain",
    "lmf_freq",     "lmf_q",        "lmf_div3",    "hmf_gain",    "hmf_freq",    "hmf_q",
    "hmf_mul3",     "hf_gain",      "hf_freq",     "hf_bell",     "eq_on",       "dyn_before_eq",
    "sc_int",       "gate_on",      "gate_thresh", "gate_range",  "gate_release", "gate_hyst",
    "gate_fast",    "tr_attack",    "tr_sustain",  "tr_shape",    "tr_det_hp",   "tr_det_lp",
    "comp_on",      "comp_channel", "comp_ratio",  "comp_thresh", "comp_release", "comp_auto",
    "comp_slow",    "comp_mix",     "comp_link",   "comp_hpsc",   "comp_makeup", "bypass",
    "level_match",  "delta",        "guard"
};

// Positions in inOrder, for reading the cached values without lookups.
enum Index
{
    input, output, polarity, mono, console, drive,
    hpf, lpf, lfGain, lfFreq, lfBell, lmfGain,
    lmfFreq, lmfQ, lmfDiv3, hmfGain, hmfFreq, hmfQ,
    hmfMul3, hfGain, hfFreq, hfBell, eqOn, dynBeforeEq,
    scInt, gateOn, gateThresh, gateRange, gateRelease, gateHyst,
    gateFast, trAttack, trSustain, trShape, trDetHp, trDetLp,
    compOn, compChannel, compRatio, compThresh, compRelease, compAuto,
    compSlow, compMix, compLink, compHpsc, compMakeup, bypass,
    levelMatch, delta, guard,
    count
};

static_assert (count == inOrder.size());
} // namespace ParameterIds
} // namespace torvel
