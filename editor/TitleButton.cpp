/*
 * Draws a button face as a translucent white wash, leaving the pixels beneath untouched at rest.
 */
#include "TitleButton.h"

namespace torvel
{
TitleButton::TitleButton()
    : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TitleButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
        return;

    // Pressed wins over hovered when both are set: 0.08, not 0.04.
    const float alpha = shouldDrawButtonAsDown ? 0.08f : 0.04f;
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}
} // namespace torvel
