#pragma once

#include <juce_graphics/juce_graphics.h>

namespace torvel
{
// The editor names no typeface: every text uses the framework's default one
// and differs only by height, style and kerning, so the interface looks the
// same wherever the default typeface is what the system offers.
//
// Heights are limited to 0.1..10000 (a height that is not a number counts
// as the smallest), so a layout that shrinks to nothing still gets a font.

// The default typeface in style "Regular".
juce::Font plainFont (float height, float kerningFactor = 0.0f);

// The default typeface in style "Bold": captions, titles and button texts.
juce::Font boldFont (float height, float kerningFactor = 0.0f);
} // namespace torvel
