#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvel
{
// The small emblem on the title plate of the editor and of the mixer strip.
// Its gold never changes; its cut-out shows the theme's background colour,
// so it is built anew from the SVG whenever the theme changes.

// The emblem SVG with its cut-out colour ("#121614" in any case) replaced
// by the current ThemePalette::fondo as "#rrggbb".
juce::String themedEmblemSvg (const juce::String& svg);

// A new emblem in the current background colour; null when the SVG cannot
// be read, and the title plate is then drawn without it.
std::unique_ptr<juce::Drawable> createEmblemDrawable();

// The same from any SVG text: null when it is not XML or not an SVG
// document.
std::unique_ptr<juce::Drawable> createEmblemDrawableFrom (const juce::String& svg);
} // namespace torvel
