/*
 * Checks how EmbedPainting puts a picture into a host's bitmap and how it draws the track panel
 * bar. In the copying tests an image goes through copyToBitmap into a FakeBitmap, whose stored
 * pixels are then compared with the source, taking row order, row span and background into
 * account. The remaining tests look at the scale worked out from a dpi value, at single pixels of
 * the drawn bar and at the text of its key.
 */
#include "EmbedPainting.h"

#include "BitmapChecks.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using test::FakeBitmap;

// A small image whose every pixel differs from its neighbours.
juce::Image numberedImage (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // Red carries the column and green the row, so pixel (2, 1) is 12, 101, 7 and a shifted or
    // swapped row shows up. The bytes wrap beyond 246 columns or 156 rows.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (10 + x), (juce::uint8) (100 + y), 7, (juce::uint8) 255));
    return image;
}

TEST (EmbedPainting, CopiesImageRowsAndFillsBelowWithTheBackground)
{
    const auto image = numberedImage (5, 4);
    // Against the four image rows, height 2 cuts the picture off, 4 fits it and 7 leaves three
    // rows of background. Span 5 packs the rows tightly, while 9 leaves four gap pixels after
    // each.
    for (bool flipped : { false, true })
        for (int height : { 2, 4, 7 })
            for (int rowSpan : { 5, 9 })
            {
                SCOPED_TRACE (testing::Message() << "flipped " << flipped << " height " << height << " span " << rowSpan);
                FakeBitmap bitmap (5, height, rowSpan, flipped);
                ASSERT_TRUE (EmbedPainting::copyToBitmap (image, bitmap, ThemePalette::fondo));
                test::expectBitmapShows (bitmap, image);
            }
}

TEST (EmbedPainting, FlippedBitmapReceivesRowZeroInItsLastStoredRow)
{
    const auto image = numberedImage (3, 3);
    FakeBitmap bitmap (3, 3, 3, true);
    ASSERT_TRUE (EmbedPainting::copyToBitmap (image, bitmap, ThemePalette::fondo));
    // With a span of 3, index 2 * 3 is the first pixel of the third stored row.
    EXPECT_EQ (bitmap.pixels()[2 * 3], test::nativePixel (image, 0, 0));
    EXPECT_EQ (bitmap.pixels()[0], test::nativePixel (image, 0, 2));
}

// The host's bitmap is trusted for nothing: no pixels, or rows shorter than
// the width, and nothing is drawn.
TEST (EmbedPainting, UndrawableBitmapsAreLeftAlone)
{
    const auto image = numberedImage (6, 6);

    // Six pixels written at a span of 4 would spill into the next row, and the last row, starting
    // at 20 of 24 stored pixels, would run two words into the guard.
    FakeBitmap shortRows (6, 6, 4);
    EXPECT_FALSE (EmbedPainting::copyToBitmap (image, shortRows, ThemePalette::fondo));
    EXPECT_TRUE (shortRows.untouched());
    EXPECT_TRUE (shortRows.guardsIntact());

    FakeBitmap noPixels (6, 6);
    noPixels.nullPixels = true;
    EXPECT_FALSE (EmbedPainting::copyToBitmap (image, noPixels, ThemePalette::fondo));
    noPixels.nullPixels = false;
    EXPECT_TRUE (noPixels.untouched());

    // A negative span leaves FakeBitmap with guard words only, so just the check is called here
    // and no copy is tried.
    FakeBitmap negativeSpan (6, 6, -6);
    EXPECT_FALSE (EmbedPainting::isDrawable (negativeSpan));
}

TEST (EmbedPainting, ImageWithoutPixelsFillsTheBitmap)
{
    FakeBitmap bitmap (4, 3);
    ASSERT_TRUE (EmbedPainting::copyToBitmap (juce::Image(), bitmap, ThemePalette::fondo));
    test::expectBitmapShows (bitmap, juce::Image()); // no rows: every row is the background
}

//==============================================================================
TEST (EmbedPainting, DpiGivesTheTrackPanelScale)
{
    // 256 stands for scale 1, so 384 / 256 = 1.5. Zero and negative values fall back to 1.
    EXPECT_FLOAT_EQ (EmbedPainting::scaleForDpi (384), 1.5f);
    EXPECT_FLOAT_EQ (EmbedPainting::scaleForDpi (256), 1.0f);
    EXPECT_FLOAT_EQ (EmbedPainting::scaleForDpi (0), 1.0f);
    EXPECT_FLOAT_EQ (EmbedPainting::scaleForDpi (-256), 1.0f);
}

TEST (EmbedPainting, TrackPanelBarScalesItsPlate)
{
    const int width = 200, height = 30;
    const auto atOne = EmbedPainting::drawTrackPanelBar (width, height, 1.0f);
    const auto atOneAndAHalf = EmbedPainting::drawTrackPanelBar (width, height, 1.5f);

    ASSERT_EQ (atOne.getWidth(), width);
    ASSERT_EQ (atOne.getHeight(), height);
    EXPECT_EQ (atOne.getPixelAt (0, 0), ThemePalette::fondo);
    // Row 5 lies within the plate's height, so this shows that the plate stops short of the right
    // edge.
    EXPECT_EQ (atOne.getPixelAt (width - 1, 5), ThemePalette::fondo);

    // The plate runs from 1 to 15 units down: at scale 1.5 it reaches pixel
    // row 20, at scale 1 it does not.
    EXPECT_EQ (atOne.getPixelAt (8, 12), ThemePalette::placa);
    EXPECT_EQ (atOne.getPixelAt (8, 20), ThemePalette::fondo);
    EXPECT_EQ (atOneAndAHalf.getPixelAt (8, 20), ThemePalette::placa);
    // The plate's lower edge is at 15 * 1.5 = 22.5, which puts row 25 below it.
    EXPECT_EQ (atOneAndAHalf.getPixelAt (8, 25), ThemePalette::fondo);

    // The name is drawn in the label colour somewhere on the plate.
    auto hasLabelPixels = [] (const juce::Image& image) {
        // The comparison is exact, so a blended edge pixel of the lettering does not count; at
        // least one pixel must have the full label colour.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == ThemePalette::rotulos)
                    return true;
        return false;
    };
    EXPECT_TRUE (hasLabelPixels (atOne));
    EXPECT_TRUE (hasLabelPixels (atOneAndAHalf));
}

TEST (EmbedPainting, TrackPanelKeyHoldsSizeScaleAndBackground)
{
    const auto key = EmbedPainting::trackPanelKey (200, 30, 1.5f);
    // The background enters as its ARGB value in decimal, so another background colour gives
    // another key.
    EXPECT_EQ (key, "200x30|1.5|" + juce::String ((juce::uint32) ThemePalette::fondo.getARGB()));
    EXPECT_NE (key, EmbedPainting::trackPanelKey (200, 31, 1.5f));
    EXPECT_NE (key, EmbedPainting::trackPanelKey (200, 30, 1.0f));
}
} // namespace
} // namespace torvel
