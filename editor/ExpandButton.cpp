#include "ExpandButton.h"

#include "EditorFonts.h"
#include "ThemePalette.h"

namespace torvel
{
namespace
{
// The captioned bar wears a faint wash of the console colour, so it reads
// as the way into the rest of the console; the arrow-only button is a plain
// plate like the buttons beside it.
constexpr juce::uint8 captionedBaseAlpha = 56;
constexpr float gapBeforeArrow = 6.0f;

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path triangle;
    triangle.addTriangle (a, b, c);
    g.fillPath (triangle);
}

void fillDot (juce::Graphics& g, float x, float centreY)
{
    g.setColour (ThemePalette::consoleColour);
    g.fillEllipse (x, centreY - 3.5f, 7.0f, 7.0f);
}
} // namespace

ExpandButton::ExpandButton() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ExpandButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto base = caption.isNotEmpty() ? ThemePalette::consoleColour.withAlpha (captionedBaseAlpha) : ThemePalette::placa2;

    if (shouldDrawButtonAsDown)
        base = base.brighter (0.15f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.brighter (0.07f);

    g.setColour (base);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

    if (caption.isNotEmpty())
        paintWithCaption (g);
    else
        paintArrowOnly (g);
}

void ExpandButton::paintWithCaption (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cy = h / 2.0f;
    const auto t = 0.26f * h; // half the arrow's height
    const auto a = 0.9f * t;  // the arrow's width

    const auto font = boldFont (juce::jmin (h / 2.0f, 11.0f), 0.08f);
    const auto tw = font.getStringWidthFloat (caption);

    // Caption, gap and arrow are centred as one group.
    const auto x0 = w / 2.0f - (tw + gapBeforeArrow + a) / 2.0f;

    g.setFont (font);
    g.setColour (ThemePalette::texto);

    if (expandArrow)
    {
        g.drawText (caption, juce::Rectangle<float> (x0, 0.0f, tw, h), juce::Justification::centredLeft, false);
        const auto arrowX = x0 + tw + gapBeforeArrow;
        fillTriangle (g, { arrowX, cy - t }, { arrowX, cy + t }, { arrowX + a, cy });
    }
    else
    {
        fillTriangle (g, { x0 + a, cy - t }, { x0 + a, cy + t }, { x0, cy });
        g.drawText (caption, juce::Rectangle<float> (x0 + a + gapBeforeArrow, 0.0f, tw, h),
                    juce::Justification::centredLeft, false);
    }

    if (activityDot)
        fillDot (g, 6.5f, cy);
}

void ExpandButton::paintArrowOnly (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    const auto cy = h / 2.0f;
    const auto t = 0.32f * h;
    const auto a = 0.9f * t;

    // The dot takes the left edge, so the arrow moves over a little.
    const auto cx = (float) getWidth() / 2.0f + (activityDot ? 4.0f : 0.0f);

    g.setColour (ThemePalette::texto);

    if (expandArrow)
        fillTriangle (g, { cx - 0.5f * a, cy - t }, { cx - 0.5f * a, cy + t }, { cx + 0.6f * a, cy });
    else
        fillTriangle (g, { cx + 0.5f * a, cy - t }, { cx + 0.5f * a, cy + t }, { cx - 0.6f * a, cy });

    if (activityDot)
        fillDot (g, 5.5f, cy);
}
} // namespace torvel
