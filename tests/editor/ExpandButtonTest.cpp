/*
 * Checks the expand button by painting it into an image and sampling pixels at places worked out
 * from its layout. Three fields steer the painting: a caption turns the plain plate into the
 * captioned bar, expandArrow sets the arrow's direction, and activityDot adds a dot. Hover and
 * press are passed straight to paintButton(), so no mouse or window is involved.
 */
#include "ExpandButton.h"

#include "EditorFonts.h"
#include "EditorTestHelpers.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using test::over;
using test::pixelAt;
using test::pixelNear;

struct Look
{
    bool highlighted = false, down = false;
};

class ExpandButtonTest : public ::testing::Test
{
protected:
    // The palette is static and outlives a test, so it is reset both before and after.
    void SetUp() override { ThemePalette::setFactoryColours(); }
    void TearDown() override { ThemePalette::setFactoryColours(); }

    // The button painted over the background, as the content shows it.
    static juce::Image paint (ExpandButton& button, Look look = {})
    {
        // The background matters to the checks: the captioned plate is translucent and the corners
        // are rounded, so fondo shows in both.
        return test::paintImage (button.getWidth(), button.getHeight(),
                                 [&] (juce::Graphics& g) { button.paintButton (g, look.highlighted, look.down); },
                                 ThemePalette::fondo);
    }

    static bool isArrow (const juce::Image& image, juce::Point<int> p)
    {
        return test::coloursNear (pixelAt (image, p), ThemePalette::texto, 8);
    }
};

//==============================================================================
// The arrow-only button of the top bar, at its compact size 40 x 22:
// arrow half height 7.04, width 6.34, centred on x 20 (24 with the dot).

TEST_F (ExpandButtonTest, ArrowOnlyIsAPlainPlateWithTheArrowInTheMiddle)
{
    ExpandButton button;
    button.setSize (40, 22);
    EXPECT_TRUE (button.caption.isEmpty());
    EXPECT_TRUE (button.expandArrow);
    EXPECT_FALSE (button.activityDot);

    const auto image = paint (button);
    EXPECT_TRUE (pixelNear (image, { 4, 11 }, ThemePalette::placa2));
    EXPECT_TRUE (pixelNear (image, { 35, 4 }, ThemePalette::placa2));
    EXPECT_TRUE (pixelNear (image, { 9, 11 }, ThemePalette::placa2)); // no dot
    EXPECT_TRUE (pixelNear (image, { 0, 0 }, ThemePalette::fondo));   // rounded corner

    // Pointing right: tall at its left edge, a point at its right.
    EXPECT_TRUE (isArrow (image, { 18, 11 }));
    // The arrow spans x 16.8 to 23.2. At the centre of column 18 it still reaches 5.2 px above the
    // middle, so row 7 is inside; at column 22 it reaches 0.7 px, so row 6 is outside.
    EXPECT_TRUE (isArrow (image, { 18, 7 }));
    EXPECT_FALSE (isArrow (image, { 22, 6 }));
    EXPECT_TRUE (isArrow (image, { 21, 10 }));
}

TEST_F (ExpandButtonTest, MinimizeArrowPointsLeft)
{
    ExpandButton button;
    button.setSize (40, 22);
    button.expandArrow = false;

    const auto image = paint (button);
    // The same probes mirrored about x 20: column 18 becomes 39 - 18 = 21, and 22 becomes 17.
    EXPECT_TRUE (isArrow (image, { 21, 7 }));
    EXPECT_FALSE (isArrow (image, { 17, 6 }));
    EXPECT_TRUE (isArrow (image, { 18, 10 }));
}

TEST_F (ExpandButtonTest, ActivityDotSitsLeftAndMovesTheArrowOver)
{
    ExpandButton button;
    button.setSize (40, 22);
    button.activityDot = true;

    const auto image = paint (button);
    EXPECT_TRUE (pixelNear (image, { 9, 11 }, ThemePalette::consoleColour));
    // Centred on 24 the arrow lies 4 px further right, so the probes move from 18 to 22 and from
    // 22 to 26, and column 18 is bare plate.
    EXPECT_TRUE (isArrow (image, { 22, 7 }));
    EXPECT_FALSE (isArrow (image, { 26, 6 }));
    EXPECT_FALSE (isArrow (image, { 18, 11 }));
}

TEST_F (ExpandButtonTest, HoverAndPressBrightenThePlate)
{
    ExpandButton plain, captioned;
    plain.setSize (40, 22);
    captioned.setSize (240, 26);
    captioned.caption = "EXPAND";
    const auto wash = ThemePalette::consoleColour.withAlpha ((juce::uint8) 56);

    // Press takes precedence: with both flags the step is 0.15, not 0.07 + 0.15. brighter (0)
    // leaves a colour as it is, so the resting row can use the same formula.
    const struct { const char* what; Look look; float brighter; } cases[] {
        { "resting", {}, 0.0f },
        { "hovered", { true, false }, 0.07f },
        { "pressed", { false, true }, 0.15f },
        { "pressed while hovered", { true, true }, 0.15f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (pixelNear (paint (plain, c.look), { 4, 4 }, ThemePalette::placa2.brighter (c.brighter)));
        // The wash is brightened before it is laid over the background, so fondo itself keeps its
        // colour.
        EXPECT_TRUE (pixelNear (paint (captioned, c.look), { 4, 4 }, over (ThemePalette::fondo, wash.brighter (c.brighter))));
    }
}

//==============================================================================
// The captioned bar: caption, a 6 px gap and the arrow centred as a group.

TEST_F (ExpandButtonTest, CaptionedExpandHasTheArrowRightOfTheCaption)
{
    ExpandButton button;
    button.setSize (240, 26);
    button.caption = "EXPAND";

    // At 26 px, t is 6.76 and the arrow's width a is 6.08. The caption is measured with the font
    // instead of given as a number, so the probes follow the font in use. x0 is the left edge of
    // caption, gap and arrow taken together.
    const float h = 26.0f, t = 0.26f * h, a = 0.9f * t;
    const auto tw = boldFont (11.0f, 0.08f).getStringWidthFloat (button.caption);
    const auto x0 = 120.0f - (tw + 6.0f + a) / 2.0f;

    const auto image = paint (button);
    // 0.3 of the way in is close to the arrow's tall left side. The next two probes lie 4 px
    // before the group and 3 px after it.
    EXPECT_TRUE (isArrow (image, { juce::roundToInt (x0 + tw + 6.0f + 0.3f * a), 13 }));
    EXPECT_FALSE (isArrow (image, { juce::roundToInt (x0 - 4.0f), 13 }));
    EXPECT_FALSE (isArrow (image, { juce::roundToInt (x0 + tw + 6.0f + a + 3.0f), 13 }));

    // Some text between the group's left edge and the arrow.
    EXPECT_GT (test::countPixelsNear (image, juce::Rectangle<float> (x0, 0.0f, tw, h).toNearestInt(), ThemePalette::texto, 40), 10);

    // The dot at the far left, only when asked for.
    EXPECT_FALSE (test::coloursNear (pixelAt (image, { 10, 13 }), ThemePalette::consoleColour, 8));
    button.activityDot = true;
    EXPECT_TRUE (pixelNear (paint (button), { 10, 13 }, ThemePalette::consoleColour));
}

TEST_F (ExpandButtonTest, CaptionedMinimizeHasTheArrowLeftOfTheCaption)
{
    ExpandButton button;
    button.setSize (150, 22);
    button.caption = "MINIMIZE";
    button.expandArrow = false;

    const float h = 22.0f, t = 0.26f * h, a = 0.9f * t;
    const auto tw = boldFont (11.0f, 0.08f).getStringWidthFloat (button.caption);
    const auto x0 = 75.0f - (tw + 6.0f + a) / 2.0f;

    const auto image = paint (button);
    // Pointing left, the arrow has its tall side on the right, hence 0.7 of its width. The caption
    // starts after the arrow and the gap.
    EXPECT_TRUE (isArrow (image, { juce::roundToInt (x0 + 0.7f * a), 11 }));
    EXPECT_FALSE (isArrow (image, { juce::roundToInt (x0 - 3.0f), 11 }));
    EXPECT_GT (test::countPixelsNear (image, juce::Rectangle<float> (x0 + a + 6.0f, 0.0f, tw, h).toNearestInt(),
                                      ThemePalette::texto, 40), 10);
}

TEST_F (ExpandButtonTest, ShowsAPointingHand)
{
    ExpandButton button;
    // This holds straight after construction, before the button has a size or a parent.
    EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (button.getName().isEmpty());
}
} // namespace
} // namespace torvel
