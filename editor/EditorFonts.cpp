/*
 * Builds the editor's plain and bold fonts through one helper, which limits the height before the
 * font is made.
 */
#include "EditorFonts.h"

#include <cmath>

namespace torvel
{
namespace
{
float limitHeight (float height)
{
    // Handled before jlimit, whose comparisons would let NaN through; only positive infinity gets
    // the largest height.
    if (! std::isfinite (height))
        return height > 0.0f ? 10000.0f : 0.1f;

    return juce::jlimit (0.1f, 10000.0f, height);
}

juce::Font makeFont (float height, int styleFlags, float kerningFactor)
{
    juce::Font font (limitHeight (height), styleFlags);

    if (kerningFactor != 0.0f)
        font.setExtraKerningFactor (kerningFactor);

    return font;
}
} // namespace

juce::Font plainFont (float height, float kerningFactor)
{
    return makeFont (height, juce::Font::plain, kerningFactor);
}

juce::Font boldFont (float height, float kerningFactor)
{
    return makeFont (height, juce::Font::bold, kerningFactor);
}
} // namespace torvel
