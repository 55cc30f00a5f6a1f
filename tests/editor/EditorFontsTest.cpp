// The font helper: style, height limits and kerning of the editor's fonts.

#include "EditorFonts.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvel
{
namespace
{
// Builds both fonts at the same height, so the style flag is the one difference expected; the
// typeface must be the default sans serif, and kerning is 0 when the argument is left out.
TEST (EditorFonts, BoldAndPlainDifferOnlyInStyle)
{
    const auto bold = boldFont (11.0f);
    const auto plain = plainFont (11.0f);

    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (plain.isBold());
    EXPECT_FLOAT_EQ (bold.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (plain.getHeight(), 11.0f);
    EXPECT_EQ (bold.getTypefaceName(), plain.getTypefaceName());
    EXPECT_EQ (bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), 0.0f);
}

TEST (EditorFonts, KerningIsKept)
{
    EXPECT_FLOAT_EQ (boldFont (15.0f, 0.18f).getExtraKerningFactor(), 0.18f);
    EXPECT_FLOAT_EQ (plainFont (8.0f, 0.08f).getExtraKerningFactor(), 0.08f);
    EXPECT_TRUE (boldFont (15.0f, 0.18f).isBold());
}

TEST (EditorFonts, HeightIsLimited)
{
    // Heights are expected to end up between 0.1 and 10000: -5 gives 0.1 and infinity gives 10000.
    // NaN fails every ordered comparison, so a plain clamp could let it through; its row pins it
    // to the lower limit.
    const struct
    {
        float height;
        float expected;
    } cases[] = {
        { 0.0f, 0.1f },
        { -5.0f, 0.1f },
        { 0.05f, 0.1f },
        { 20000.0f, 10000.0f },
        { std::numeric_limits<float>::infinity(), 10000.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.1f },
    };

    for (const auto& c : cases)
    {
        // Names the failing height, since all rows share the same two checks.
        SCOPED_TRACE (c.height);
        EXPECT_FLOAT_EQ (boldFont (c.height).getHeight(), c.expected);
        EXPECT_FLOAT_EQ (plainFont (c.height).getHeight(), c.expected);
    }
}
} // namespace
} // namespace torvel
