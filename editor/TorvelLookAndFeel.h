#pragma once

#include "KnobPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The plug-in's one look-and-feel. It draws text buttons, labels, rotary
// knobs with their value boxes, and tooltips in the theme; everything else
// (menus, alert windows, scroll bars, the slider's value bubble) is the
// base's drawing, coloured through the colour ids that applyPalette sets.
//
// It keeps no state of its own: every method reads the palette and the
// component it is given when it runs, so a theme change needs only
// applyPalette and a repaint.
class TorvelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Applies the palette, so the first paint already shows the theme.
    TorvelLookAndFeel();

    // Sets the colour ids the framework's own widgets use from the palette.
    void applyPalette();

    // Buttons.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Labels.
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Sliders.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Tooltips.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};

// A tooltip's text laid out: plain 13 px in the theme's text colour,
// wrapped at 260 px, its size shrunk to its lines.
juce::TextLayout layoutTooltip (const juce::String& text);

// Where a tooltip whose text measures `textSize` goes for a mouse at
// `mouse` on the display area `parentArea`: right of and below the mouse
// in the upper-left part, flipped to the left or above past the centre,
// and kept inside the area.
juce::Rectangle<int> placeTooltip (juce::Point<float> textSize, juce::Point<int> mouse, juce::Rectangle<int> parentArea);

// The colours of a knob's editable value box: no outline or background,
// the theme's text, a half-transparent outline while editing.
void applyTextBoxColours (juce::Label& textBox);
} // namespace torvel
