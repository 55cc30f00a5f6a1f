/*
 * Checks the picture that StripRenderer paints, by reading single pixels or counting coloured
 * ones, and the rules for when it paints at all. The tests change a parameter, the meters, the
 * theme, the page or the clock, call render with a width, and then look at the image. render
 * returns true if it drew something new, and it also carries out the timed return to the MIX page.
 * Pixel positions are strip units times width / 125.
 */
#include "StripTestHelpers.h"

#include "CurrentTheme.h"
#include "EditorTestHelpers.h"
#include "MeterBallistics.h"
#include "StripRenderer.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
const juce::ModifierKeys none;

class StripRendererTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id) { return parameter (processor, id); }

    // A pixel of the picture at a point in strip units.
    juce::Colour at (const StripRenderer& s, juce::Point<float> p, float scale)
    {
        // The scale has to be the rendered width / 125, so 2.0 goes with render (250).
        return pixelAt (s.getImage(), (p * scale).roundToInt());
    }

    ScopedStripClock clock;
    TorvelAudioProcessor processor;
    MeterBallistics meters;
    StripRenderer strip { processor, &meters, StripRenderer::compact };
};

TEST_F (StripRendererTest, PictureSizeFollowsTheWidth)
{
    StripRenderer wide (processor, &meters, StripRenderer::wide);

    struct Case
    {
        StripRenderer* renderer;
        int width, expectedHeight;
    };

    // Heights follow the width as 400 : 125 or 680 : 125, so 170 on the wide strip gives 924.8,
    // rounded to 925. The scale stops at 0.1, which is why widths 12 and 1 both give 40.
    const Case cases[] {
        { &strip, 125, 400 }, { &strip, 250, 800 }, { &strip, 12, 40 }, // 0.1 at most this narrow
        { &strip, 1, 40 },    { &wide, 170, 925 },  { &wide, 125, 680 },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.renderer->render (c.width));
        EXPECT_EQ (c.renderer->getImage().getWidth(), c.width);
        EXPECT_EQ (c.renderer->getImage().getHeight(), c.expectedHeight) << c.width;
    }

    // The column height fits a width of 170, as in 170 * 3.2 = 544, and ignores the last width
    // rendered, which was 1 for this strip.
    EXPECT_EQ (strip.getColumnHeight(), 544);
    EXPECT_EQ (wide.getColumnHeight(), 925);
}

TEST_F (StripRendererTest, NoWidthDrawsNothing)
{
    EXPECT_FALSE (strip.render (0));
    EXPECT_TRUE (strip.getImage().isNull());

    ASSERT_TRUE (strip.render (125));
    // A refused width leaves the earlier picture in place.
    EXPECT_FALSE (strip.render (-5));
    EXPECT_EQ (strip.getImage().getWidth(), 125);
}

TEST_F (StripRendererTest, RendersOnlyWhenSomethingShownChanged)
{
    ASSERT_TRUE (strip.render (125));
    // Passing time alone is no reason to redraw while nothing shown has changed.
    clock.advance (40.0);
    EXPECT_FALSE (strip.render (125));

    auto& drive = param ("drive");
    drive.setValueNotifyingHost (drive.getValue() + 0.01f);
    EXPECT_TRUE (strip.render (125));
    EXPECT_FALSE (strip.render (125));

    // Below 1/10000 of the range nothing visible moves.
    drive.setValueNotifyingHost (0.5f);
    // Draws 0.5 first, so that the next step is measured from there: 0.00002 is below the 0.0001
    // that counts.
    strip.render (125);
    drive.setValueNotifyingHost (0.50002f);
    EXPECT_FALSE (strip.render (125));

    // The curve depends on the sample rate.
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    EXPECT_TRUE (strip.render (125));
    EXPECT_FALSE (strip.render (125));

    strip.setTitle ("2  Bass", 0xff336699);
    EXPECT_TRUE (strip.render (125));

    EXPECT_TRUE (strip.render (126)); // a new size
}

TEST_F (StripRendererTest, PanelsAndTabsInThemeColours)
{
    constexpr float scale = 2.0f;
    ASSERT_TRUE (strip.render (250));

    EXPECT_TRUE (coloursNear (at (strip, { 1.0f, 1.0f }, scale), ThemePalette::fondo));
    EXPECT_TRUE (coloursNear (at (strip, { 60.0f, 70.0f }, scale), ThemePalette::panel));      // meter plate
    EXPECT_TRUE (coloursNear (at (strip, { 62.0f, 250.0f }, scale), ThemePalette::panel));     // FILTERS panel
    EXPECT_TRUE (coloursNear (at (strip, { 6.0f, 82.0f }, scale), ThemePalette::texto));       // MIX tab, lit
    EXPECT_TRUE (coloursNear (at (strip, { 46.0f, 82.0f }, scale), ThemePalette::placa2));     // DYN tab
    EXPECT_TRUE (coloursNear (at (strip, { 99.5f, 100.0f }, scale), ThemePalette::secundario)); // eq_on, on

    // The mouse comes in at width 125 although the picture is 250 wide; the width passed with the
    // event sets the scale of its position.
    strip.mouseDown ({ 60.0f, 80.0f }, 125, none);
    ASSERT_TRUE (strip.render (250));
    EXPECT_TRUE (coloursNear (at (strip, { 6.0f, 82.0f }, scale), ThemePalette::placa2));
    EXPECT_TRUE (coloursNear (at (strip, { 46.0f, 82.0f }, scale), ThemePalette::texto));
}

TEST_F (StripRendererTest, ThemeChangeRedrawsInTheNewColours)
{
    ASSERT_TRUE (strip.render (125));
    // Kept as a copy, because fondo itself changes with the theme. The last check needs it to show
    // that the background really became different.
    const auto oldBackground = at (strip, { 1.0f, 1.0f }, 1.0f);

    applyFamilyTheme (2);
    EXPECT_TRUE (strip.render (125));
    EXPECT_TRUE (coloursNear (at (strip, { 1.0f, 1.0f }, 1.0f), ThemePalette::fondo));
    EXPECT_FALSE (coloursNear (at (strip, { 1.0f, 1.0f }, 1.0f), oldBackground));

    applyFactoryTheme();
}

TEST_F (StripRendererTest, ReturnsToMixTwelveSecondsAfterTheLastMouseEvent)
{
    strip.mouseDown ({ 60.0f, 80.0f }, 125, none);
    clock.advance (12000.0);
    // Exactly 12000 ms is still inside the wait; one more millisecond ends it.
    strip.render (125);
    EXPECT_EQ (strip.getCurrentPage(), StripRenderer::dynamicsPage);

    // x = 300 lies beyond the width of 125. If this counted, the wait would start again and the
    // page would stay.
    strip.mouseMove ({ 300.0f, 10.0f }, 125, none); // outside: not activity
    clock.advance (1.0);
    EXPECT_TRUE (strip.render (125));
    EXPECT_EQ (strip.getCurrentPage(), StripRenderer::mixPage);
}

TEST_F (StripRendererTest, StaysOnItsPageWhileAKnobIsHeld)
{
    strip.mouseDown ({ 60.0f, 80.0f }, 125, none);
    ASSERT_TRUE (strip.mouseDown ({ 25.0f, 132.25f }, 125, none));

    clock.advance (60000.0);
    strip.render (125);
    EXPECT_EQ (strip.getCurrentPage(), StripRenderer::dynamicsPage);

    // The release does not restart the wait, so the next render goes back to MIX at once.
    strip.mouseUp();
    strip.render (125);
    EXPECT_EQ (strip.getCurrentPage(), StripRenderer::mixPage);
    EXPECT_EQ (strip.getHoverKnob(), -1);
}

TEST_F (StripRendererTest, HoverShowsTheValueInTheKnobColour)
{
    constexpr float scale = 4.0f;
    const auto& knob = strip.getPage (StripRenderer::mixPage).knobs[5]; // DRIVE
    // The caption starts 3 units below the knob's edge. For DRIVE it spans x 19 to 61 and y
    // 327.125 to 336.125, times 4 in the 500-pixel picture.
    const auto caption = juce::Rectangle<float> (knob.x - 21.0f, knob.y + knob.radius + 3.0f, 42.0f, 9.0f) * scale;
    const auto knobColour = juce::Colour (knob.colour);

    ASSERT_TRUE (strip.render (500));
    // The plain caption may already hold pixels near the knob colour, so this count is the
    // baseline that the hover has to exceed by more than 20.
    const auto plainCaptionPixels = countPixelsNear (strip.getImage(), caption.toNearestInt(), knobColour, 40);

    EXPECT_TRUE (strip.mouseMove ({ knob.x * scale, knob.y * scale }, 500, none));
    EXPECT_TRUE (strip.render (500));
    EXPECT_GT (countPixelsNear (strip.getImage(), caption.toNearestInt(), knobColour, 40), plainCaptionPixels + 20);
}

TEST_F (StripRendererTest, CurveIsFaintAndFlatWithTheEqOff)
{
    constexpr float scale = 2.0f;
    param ("hf_gain").setValueNotifyingHost (1.0f); // +17 dB shelf
    strip.mouseDown ({ 100.0f, 80.0f }, 125, none); // EQ page

    // Between the 0-dB line and the curve, near the top of the range; and on
    // the 0-dB line, above the thin grid line, away from the shelf.
    const juce::Point<float> underCurve { 113.0f, 131.0f };
    // The curve area on the EQ page runs from y = 107 to 166, so its middle is 136.5 and this
    // point sits just above it.
    const juce::Point<float> onZeroLine { 60.0f, 136.0f };

    ASSERT_TRUE (strip.render (250));
    EXPECT_TRUE (coloursNear (at (strip, underCurve, scale),
                              over (ThemePalette::placa, ThemePalette::secundario.withAlpha (0.18f))));

    // Switched off, the EQ does nothing: its curve is the 0-dB line, at 35 %.
    param ("eq_on").setValueNotifyingHost (0.0f);
    ASSERT_TRUE (strip.render (250));
    EXPECT_TRUE (coloursNear (at (strip, underCurve, scale), ThemePalette::placa));
    EXPECT_TRUE (coloursNear (at (strip, onZeroLine, scale), over (ThemePalette::placa, ThemePalette::texto.withAlpha (0.35f))));
}

TEST_F (StripRendererTest, MeterBarsAndLeds)
{
    constexpr float scale = 2.0f;
    auto& slots = processor.engine.meters;

    // Runs one meter update: the values go in first, then blockCount rises, and the clock moves on
    // 20 ms before the render. The right peak is not written, which is why its bar stays empty.
    const auto feed = [&] (float peak, float gateDb, float compDb) {
        slots.inputPeakLeft.store (peak);
        slots.gateReductionDb.store (gateDb);
        slots.compReductionDb.store (compDb);
        slots.blockCount.fetch_add (1);
        clock.advance (20.0);
        return strip.render (250);
    };

    const auto inLeftRow = StripRenderer::meterRowY (0) - 2.0f;
    const auto inRightRow = StripRenderer::meterRowY (0) + 2.0f;
    // The LEDs are 21.5 units apart, so LED 4 is at 27 + 86 = 113.
    const auto led = [] (int row, int k) { return juce::Point<float> (27.0f + 21.5f * (float) k, StripRenderer::meterRowY (row)); };

    // In the gate row -7 dB lights LED 1 but not LED 2; in the compressor row -25 dB reaches LED
    // 4.
    ASSERT_TRUE (feed (1.0f, -7.0f, -25.0f)); // 0 dB
    EXPECT_TRUE (coloursNear (at (strip, { 90.0f, inLeftRow }, scale), ThemePalette::secundario));
    EXPECT_TRUE (coloursNear (at (strip, { 113.0f, inLeftRow }, scale), ThemePalette::placa2)); // above 0 dB
    EXPECT_TRUE (coloursNear (at (strip, { 40.0f, inRightRow }, scale), ThemePalette::placa2)); // silent side

    EXPECT_TRUE (coloursNear (at (strip, led (2, 1), scale), ThemePalette::gateColour));
    EXPECT_TRUE (coloursNear (at (strip, led (2, 2), scale), ThemePalette::placa2));
    EXPECT_TRUE (coloursNear (at (strip, led (3, 4), scale), ThemePalette::acento));

    // The point at x = 113, unlit at 0 dB, now turns red. With both reductions back at 0, LED 4
    // has to be out after a single 20 ms step.
    ASSERT_TRUE (feed (2.0f, 0.0f, 0.0f)); // +6 dB fills the bar
    EXPECT_TRUE (coloursNear (at (strip, { 90.0f, inLeftRow }, scale), ThemePalette::secundario));
    EXPECT_TRUE (coloursNear (at (strip, { 113.0f, inLeftRow }, scale), ThemePalette::alertRed));
    EXPECT_TRUE (coloursNear (at (strip, led (3, 4), scale), ThemePalette::placa2));
}
} // namespace
} // namespace torvel::test
