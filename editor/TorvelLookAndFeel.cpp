/*
 * Paints the editor's buttons, labels, knobs and tooltips in the theme's colours and gives the
 * framework's own widgets the same look. Colour travels by two routes: applyPalette copies palette
 * entries into colour ids, which keep the old theme until it runs again, while several drawing
 * methods read ThemePalette directly at paint time. The knob drawing turns a slider's box into a
 * radius and leaves the painting to drawSliderKnob. Tooltips are measured and painted through the
 * same layoutTooltip, so the box and its text wrap alike.
 */
#include "TorvelLookAndFeel.h"

#include "EditorFonts.h"
#include "ThemePalette.h"

#include <cmath>

namespace torvel
{
namespace
{
// A click-toggling button that is on shows the on colours; a button that
// is only toggled from code (a status light) keeps the off look.
bool showsOnColours (const juce::Button& button)
{
    return button.getToggleState() && button.getClickingTogglesState();
}

// Holds width and height at zero or more, so a component smaller than its inset gives an empty
// box: a knob 4 px wide passes 4 - 6 = -2 and gets 0.
juce::Rectangle<float> insetBox (float x, float y, float width, float height)
{
    return { x, y, juce::jmax (0.0f, width), juce::jmax (0.0f, height) };
}

void drawRangeEndTexts (juce::Graphics& g, juce::Slider& slider, juce::Point<float> centre, float radius,
                        float startAngle, float endAngle)
{
    // Angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y, which
    // grows downwards. Angle 0 gives the point straight above the centre, 9 px outside the radius.
    const auto anchor = [&] (float angle) {
        return juce::Point<float> (centre.x + (radius + 9.0f) * std::sin (angle),
                                   centre.y - (radius + 9.0f) * std::cos (angle));
    };

    const auto endText = [&] (const char* property, double limit) {
        const auto& properties = slider.getProperties();
        return properties.contains (property) ? properties[property].toString() : formatKnobLimit (limit);
    };

    g.setFont (plainFont (8.5f));
    g.setColour (ThemePalette::rotulos);

    const auto start = anchor (startAngle);
    const auto end = anchor (endAngle);
    g.drawText (endText (KnobProperties::minText, slider.getMinimum()),
                juce::Rectangle<float> (start.x - 26.0f, start.y - 1.0f, 26.0f, 11.0f),
                juce::Justification::centredRight, true);
    g.drawText (endText (KnobProperties::maxText, slider.getMaximum()),
                juce::Rectangle<float> (end.x, end.y - 1.0f, 26.0f, 11.0f),
                juce::Justification::centredLeft, true);
}
} // namespace

TorvelLookAndFeel::TorvelLookAndFeel()
{
    applyPalette();
}

void TorvelLookAndFeel::applyPalette()
{
    const auto none = juce::Colour();

    setColour (juce::Slider::textBoxTextColourId, ThemePalette::texto);
    setColour (juce::Slider::textBoxOutlineColourId, none);
    setColour (juce::Slider::textBoxBackgroundColourId, none);
    setColour (juce::Slider::rotarySliderFillColourId, ThemePalette::destacado);
    setColour (juce::Label::textColourId, ThemePalette::texto);
    setColour (juce::TextButton::buttonOnColourId, ThemePalette::destacado);
    setColour (juce::TextButton::textColourOnId, ThemePalette::fondo);
    setColour (juce::TextButton::textColourOffId, ThemePalette::rotulos);
    setColour (juce::TextEditor::backgroundColourId, ThemePalette::placa);
    setColour (juce::TextEditor::textColourId, ThemePalette::texto);
    setColour (juce::TextEditor::outlineColourId, ThemePalette::placa2);
    // The cast picks the overload that takes alpha as 0 to 255, where 0x80 is about half; the
    // float one expects 0 to 1, and a bare int would be ambiguous between them.
    setColour (juce::TextEditor::focusedOutlineColourId, ThemePalette::texto.withAlpha ((juce::uint8) 0x80));
    setColour (juce::AlertWindow::backgroundColourId, ThemePalette::panel);
    setColour (juce::AlertWindow::textColourId, ThemePalette::texto);
    setColour (juce::AlertWindow::outlineColourId, ThemePalette::placa2);
    setColour (juce::PopupMenu::backgroundColourId, ThemePalette::panel);
    setColour (juce::PopupMenu::textColourId, ThemePalette::texto);
    setColour (juce::PopupMenu::headerTextColourId, ThemePalette::rotulos);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, ThemePalette::placa.brighter (0.15f));
    setColour (juce::PopupMenu::highlightedTextColourId, ThemePalette::texto);
}

void TorvelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The on colour is looked up through the button, so a colour set on that button beats the
    // look-and-feel's; the tabs and the strip's toggles rely on this. The off colour comes
    // straight from the palette.
    auto colour = showsOnColours (button) ? button.findColour (juce::TextButton::buttonOnColourId) : ThemePalette::placa2;

    // Pressed is tested before highlighted, since a button under the mouse is usually both, and
    // one brightening is applied, not two.
    if (shouldDrawButtonAsDown)
        colour = colour.brighter (0.15f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.07f);

    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    g.setColour (colour);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 3.0f);
}

juce::Font TorvelLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 17 px button gets 0.52 * 17 = 8.84 px text; from about 21 px of height on, the 11 px cap
    // holds.
    return boldFont (juce::jmin (0.52f * (float) buttonHeight, 11.0f), 0.06f);
}

void TorvelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    auto colour = button.findColour (showsOnColours (button) ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (colour);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

void TorvelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While editing, the text editor shows the text: only the outline.
    if (label.isBeingEdited())
    {
        g.setColour (label.findColour (juce::Label::outlineWhenEditingColourId));
        // A 1 px line is centred on its path, so the half-pixel inset keeps its top and bottom
        // edges inside the label.
        g.drawRoundedRectangle (insetBox (2.0f, 0.5f, (float) label.getWidth() - 4.0f, (float) label.getHeight() - 1.0f),
                                3.0f, 1.0f);
        return;
    }

    auto colour = label.findColour (juce::Label::textColourId);
    if (! label.isEnabled())
        colour = colour.withMultipliedAlpha (0.4f);

    g.setColour (colour);
    g.setFont (getLabelFont (label));
    g.drawFittedText (label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
                      label.getJustificationType(), 1, 1.0f);
}

void TorvelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    const auto area = insetBox ((float) x + 3.0f, (float) y + 3.0f, (float) width - 6.0f, (float) height - 6.0f);
    const auto centre = area.getCentre();
    // For a square box of 76 px the inset leaves 70, half is 35, and the big knob's 15 px of room
    // brings the radius to 20. A plain knob's 30 px box gives 24, 12 and then 10.
    // WideStrip::addKnob sizes its boxes to match, so change both together.
    float radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;

    if (slider.getProperties()[KnobProperties::scale])
    {
        // Room around a big knob for its tick dots and range-end texts.
        radius -= 15.0f;
        drawRangeEndTexts (g, slider, centre, radius, rotaryStartAngle, rotaryEndAngle);
    }
    else
    {
        radius -= 2.0f;
    }

    // drawSliderKnob insets its box by 6 px, which brings the drawn radius
    // back to `radius`.
    const float size = (radius + 6.0f) * 2.0f;
    drawSliderKnob (g,
                    juce::roundToInt (centre.x - size / 2.0f), juce::roundToInt (centre.y - size / 2.0f),
                    juce::roundToInt (size), juce::roundToInt (size),
                    sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider,
                    KnobColours::fromPalette());
}

juce::Label* TorvelLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* textBox = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // These colours sit on the label itself and beat the look-and-feel's ids, so a theme change
    // reaches an existing box when applyTextBoxColours runs on it again, not through applyPalette.
    applyTextBoxColours (*textBox);
    textBox->setFont (plainFont (10.5f));
    return textBox;
}

juce::Rectangle<int> TorvelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (tipText);
    return placeTooltip ({ layout.getWidth(), layout.getHeight() }, screenPos, parentArea);
}

void TorvelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (ThemePalette::placa.brighter (0.08f));
    g.fillRoundedRectangle (juce::Rectangle<float> ((float) width, (float) height), 4.0f);

    // The 10 and 7 px insets are half of the 20 and 14 px that placeTooltip adds around the text,
    // so the two places must change together.
    layoutTooltip (text).draw (g, insetBox (10.0f, 7.0f, (float) width - 20.0f, (float) height - 14.0f));
}

juce::TextLayout layoutTooltip (const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centredLeft);
    attributed.append (text, plainFont (13.0f), ThemePalette::texto);

    juce::TextLayout layout;
    layout.createLayout (attributed, 260.0f);
    return layout;
}

juce::Rectangle<int> placeTooltip (juce::Point<float> textSize, juce::Point<int> mouse, juce::Rectangle<int> parentArea)
{
    // Rounds up before adding the padding, so no fraction of the text is lost: 100.2 by 15.6
    // becomes 101 + 20 = 121 by 16 + 14 = 30.
    const int width = (int) std::ceil (textSize.x) + 20;
    const int height = (int) std::ceil (textSize.y) + 14;

    // The centre is counted from the area's own origin, as a display need not start at 0. On an
    // area 1000 px wide from 0, a 121 px tip goes to 400 + 24 = 424 for a mouse at 400, and to 600
    // - 121 - 12 = 467 for one at 600.
    const int x = mouse.x > parentArea.getX() + parentArea.getWidth() / 2 ? mouse.x - width - 12 : mouse.x + 24;
    const int y = mouse.y > parentArea.getY() + parentArea.getHeight() / 2 ? mouse.y - height - 6 : mouse.y + 6;

    return juce::Rectangle<int> (x, y, width, height).constrainedWithin (parentArea);
}

void applyTextBoxColours (juce::Label& textBox)
{
    textBox.setColour (juce::Label::outlineColourId, juce::Colour());
    textBox.setColour (juce::Label::outlineWhenEditingColourId, ThemePalette::texto.withAlpha ((juce::uint8) 128));
    textBox.setColour (juce::Label::backgroundColourId, juce::Colour());
    textBox.setColour (juce::Label::textColourId, ThemePalette::texto);
}
} // namespace torvel
