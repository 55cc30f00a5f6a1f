// The "eq-meters" view: the EQ curve at the compact view's size and at the
// scope panel's, with a hovered handle and its readout, the same curve with
// the EQ switched off, the compact IN/GR/OUT meters after some audio, and
// the gain-reduction LED column.

#include "SnapshotView.h"

#include "EqCurveView.h"
#include "LedColumn.h"
#include "StripMeters.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

namespace torvel::snapshot
{
namespace
{
// Hovering needs no display: the view is handed the mouse move itself.
void hover (EqCurveView& view, int band)
{
    const auto position = view.getBandPosition (band);
    const auto now = juce::Time::getCurrentTime();
    view.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &view, &view, now, position, now, 1, false));
}

class EqMetersSheet : public EditorSheet
{
public:
    EqMetersSheet() : EditorSheet ("EQ curve")
    {
        // Compact view: LOW and HIGH only, the mids still in the curve.
        for (auto [id, value] : { std::pair { "hpf", 60.0f }, { "lf_gain", 6.0f }, { "lmf_gain", -3.0f },
                                  { "hf_gain", -4.0f }, { "hf_freq", 6000.0f } })
            setPlain (compactParameters, id, value);
        for (auto* view : { &compact, &compactOff })
        {
            view->bands[0] = band (compactParameters, "lf_freq", "lf_gain", ThemePalette::lowBandColour, "LOW");
            view->bands[1] = band (compactParameters, "hf_freq", "hf_gain", ThemePalette::highBandColour, "HIGH");
        }

        // Scope panel: four bands, the LMF range switched down by three.
        for (auto [id, value] : { std::pair { "lf_gain", 4.0f }, { "lf_bell", 1.0f }, { "lf_freq", 80.0f },
                                  { "lmf_gain", -6.0f }, { "lmf_freq", 900.0f }, { "lmf_div3", 1.0f },
                                  { "hmf_gain", 5.0f }, { "hmf_freq", 2500.0f }, { "hmf_q", 2.5f },
                                  { "hf_gain", 3.0f }, { "hf_freq", 10000.0f }, { "lpf", 12000.0f } })
            setPlain (scopeParameters, id, value);
        scope.bands[0] = band (scopeParameters, "lf_freq", "lf_gain", ThemePalette::lowBandColour, "LF");
        scope.bands[1] = band (scopeParameters, "lmf_freq", "lmf_gain", ThemePalette::lowMidBandColour, "LMF");
        scope.bands[2] = band (scopeParameters, "hmf_freq", "hmf_gain", ThemePalette::secundario, "HMF");
        scope.bands[3] = band (scopeParameters, "hf_freq", "hf_gain", ThemePalette::highBandColour, "HF");

        place (compact, { 10, 34, 224, 74 }, "compact 224 x 74, LOW hovered");
        place (compactOff, { 250, 34, 224, 74 }, "EQ switched off");
        place (scope, { 10, 150, 206, 186 }, "scope panel 206 x 186, LMF /3, HMF hovered");
        place (meters, { 250, 150, 146, 92 }, "IN / GR / OUT, input held above 0 dB");
        place (leds, { 250, 284, 116, 40 }, "LEDs: gate -7 dB, comp -15 dB");
        setSize (490, 372);

        compact.updateCurve (eqSettingsOf (compactParameters.makeStripParams()), 48000.0);
        auto off = eqSettingsOf (compactParameters.makeStripParams());
        off.eqOn = 0;
        compactOff.updateCurve (off, 48000.0);
        scope.updateCurve (eqSettingsOf (scopeParameters.makeStripParams()), 48000.0);
        hover (compact, 0);
        hover (scope, 2);

        for (float level : { 1.3f, 0.7f, 0.5f, 0.4f })
            meters.update ({ level, level * 0.8f, level * 0.6f, level * 0.5f, -9.0f * level });
        leds.setReadings (-7.0f, -15.0f);
    }

private:
    static EqCurveView::Band band (TorvelAudioProcessor& processor, const char* frequencyId, const char* gainId,
                                   juce::Colour colour, const char* name)
    {
        return { processor.apvts.getParameter (frequencyId), processor.apvts.getParameter (gainId), colour, name };
    }

    TorvelAudioProcessor compactParameters, scopeParameters;
    EqCurveView compact, compactOff, scope;
    StripMeters meters;
    LedColumn leds;
};

const SnapshotView::Registration eqMeters {
    "eq-meters", "the EQ curve (compact, scope panel, switched off), the compact meters and the LED column",
    [] (float scale) {
        EqMetersSheet sheet;
        return renderComponent (sheet, scale);
    }
};
} // namespace
} // namespace torvel::snapshot
