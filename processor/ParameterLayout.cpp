#include "ParameterRanges.h"
#include "TorvelAudioProcessor.h"
#include "ValueTexts.h"

namespace torvel
{
namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using TextFunction = juce::String (*) (float, int);

constexpr int versionHint = 1;

void addFloatParameter (Layout& layout,
                        const juce::String& id,
                        const juce::String& name,
                        juce::NormalisableRange<float> range,
                        float defaultValue,
                        TextFunction textFunction)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, versionHint },
        name,
        std::move (range),
        defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (textFunction)));
}

void addBoolParameter (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, defaultValue));
}

void addGainParameter (Layout& layout, const juce::String& id, const juce::String& name)
{
    addFloatParameter (layout, id, name, makeLinearRange (-17.0f, 17.0f), 0.0f, decibelText);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TorvelAudioProcessor::createParameterLayout()
{
    Layout layout;

    addFloatParameter (layout, "input", "Input", makeLinearRange (-24.0f, 24.0f), 0.0f, decibelText);
    addFloatParameter (layout, "output", "Output", makeLinearRange (-24.0f, 24.0f), 0.0f, decibelText);
    addBoolParameter (layout, "polarity", "Polarity", false);
    addBoolParameter (layout, "mono", "Mono", false);
    addBoolParameter (layout, "console", "Console", false);
    addFloatParameter (layout, "drive", "Drive", makeLinearRange (0.0f, 36.0f), 12.0f, decibelText);

    addFloatParameter (layout, "hpf", "HPF", makeOffableLogRange (20.0f, 350.0f), 0.0f, offableFrequencyText);
    addFloatParameter (layout, "lpf", "LPF", makeOffableLogRange (12000.0f, 3000.0f), 0.0f, offableFrequencyText);

    addGainParameter (layout, "lf_gain", "LF Gain");
    addFloatParameter (layout, "lf_freq", "LF Freq", makeLogRange (30.0f, 450.0f), 100.0f, frequencyText);
    addBoolParameter (layout, "lf_bell", "LF Bell", false);

    addGainParameter (layout, "lmf_gain", "LMF Gain");
    addFloatParameter (layout, "lmf_freq", "LMF Freq", makeLogRange (200.0f, 2500.0f), 1000.0f, frequencyText);
    addFloatParameter (layout, "lmf_q", "LMF Q", makeLogRange (0.5f, 3.0f), 1.5f, qText);
    addBoolParameter (layout, "lmf_div3", "LMF /3", false);

    addGainParameter (layout, "hmf_gain", "HMF Gain");
    addFloatParameter (layout, "hmf_freq", "HMF Freq", makeLogRange (600.0f, 7000.0f), 3000.0f, frequencyText);
    addFloatParameter (layout, "hmf_q", "HMF Q", makeLogRange (0.5f, 3.0f), 1.5f, qText);
    addBoolParameter (layout, "hmf_mul3", "HMF x3", false);

    addGainParameter (layout, "hf_gain", "HF Gain");
    addFloatParameter (layout, "hf_freq", "HF Freq", makeLogRange (1500.0f, 16000.0f), 8000.0f, frequencyText);
    addBoolParameter (layout, "hf_bell", "HF Bell", false);

    addBoolParameter (layout, "eq_on", "EQ On", true);
    addBoolParameter (layout, "dyn_before_eq", "Dynamics Before EQ", false);
    addBoolParameter (layout, "sc_int", "SC Int", false);

    addBoolParameter (layout, "gate_on", "Gate On", false);
    addFloatParameter (layout, "gate_thresh", "Gate Threshold", makeLinearRange (-60.0f, 0.0f), -40.0f, decibelText);
    addFloatParameter (layout, "gate_range", "Gate Range", makeLinearRange (0.0f, 60.0f), 40.0f, decibelText);
    addFloatParameter (layout, "gate_release", "Gate Release", makeLogRange (100.0f, 4000.0f), 100.0f, timeText);
    addFloatParameter (layout, "gate_hyst", "Gate Hysteresis", makeLinearRange (0.0f, 12.0f), 3.0f, decibelText);
    addBoolParameter (layout, "gate_fast", "Gate Fast", false);

    addFloatParameter (layout, "tr_attack", "Attack", makeLinearRange (-100.0f, 100.0f), 0.0f, signedPercentText);
    addFloatParameter (layout, "tr_sustain", "Sustain", makeLinearRange (-100.0f, 100.0f), 0.0f, signedPercentText);
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "tr_shape", versionHint },
                                                              "Hit Shape",
                                                              juce::StringArray { "Sharp", "Natural", "Round" },
                                                              1));
    addFloatParameter (layout, "tr_det_hp", "Detect HP", makeLogRange (20.0f, 20000.0f), 20.0f, frequencyText);
    addFloatParameter (layout, "tr_det_lp", "Detect LP", makeLogRange (20.0f, 20000.0f), 20000.0f, frequencyText);

    addBoolParameter (layout, "comp_on", "Comp On", false);
    addBoolParameter (layout, "comp_channel", "Comp Channel", false);
    addFloatParameter (layout, "comp_ratio", "Comp Ratio", makeLogRange (1.0f, 100.0f), 4.0f, ratioText);
    addFloatParameter (layout, "comp_thresh", "Comp Threshold", makeLinearRange (-50.0f, 0.0f), 0.0f, decibelText);
    addFloatParameter (layout, "comp_release", "Comp Release", makeLogRange (100.0f, 4000.0f), 100.0f, timeText);
    addBoolParameter (layout, "comp_auto", "Comp Auto Release", false);
    addBoolParameter (layout, "comp_slow", "Comp Slow Attack", false);
    addFloatParameter (layout, "comp_mix", "Comp Mix", makeLinearRange (0.0f, 100.0f), 100.0f, percentText);
    addFloatParameter (layout, "comp_link", "Comp Link", makeLinearRange (0.0f, 100.0f), 100.0f, percentText);
    addFloatParameter (layout, "comp_hpsc", "Comp SC HPF", makeOffableLogRange (20.0f, 250.0f), 0.0f, offableFrequencyText);
    addBoolParameter (layout, "comp_makeup", "Comp Auto Makeup", false);

    addBoolParameter (layout, "bypass", "Bypass", false);
    addBoolParameter (layout, "level_match", "Level Match", false);
    addBoolParameter (layout, "delta", "Delta", false);
    addBoolParameter (layout, "guard", "Safety", true);

    return layout;
}
} // namespace torvel
