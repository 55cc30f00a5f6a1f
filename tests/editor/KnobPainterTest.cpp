// The knob painter on fixture images: which parts are drawn, where and in
// which colours. Samples lie well inside filled shapes (arcs 4.5 px thick,
// the body disc, the pointer line), never on antialiased edges.

#include "EditorTestHelpers.h"
#include "KnobPainter.h"
#include "TorvelLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel::test
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float startAngle = 1.2f * pi; // the framework's default rotary range
constexpr float endAngle = 2.8f * pi;

const juce::Colour background { 0xff000000 };
const KnobColours colours { juce::Colour (0xff404040), juce::Colour (0xffffffff), juce::Colour (0xff00c0ff),
                            juce::Colours::transparentBlack };
const juce::Colour fill { 0xffff4020 };

// A knob of radius 49.5 centred on a pixel centre, (70.5, 70.5), in a
// 141-px image: room for its tick dots. Arc thickness 4.5, body radius
// 34.155, pointer 3.2 thick.
const juce::Rectangle<float> knobBounds { 21.0f, 21.0f, 99.0f, 99.0f };
const juce::Point<float> centre { 70.5f, 70.5f };
constexpr float radius = 49.5f;
constexpr float bodyRadius = 0.69f * radius;

struct Knob
{
    float value = 0.0f;
    float zero = -1.0f;
    bool ticks = false;
    bool enabled = true;
    bool highlighted = false;
    juce::Colour backdrop = background;
};

juce::Image paintKnob (const Knob& k)
{
    return paintImage (141, 141, [&] (juce::Graphics& g) {
        drawKnob (g, knobBounds, k.value, k.zero, startAngle, endAngle, fill, colours, k.ticks, k.enabled, k.highlighted);
    }, k.backdrop);
}

float angleAt (float proportion)
{
    return startAngle + (endAngle - startAngle) * proportion;
}

juce::Point<int> pixelOnCircle (float r, float angle)
{
    return { (int) std::floor (centre.x + r * std::sin (angle)), (int) std::floor (centre.y - r * std::cos (angle)) };
}

// Pixels of the value arc's colour in the 9 × 9 box around the arc's point
// at `angle`.
int fillPixelsNear (const juce::Image& image, float angle, juce::Colour colour = over (background, fill))
{
    const auto p = pixelOnCircle (radius, angle);
    return countPixelsNear (image, { p.x - 4, p.y - 4, 9, 9 }, colour, 6);
}

TEST (DrawKnob, ValueArcRunsFromTheStartToTheValue)
{
    const auto image = paintKnob ({ .value = 0.75f });

    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius, angleAt (0.4f)), over (background, fill)));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius, angleAt (0.9f)), colours.body.brighter (0.08f)));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (0.5f * bodyRadius, angleAt (0.25f)), colours.body));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (0.6f * bodyRadius, angleAt (0.75f)), colours.pointer, 8));
    // No tick dots unless asked for.
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius + 4.5f, angleAt (0.5f)), background));
}

TEST (DrawKnob, ValueArcAppearsPastOneHundredthOfARadian)
{
    const float range = endAngle - startAngle;

    EXPECT_EQ (fillPixelsNear (paintKnob ({ .value = 0.009f / range }), startAngle), 0);
    EXPECT_GT (fillPixelsNear (paintKnob ({ .value = 0.011f / range }), startAngle), 0);

    // From the zero position of a two-sided knob, on either side.
    EXPECT_EQ (fillPixelsNear (paintKnob ({ .value = 0.5f + 0.009f / range, .zero = 0.5f }), angleAt (0.5f)), 0);
    EXPECT_GT (fillPixelsNear (paintKnob ({ .value = 0.5f - 0.011f / range, .zero = 0.5f }), angleAt (0.5f)), 0);
}

TEST (DrawKnob, NoValueArcAtTheStartOrAtZero)
{
    const auto full = juce::Rectangle<int> (0, 0, 141, 141);
    const auto fillColour = over (background, fill);

    EXPECT_EQ (countPixelsNear (paintKnob ({ .value = 0.0f }), full, fillColour, 40), 0);

    const auto atZero = paintKnob ({ .value = 0.5f, .zero = 0.5f });
    EXPECT_EQ (countPixelsNear (atZero, full, fillColour, 40), 0);
    // The zero mark at the top, the background arc beside it.
    EXPECT_TRUE (pixelNear (atZero, pixelOnCircle (radius, angleAt (0.5f)), colours.ticks));
    EXPECT_TRUE (pixelNear (atZero, pixelOnCircle (radius, angleAt (0.6f)), colours.body.brighter (0.08f)));
}

TEST (DrawKnob, TwoSidedValueArcGrowsFromZero)
{
    const auto below = paintKnob ({ .value = 0.25f, .zero = 0.5f });
    EXPECT_TRUE (pixelNear (below, pixelOnCircle (radius, angleAt (0.35f)), over (background, fill)));
    EXPECT_TRUE (pixelNear (below, pixelOnCircle (radius, angleAt (0.15f)), colours.body.brighter (0.08f)));
    EXPECT_TRUE (pixelNear (below, pixelOnCircle (radius, angleAt (0.65f)), colours.body.brighter (0.08f)));
    // The zero mark is drawn over the value arc's end.
    EXPECT_TRUE (pixelNear (below, pixelOnCircle (radius, angleAt (0.5f)), colours.ticks));
}

TEST (DrawKnob, TickDotsOnlyWhenAsked)
{
    const auto image = paintKnob ({ .value = 0.3f, .ticks = true });

    for (int i = 0; i <= 10; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius + 4.5f, angleAt ((float) i / 10.0f)),
                                over (background, colours.ticks.withMultipliedAlpha (0.7f)), 40));
    }
}

TEST (DrawKnob, HighlightBrightensTheValueArcAndTheBody)
{
    const auto image = paintKnob ({ .value = 0.75f, .highlighted = true });

    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius, angleAt (0.4f)), fill.brighter (0.15f)));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (0.5f * bodyRadius, angleAt (0.25f)), colours.body.brighter (0.12f)));
    // The background arc and the pointer stay.
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius, angleAt (0.9f)), colours.body.brighter (0.08f)));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (0.6f * bodyRadius, angleAt (0.75f)), colours.pointer, 8));
}

TEST (DrawKnob, DisabledKnobIsDrawnAtThreeTenthsOfItsAlphas)
{
    const auto transparent = juce::Colours::transparentBlack;
    const auto image = paintKnob ({ .value = 0.75f, .zero = 0.2f, .ticks = true, .enabled = false, .backdrop = transparent });

    // Each layer at 0.3 of its alpha (the tick dots at 0.21), composited
    // over the layers below it on a transparent image. Low alphas lose some
    // colour precision, hence the wider tolerance.
    const auto faint = [] (juce::Colour c) { return c.withMultipliedAlpha (0.3f); };
    const auto arc = faint (colours.body.brighter (0.08f));

    EXPECT_TRUE (pixelNear (image, pixelOnCircle (0.5f * bodyRadius, angleAt (0.25f)), faint (colours.body), 6));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius, angleAt (0.9f)), arc, 6));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius, angleAt (0.4f)), arc.overlaidWith (faint (fill)), 6));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (radius, angleAt (0.2f)),
                            arc.overlaidWith (faint (fill)).overlaidWith (faint (colours.ticks)), 6));
    EXPECT_TRUE (pixelNear (image, pixelOnCircle (0.6f * bodyRadius, angleAt (0.75f)),
                            faint (colours.body).overlaidWith (faint (colours.pointer)), 8));

    const auto tick = pixelAt (image, pixelOnCircle (radius + 4.5f, angleAt (1.0f)));
    EXPECT_NEAR (tick.getAlpha(), 0.21 * 255, 20); // a 2.6-px dot: its centre pixel is nearly covered
}

TEST (FormatKnobLimit, ShortTextsForRangeEnds)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        { 4000.0, "4.0k" },  { 1500.0, "1.5k" },  { -1500.0, "-1.5k" }, { 1000.0, "1.0k" },
        { 9999.0, "10.0k" }, { 16000.0, "16k" },  { 20000.0, "20k" },   { 12500.0, "12.5k" },
        { -16000.0, "-16k" }, { 999.0, "999" },   { 350.0, "350" },     { 0.5, "0.5" },
        { 2.5, "2.5" },      { -2.5, "-2.5" },    { 3.0, "3" },         { 2.005, "2" },
        { 9.995, "10" },     { -24.0, "-24" },    { 0.0, "0" },         { 10.4, "10" },
        { 10.6, "11" },      { -0.3, "-0.3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (formatKnobLimit (c.value), c.text);
    }
}
} // namespace
} // namespace torvel::test
