#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace torvel
{
// Carrying a view's own colours to a new theme. Most of the editor paints
// straight from the palette, but some colours are set on components when
// they are built (a button's on colour, a knob's arc, a caption's text, the
// EQ curve's band colours). Those are recognised by the palette snapshot
// (ThemePalette::snapshot) they were taken from: each becomes the new
// snapshot's colour at the same place.

// The component colour ids that a theme change carries over, when a
// component has set them itself.
inline const std::array<int, 7> themeRecolourIds {
    juce::TextButton::buttonOnColourId,
    juce::TextButton::textColourOnId,
    juce::TextButton::textColourOffId,
    juce::Slider::rotarySliderFillColourId,
    juce::Label::textColourId,
    juce::Label::backgroundColourId,
    juce::Label::outlineWhenEditingColourId,
};

// The colour at the first place in the old snapshot whose red, green and
// blue match the colour's (alpha ignored), taken from the new snapshot with
// the colour's own alpha; the colour unchanged when nothing matches (a
// fixed colour such as the alert red, or a blend of theme colours).
juce::Colour remapThemeColour (juce::Colour colour, const std::vector<juce::uint32>& oldSnapshot,
                               const std::vector<juce::uint32>& newSnapshot);

// Re-colours one component: every id of themeRecolourIds that it has set
// itself, and an EQ curve's band colours.
void recolourComponent (juce::Component& component, const std::vector<juce::uint32>& oldSnapshot,
                        const std::vector<juce::uint32>& newSnapshot);

// recolourComponent on the root and then on all its descendants, depth
// first, each component before its children.
void recolourComponentTree (juce::Component& root, const std::vector<juce::uint32>& oldSnapshot,
                            const std::vector<juce::uint32>& newSnapshot);
} // namespace torvel
