/*
 * Sets up a strip and answers questions about its state and geometry. The public class forwards to
 * an Impl that holds the state, and building the Impl lays out its pages at once, so they can be
 * read before any picture exists. The static functions work in logical units and need no instance.
 */
#include "StripRendererImpl.h"

#include "CurrentTheme.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <cmath>

namespace torvel
{
StripRenderer::Impl::Impl (TorvelAudioProcessor& owner, MeterBallistics* meterRecord, Mode stripMode)
    : processor (owner),
      meters (meterRecord),
      mode (stripMode),
      page (stripMode == wide ? widePage : mixPage),
      titleColour (ThemePalette::rotulos.getARGB())
{
    // Runs in the body because it reads the processor and mode set above.
    buildLayout();
}

StripRenderer::StripRenderer (TorvelAudioProcessor& processor, MeterBallistics* meters, Mode mode)
    : impl (std::make_unique<Impl> (processor, meters, mode))
{
}

// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
StripRenderer::~StripRenderer() = default;

const juce::Image& StripRenderer::getImage() const noexcept
{
    return impl->output;
}

// Only stores the values; nothing is redrawn here.
void StripRenderer::setTitle (const juce::String& title, std::uint32_t colour)
{
    impl->title = title;
    impl->titleColour = colour;
}

int StripRenderer::getColumnHeight() const noexcept
{
    constexpr float columnScale = 170.0f / logicalWidth;
    // Rounded up so the last partial pixel row is kept: 680 units * 1.36 = 924.8 gives 925.
    return (int) std::ceil (impl->logicalHeight() * columnScale);
}

StripRenderer::Mode StripRenderer::getMode() const noexcept { return impl->mode; }
int StripRenderer::getCurrentPage() const noexcept { return impl->page; }
// The index is not checked and must be a PageIndex. Pages of the other mode are empty.
const StripRenderer::Page& StripRenderer::getPage (int index) const noexcept { return impl->pages[(size_t) index]; }
int StripRenderer::getHoverKnob() const noexcept { return impl->hoverKnob; }
int StripRenderer::getDragKnob() const noexcept { return impl->dragKnob; }

float StripRenderer::scaleForWidth (int width) noexcept
{
    return std::max ((float) width / logicalWidth, 0.1f);
}

juce::Rectangle<float> StripRenderer::knobHitBounds (const Knob& knob) noexcept
{
    // Reaches 3 units above the knob and 13 below it, which takes in the caption.
    return { knob.x - 18.0f, knob.y - knob.radius - 3.0f, 36.0f, 2.0f * knob.radius + 16.0f };
}

juce::Rectangle<float> StripRenderer::tabBounds (int tab) noexcept
{
    constexpr float tabWidth = 115.0f / 3.0f; // three tabs, 2 units apart, within the panels' width
    // The tabs end at y = 89, 3 units above the compact pages' top of 92.
    return { 3.0f + (tabWidth + 2.0f) * (float) tab, 75.0f, tabWidth, 14.0f };
}

juce::Rectangle<float> StripRenderer::stripsButtonBounds() noexcept
{
    return { 88.0f, 4.0f, 33.0f, 11.0f };
}
} // namespace torvel
