/*
 * Turns a few numbers into placed items on a page. A cursor, y, runs down the page: section() and
 * curve() move it past what they add, endRow() and endSection() move it on, and the other calls
 * place items at it and leave it alone. init() has to come first, because the row height and knob
 * radius it works out are used by the calls after it. Items are appended, so the page should start
 * empty.
 */
#include "StripRenderer.h"

namespace torvel
{
namespace
{
// Each page starts under the title plate and the meters; the compact strip
// also leaves room for its page tabs.
constexpr float compactTop = 92.0f;
constexpr float wideTop = 75.0f;

// Pages end this far above the bottom of the canvas, as far as the panels
// are from the sides.
constexpr float bottomMargin = 3.0f;

constexpr float sectionX = 3.0f;
constexpr float sectionWidth = 119.0f;
constexpr float captionHeight = 13.0f;
} // namespace

StripRenderer::PageBuilder::PageBuilder (Page& target, juce::AudioProcessorValueTreeState& parameters, Mode mode)
    : page (target),
      tree (parameters),
      top (mode == wide ? wideTop : compactTop),
      height (mode == wide ? wideHeight : compactHeight)
{
    y = top;
}

// Shares out what is left of the height after margins, titles, gaps and the extra units. The
// counts must match the calls that follow, or the page ends too high or runs over. The mix page (5
// sections, 4 rows, 57 extra) gets 400 - 3 - 92 - 57 - 75 - 12 = 161, so rows of 40.25.
void StripRenderer::PageBuilder::init (int sections, int knobRows, float extraHeight, float radiusCap)
{
    y = top;
    const auto titles = titleHeight * (float) sections;
    const auto gaps = sectionGap * (float) (sections - 1);
    rowHeight = (height - bottomMargin - top - extraHeight - titles - gaps) / (float) knobRows;
    // Keeping 15 units free leaves room for the 13-unit caption: a 40.25 row allows 12.625, which
    // a cap of 12 cuts to 12.
    knobRadius = std::min ((rowHeight - titleHeight) / 2.0f, radiusCap);
}

void StripRenderer::PageBuilder::section (const juce::String& title, juce::Colour colour,
                                          const char* switchParameterId, float contentHeight)
{
    // The panel includes its title, so contentHeight counts only what lies below it. It has to
    // equal the sum of the later row and curve steps, since nothing here checks it.
    page.sections.push_back ({ title, colour.getARGB(), { sectionX, y, sectionWidth, contentHeight + titleHeight } });

    if (switchParameterId != nullptr)
        toggle (switchParameterId, "ON", colour, { 97.0f, y + 3.0f, 21.0f, 10.0f },
                { sectionX, y, sectionWidth, titleHeight });

    y += titleHeight;
}

void StripRenderer::PageBuilder::knob (float x, const char* parameterId, const juce::String& label,
                                       juce::Colour colour, bool bipolar)
{
    // Centred in the row above its caption.
    const auto centreY = y + (rowHeight - 2.0f * knobRadius - captionHeight) / 2.0f + knobRadius;
    page.knobs.push_back ({ find (parameterId), label, colour.getARGB(), x, centreY, knobRadius, bipolar });
}

void StripRenderer::PageBuilder::rowToggle (float x, const char* parameterId, const juce::String& text,
                                            juce::Colour colour)
{
    const auto middle = y + rowHeight / 2.0f;
    toggle (parameterId, text, colour, { x - 15.0f, middle - 6.0f, 30.0f, 12.0f },
            { x - 17.0f, middle - 8.0f, 34.0f, 16.0f });
}

void StripRenderer::PageBuilder::toggle (const char* parameterId, const juce::String& text, juce::Colour colour,
                                         juce::Rectangle<float> bounds, juce::Rectangle<float> hitBounds)
{
    page.toggles.push_back ({ find (parameterId), text, colour.getARGB(), bounds, hitBounds });
}

void StripRenderer::PageBuilder::bandLabel (const juce::String& name, juce::Colour colour)
{
    page.bandLabels.push_back ({ name, colour.getARGB(), { 5.0f, y + 3.0f, 2.0f, rowHeight - 6.0f } });
}

void StripRenderer::PageBuilder::curve (float curveHeight)
{
    // The curve stops 3 units short of the space it takes, which separates it from the first row.
    page.eqCurveBounds = { 6.0f, y, 113.0f, curveHeight - 3.0f };
    y += curveHeight;
}

void StripRenderer::PageBuilder::link (juce::Rectangle<float> bounds, int targetPage)
{
    page.links.push_back ({ bounds, targetPage });
}

juce::RangedAudioParameter* StripRenderer::PageBuilder::find (const char* parameterId) const
{
    auto* parameter = tree.getParameter (parameterId);
    // An unknown ID gives null, and the assertion stops on it in debug builds only.
    jassert (parameter != nullptr); // every ID of the pages is in the parameter layout
    return parameter;
}
} // namespace torvel
