#pragma once

#include "StripRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The renderer's state, shared by its drawing, layout and mouse code.
struct StripRenderer::Impl
{
    Impl (TorvelAudioProcessor& processor, MeterBallistics* meters, Mode mode);

    // A strip that goes while a knob is held (its mouse-up lost) still
    // closes the gesture it opened.
    ~Impl() { endDrag(); }

    //==============================================================================
    // Layout
    void buildLayout();
    void buildCompactPages();
    void buildWidePage();

    //==============================================================================
    // Drawing
    bool render (int width);
    void paintBackground (int width, int height, float scale);
    void paintControls (float scale);
    void paintKnob (juce::Graphics& g, int index, const Knob& knob) const;
    void paintEqCurve (juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintMeters (juce::Graphics& g) const;
    static void paintMeterBar (juce::Graphics& g, juce::Rectangle<float> bar, float levelDb);
    std::uint64_t computeControlsHash() const;
    float logicalHeight() const noexcept { return mode == wide ? wideHeight : compactHeight; }

    //==============================================================================
    // Mouse
    juce::Point<float> toStripPosition (juce::Point<float> position, int width);
    int findKnobAt (juce::Point<float> p) const;
    int findToggleAt (juce::Point<float> p) const;
    bool mouseDown (juce::Point<float> p, juce::ModifierKeys modifiers);
    bool endDrag();
    void showPage (int index);

    // The compact strip goes back to its first page 12 s after the last mouse
    // event inside it, unless a knob is held; true when it did.
    bool returnToMixWhenIdle();

    const Page& currentPage() const noexcept { return pages[(size_t) page]; }

    //==============================================================================
    TorvelAudioProcessor& processor;
    MeterBallistics* meters;
    const Mode mode;
    std::unique_ptr<juce::Drawable> emblem;
    int emblemSerial = -1; // the theme serial the emblem was made for
    std::function<void()> onOpenConsole;
    std::array<Page, 4> pages;
    int page;
    int backgroundPage = -1;
    juce::Image background, controls, output;
    std::uint64_t controlsHash = 0;
    juce::String title;
    std::uint32_t titleColour;
    int meterHash = 0;
    int hoverKnob = -1;
    int dragKnob = -1;
    int themeSerialSeen = -1;
    double lastActivityMs = 0.0;
    float dragLastY = 0.0f, dragValue = 0.0f;

    // The parameter of the drag in progress. A drag holds on to it rather
    // than to its knob index alone, which means nothing once the page changed.
    juce::RangedAudioParameter* dragParameter = nullptr;
};
} // namespace torvel
