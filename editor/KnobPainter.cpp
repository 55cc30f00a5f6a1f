/*
 * Paints rotary knobs and formats the numbers for their limits. drawSliderKnob reads a slider's
 * state and reduces it to plain proportions, colours and flags; drawKnob does the painting from
 * those alone, so it also works without a slider. Parts are layered from the track outwards in
 * importance: ticks, track, value arc, zero mark, body and pointer.
 */
#include "KnobPainter.h"

#include "ThemePalette.h"

#include <cmath>

namespace torvel
{
namespace
{
// Alpha factor of everything a disabled knob draws.
constexpr float disabledAlpha = 0.3f;

// Below this the value arc would be a dot at the arc's start: none is drawn.
constexpr float minimumArcAngle = 0.01f;

// Angles are in radians, clockwise from the top: 0 is straight up and π/2 points right. This is
// the convention addCentredArc uses, so dots and pointer line up with the arcs.
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void fillDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float fromAngle, float toAngle, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawTickDots (juce::Graphics& g, juce::Point<float> centre, float radius, float startAngle, float endAngle)
{
    // Eleven dots make ten equal steps, with one dot on each end of the travel. They sit 4.5 px
    // outside the track, so the caller has to leave room around the bounds.
    for (int i = 0; i <= 10; ++i)
        fillDot (g, pointOnCircle (centre, radius + 4.5f, startAngle + (float) i * (endAngle - startAngle) / 10.0f), 2.6f);
}

void drawBodyDisc (juce::Graphics& g, juce::Point<float> centre, float bodyRadius, juce::Colour body, float alpha)
{
    const auto disc = juce::Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
    g.setColour (body);
    g.fillEllipse (disc);

    g.setColour (juce::Colours::black.withAlpha (0.45f * alpha));
    g.drawEllipse (disc, 1.0f);

    // Puts a faint ring 1.5 px inside the disc's edge; the lower limit keeps the size from going
    // negative on tiny knobs.
    const float ringSize = juce::jmax (0.0f, bodyRadius * 2.0f - 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f * alpha));
    g.drawEllipse (juce::Rectangle<float> (ringSize, ringSize).withCentre (centre), 1.0f);
}
} // namespace

// The last colour, the fill, is transparent on purpose of the fallback: drawSliderKnob takes zero
// alpha to mean "use the slider's own fill colour".
KnobColours KnobColours::fromPalette()
{
    return { ThemePalette::placa, ThemePalette::texto, ThemePalette::rotulos, juce::Colours::transparentBlack };
}

// Both proportions run from 0 at startAngle to 1 at endAngle. A negative zeroProportion means the
// knob has no zero mark, and its value arc then grows from the start. Values are not limited here,
// so one outside 0..1 would draw past the track.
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
               bool highlighted)
{
    const float radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const auto centre = bounds.getCentre();
    const float alpha = enabled ? 1.0f : disabledAlpha;
    const float valueAngle = startAngle + (endAngle - startAngle) * valueProportion;
    // Grows with the knob between fixed limits: a radius of 20 gives 2.2, raised to 2.5; 30 gives
    // 3.3; 50 gives 5.5, cut to 4.5.
    const float thickness = juce::jlimit (2.5f, 4.5f, 0.11f * radius);
    const auto fill = fillColour.withMultipliedAlpha (alpha);

    if (drawTicks)
    {
        g.setColour (colours.ticks.withMultipliedAlpha (0.7f * alpha));
        drawTickDots (g, centre, radius, startAngle, endAngle);
    }

    g.setColour (colours.body.brighter (0.08f).withMultipliedAlpha (alpha));
    strokeArc (g, centre, radius, startAngle, endAngle, thickness);

    const bool hasZero = zeroProportion >= 0.0f;
    // With zero at 0.5 and the value at 0.25, the arc covers the quarter to the left of zero, and
    // at 0.75 the quarter to the right.
    const float arcStart = hasZero ? startAngle + (endAngle - startAngle) * zeroProportion : startAngle;

    if (std::abs (valueAngle - arcStart) > minimumArcAngle)
    {
        g.setColour (highlighted ? fill.brighter (0.15f) : fill);
        // A value below zero lies before arcStart, so the two angles are sorted to pass the
        // smaller one first.
        strokeArc (g, centre, radius, juce::jmin (valueAngle, arcStart), juce::jmax (valueAngle, arcStart), thickness);
    }

    if (hasZero)
    {
        g.setColour (colours.ticks.withMultipliedAlpha (alpha));
        // Drawn after the value arc, which begins at this very point and would otherwise cover the
        // mark.
        fillDot (g, pointOnCircle (centre, radius, arcStart), 0.7f * thickness);
    }

    const float bodyRadius = 0.69f * radius;
    const auto body = highlighted ? colours.body.brighter (0.12f) : colours.body;
    drawBodyDisc (g, centre, bodyRadius, body.withMultipliedAlpha (alpha), alpha);

    g.setColour (colours.pointer.withMultipliedAlpha (alpha));
    // The pointer leaves the centre free and stops short of the disc's edge, both as fractions of
    // the body radius, so it scales with the knob.
    g.drawLine (juce::Line<float> (pointOnCircle (centre, 0.25f * bodyRadius, valueAngle),
                                   pointOnCircle (centre, 0.92f * bodyRadius, valueAngle)),
                juce::jlimit (2.0f, 3.2f, 0.08f * radius));
}

void drawSliderKnob (juce::Graphics& g,
                     int x, int y, int width, int height,
                     float sliderPos,
                     float startAngle,
                     float endAngle,
                     juce::Slider& slider,
                     const KnobColours& colours)
{
    // The 6 px margin holds the tick dots, which reach 4.5 + 1.3 = 5.8 px beyond the radius.
    // Sliders under 12 px get an empty rectangle instead of a negative size.
    const juce::Rectangle<float> bounds ((float) (x + 6), (float) (y + 6),
                                         (float) juce::jmax (0, width - 12), (float) juce::jmax (0, height - 12));

    // Zero has to lie strictly inside the range: -20..20 gets a zero mark, while 0..10 fills from
    // its start.
    const bool spansZero = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    // Asks the slider for the position, so a skewed range puts the mark where the pointer stands
    // at 0.
    const float zeroProportion = spansZero ? (float) slider.valueToProportionOfLength (0.0) : -1.0f;

    const auto fillColour = colours.fill.getAlpha() != 0 ? colours.fill
                                                         : slider.findColour (juce::Slider::rotarySliderFillColourId);

    // A property that was never set converts to false, so ticks appear only on sliders that ask
    // for them.
    const bool drawTicks = slider.getProperties()[KnobProperties::scale];
    const bool enabled = slider.isEnabled();
    const bool highlighted = enabled && slider.isMouseOverOrDragging();

    drawKnob (g, bounds, sliderPos, zeroProportion, startAngle, endAngle, fillColour, colours, drawTicks, enabled, highlighted);
}

// Shortens a limit to fit beside a knob: 1500 becomes "1.5k", 2.5 stays "2.5" and 12.3 becomes
// "12". Size is judged without the sign, so -1500 gives "-1.5k".
juce::String formatKnobLimit (double value)
{
    const double magnitude = std::abs (value);

    if (magnitude >= 1000.0)
    {
        const double thousands = value / 1000.0;
        return (magnitude < 10000.0 ? juce::String (thousands, 1) : juce::String (thousands)) + "k";
    }

    // The 0.01 tolerance lets a value such as 3.005 print as "3" and not "3.0".
    if (magnitude < 10.0 && std::abs (value - std::round (value)) > 0.01)
        return juce::String (value, 1);

    return juce::String (juce::roundToInt (value));
}
} // namespace torvel
