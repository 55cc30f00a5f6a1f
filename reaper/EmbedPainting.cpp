/*
 * Fills REAPER's bitmaps from JUCE images and draws the track panel's plate. Nothing is kept
 * between calls. The scale that scaleForDpi derives is meant for both drawTrackPanelBar and
 * trackPanelKey, and the finished image can then go through copyToBitmap, which checks the bitmap
 * with isDrawable before writing to it.
 */
#include "EmbedPainting.h"

#include "ThemePalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace torvel::EmbedPainting
{
namespace
{
    void fillRow (std::uint32_t* row, int count, std::uint32_t pixel)
    {
        std::fill (row, row + count, pixel);
    }
} // namespace

bool isDrawable (reaper::EmbedBitmap& bitmap)
{
    const int width = bitmap.width();
    return bitmap.pixels() != nullptr && width > 0 && bitmap.height() > 0 && bitmap.rowSpan() >= width;
}

bool copyToBitmap (const juce::Image& source, reaper::EmbedBitmap& bitmap, juce::Colour fill)
{
    if (! isDrawable (bitmap))
        return false;

    auto* const pixels = bitmap.pixels();
    const int width = bitmap.width(), height = bitmap.height();
    // Counted in pixels, not bytes, and widened so that the row offset is not computed in int.
    const auto rowSpan = (std::ptrdiff_t) bitmap.rowSpan();
    const bool flipped = bitmap.flipped();
    // Premultiplied by its alpha, as the pixels of JUCE's ARGB images are, so filled and copied
    // parts match.
    const auto fillPixel = fill.getPixelARGB().getNativeARGB();

    // REAPER takes JUCE's ARGB bytes as they are; anything else is converted
    // first.
    const auto image = source.isValid() && source.getFormat() != juce::Image::ARGB
                           ? source.convertedToFormat (juce::Image::ARGB)
                           : source;
    const int imageRows = image.isValid() ? std::min (height, image.getHeight()) : 0;
    const int imageColumns = image.isValid() ? std::min (width, image.getWidth()) : 0;
    // Opened only when there are rows to copy; an invalid or empty image leaves it unset, and
    // every row is filled.
    std::optional<juce::Image::BitmapData> data;
    if (imageRows > 0)
        data.emplace (image, juce::Image::BitmapData::readOnly);

    for (int i = 0; i < height; ++i)
    {
        // In a flipped bitmap of height 3, image row 0 goes to row 2.
        const auto destinationRow = (std::ptrdiff_t) (flipped ? height - 1 - i : i);
        auto* row = pixels + rowSpan * destinationRow;

        if (i < imageRows)
        {
            // A 100-pixel row in a bitmap 120 wide leaves 20 to fill; a wider image loses its
            // right side. Pixels between width and row span are not touched.
            std::memcpy (row, data->getLinePointer (i), (size_t) imageColumns * sizeof (std::uint32_t));
            fillRow (row + imageColumns, width - imageColumns, fillPixel);
        }
        else
        {
            fillRow (row, width, fillPixel);
        }
    }
    return true;
}

float scaleForDpi (int dpi) noexcept
{
    // 256 gives 1 and 512 gives 2; zero or less counts as unknown.
    return dpi >= 1 ? (float) dpi / 256.0f : 1.0f;
}

juce::String trackPanelKey (int width, int height, float scale)
{
    // The separators keep sizes such as 1 by 23 and 12 by 3 from giving the same key.
    return juce::String (width) + "x" + juce::String (height) + "|" + juce::String (scale) + "|"
           + juce::String ((juce::uint32) ThemePalette::fondo.getARGB());
}

juce::Image drawTrackPanelBar (int width, int height, float scale)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // Filled before the transform is added, so the background covers the whole image whatever the
    // scale.
    g.fillAll (ThemePalette::fondo);
    g.addTransform (juce::AffineTransform::scale (scale));

    // In unscaled units: 200x40 pixels at scale 2 give a plate of 96 by 14. Tiny sizes stop at 0
    // instead of going negative.
    const float w = std::max ((float) width / scale - 4.0f, 0.0f);
    const float h = std::max (std::min (16.0f, (float) height / scale) - 2.0f, 0.0f);
    g.setColour (ThemePalette::placa);
    g.fillRoundedRectangle (2.0f, 1.0f, w, h, 3.0f);

    g.setColour (ThemePalette::rotulos);
    g.setFont (juce::Font (8.0f, juce::Font::bold).withExtraKerningFactor (0.08f));
    const juce::Rectangle<int> textArea (2, 1, (int) std::nearbyint (w), (int) std::nearbyint (h));
    // The text goes through CharPointer_UTF8 because it holds bytes beyond ASCII. It stays on one
    // line and may be squeezed to 60% of its width to fit.
    g.drawFittedText (juce::String (juce::CharPointer_UTF8 ("TORVEL \xc2\xb7 MCP")), textArea,
                      juce::Justification::centred, 1, 0.6f);
    return image;
}
} // namespace torvel::EmbedPainting
