#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The colours of one knob. The editor's look-and-feel and the strip
// renderer both draw with the palette's plate, text and label colours.
struct KnobColours
{
    juce::Colour body;    // the body disc
    juce::Colour pointer; // the pointer line
    juce::Colour ticks;   // the tick dots and the zero mark
    juce::Colour fill;    // replaces the value arc's colour when not fully transparent

    // Body placa, pointer texto, ticks rotulos, no fill override: read from
    // the palette at the moment of the call.
    static KnobColours fromPalette();
};

// Component properties of a slider that the knob drawing reads.
namespace KnobProperties
{
// bool: a big knob, with tick dots and texts at both ends of its range.
constexpr const char* scale = "scale";
// text: the text at the minimum end instead of the range start's number.
constexpr const char* minText = "minText";
// text: the text at the maximum end instead of the range end's number.
constexpr const char* maxText = "maxText";
} // namespace KnobProperties

// The one knob painter of the plug-in: editor knobs and the REAPER strips'
// knobs look alike because both come through here.
//
// Paints one knob centred in `bounds`. Angles are in radians clockwise from
// twelve o'clock. `valueProportion` is the value's place along the arc
// (0..1); `zeroProportion` is the place of the value 0 for a range that
// spans both signs (the value arc then grows from there), or any negative
// number for none. A disabled knob is drawn at 0.3 of its alphas.
void drawKnob (juce::Graphics& g,
               juce::Rectangle<float> bounds,
               float valueProportion,
               float zeroProportion,
               float startAngle,
               float endAngle,
               juce::Colour fillColour,
               const KnobColours& colours,
               bool drawTicks,
               bool enabled,
               bool highlighted);

// drawKnob for a slider in the box (x, y, width, height), 6 px inside it:
// zero position, fill colour, ticks ("scale" property), enabled and hover
// state all come from the slider. Hovering a disabled knob changes nothing.
void drawSliderKnob (juce::Graphics& g,
                     int x, int y, int width, int height,
                     float sliderPos,
                     float startAngle,
                     float endAngle,
                     juce::Slider& slider,
                     const KnobColours& colours);

// The short text for an end of a knob's range: 4.0k, 16k, 0.5, 350, -24.
juce::String formatKnobLimit (double value);
} // namespace torvel
