#pragma once

#include "StripParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace torvel
{
// The summed magnitude response of the filters and the console EQ, 20 Hz to
// 20 kHz over ±18 dB, with up to four round handles, each bound to one band's
// frequency and gain parameters: drag sideways for the frequency, up or down
// for the gain; a double-click puts the gain back to 0 dB. Hovering a handle
// shows the band's name, frequency and gain.
//
// The handles write their parameters themselves, inside change gestures, so
// the host records the drags as ordinary automation. Message thread only.
class EqCurveView : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    static constexpr int numBands = 4;
    static constexpr int numPoints = 96;
    static constexpr float rangeDb = 18.0f;

    // A handle is hit within this distance of its centre.
    static constexpr float handleHitRadius = 9.0f;

    // One handle. It takes part (drawn, hit, dragged) only when both of its
    // parameters are set; they belong to the processor and outlive the view.
    struct Band
    {
        juce::RangedAudioParameter* frequencyParameter = nullptr; // Hz
        juce::RangedAudioParameter* gainParameter = nullptr;      // dB
        juce::Colour colour;
        const char* name = ""; // shown while hovered or dragged

        bool takesPart() const noexcept { return frequencyParameter != nullptr && gainParameter != nullptr; }
    };

    // Filled in by the owner right after construction; the theme re-colouring
    // remaps the colours.
    std::array<Band, numBands> bands;

    EqCurveView();

    // A view closed in the middle of a drag (the editor closing while the
    // mouse button is held) still ends its gestures, so the host never keeps
    // one open.
    ~EqCurveView() override;

    // Recomputes the curve from the EQ part of a parameter snapshot with the
    // engine's own band model, and repaints only when something visible
    // changed: the EQ switch, or a point by more than 0.01 dB. A sample rate
    // of 0 or less (the processor not prepared yet) counts as 48 kHz.
    void updateCurve (const EqSettings& eq, double sampleRate);

    // The curve in dB at the curve frequencies, as last computed.
    const std::array<float, numPoints>& getResponse() const noexcept { return response; }
    bool isEqOn() const noexcept { return eqOn; }
    int getHoverBand() const noexcept { return hoverBand; }
    int getDragBand() const noexcept { return dragBand; }

    // The frequency of curve point i: 20 Hz · 1000^(i / 95).
    static double curveFrequency (int point) noexcept;

    // The handle's centre, from the parameters' current values: the mid
    // bands' range switches move the curve, not the handles.
    juce::Point<float> getBandPosition (int band) const;

    // The first band whose handle lies within handleHitRadius of the point,
    // or -1: where handles overlap, the lower band wins.
    int hitTestBand (juce::Point<float> point) const;

    // The plot fills the top of the view; the frequency labels take the
    // 12 px below it. 0 dB lies half way down the plot, ±18 dB 4 px inside it.
    float getPlotHeight() const noexcept;
    float frequencyToX (float frequencyHz) const noexcept;
    float xToFrequency (float x) const noexcept; // limited to 20 Hz .. 20 kHz
    float gainToY (float gainDb) const noexcept; // limited to ±18 dB
    float yToGain (float y) const noexcept;      // not limited

    // Sets a parameter from a plain value, limited to its range, and tells
    // the host.
    static void setPlainValue (juce::RangedAudioParameter& parameter, float plainValue);

    // The hover readout, e.g. "LF  100 Hz  +3.0 dB" or "HF  8.00 kHz  -2.5 dB".
    static juce::String readoutText (const char* name, float frequencyHz, float gainDb);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::array<float, numPoints> response {};
    bool eqOn = true;
    bool needsRefresh = true;
    int hoverBand = -1;
    int dragBand = -1;

    bool isActive (int band) const noexcept { return band == hoverBand || band == dragBand; }
    void endDragGestures();

    void drawGrid (juce::Graphics&) const;
    void drawCurve (juce::Graphics&) const;
    void drawHandle (juce::Graphics&, int band) const;
    void drawReadout (juce::Graphics&, int band) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqCurveView)
};
} // namespace torvel
