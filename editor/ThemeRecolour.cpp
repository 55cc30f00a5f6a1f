/*
 * Swaps the colours held by a component tree from one palette snapshot to another: the tree walk
 * recolours each component, which passes its colours one by one through the RGB lookup.
 */
#include "ThemeRecolour.h"

#include "EqCurveView.h"

namespace torvel
{
juce::Colour remapThemeColour (juce::Colour colour, const std::vector<juce::uint32>& oldSnapshot,
                               const std::vector<juce::uint32>& newSnapshot)
{
    constexpr juce::uint32 rgbMask = 0x00ffffff;
    const auto rgb = colour.getARGB() & rgbMask;
    // The shorter snapshot bounds the search, so both indexes stay valid; an empty one changes
    // nothing.
    const auto entries = juce::jmin (oldSnapshot.size(), newSnapshot.size());

    for (size_t i = 0; i < entries; ++i)
        if ((oldSnapshot[i] & rgbMask) == rgb)
            return juce::Colour (newSnapshot[i]).withAlpha (colour.getAlpha());

    return colour;
}

void recolourComponent (juce::Component& component, const std::vector<juce::uint32>& oldSnapshot,
                        const std::vector<juce::uint32>& newSnapshot)
{
    // Inherited colours are skipped: setting them here would pin them to the component, which
    // would then stop following its look-and-feel.
    for (const auto id : themeRecolourIds)
        if (component.isColourSpecified (id))
            component.setColour (id, remapThemeColour (component.findColour (id), oldSnapshot, newSnapshot));

    // Band colours are plain fields without colour ids, so the loop above misses them.
    if (auto* curve = dynamic_cast<EqCurveView*> (&component))
        for (auto& band : curve->bands)
            band.colour = remapThemeColour (band.colour, oldSnapshot, newSnapshot);
}

void recolourComponentTree (juce::Component& root, const std::vector<juce::uint32>& oldSnapshot,
                            const std::vector<juce::uint32>& newSnapshot)
{
    recolourComponent (root, oldSnapshot, newSnapshot);

    for (auto* child : root.getChildren())
        recolourComponentTree (*child, oldSnapshot, newSnapshot);
}
} // namespace torvel
