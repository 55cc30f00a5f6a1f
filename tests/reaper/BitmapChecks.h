#pragma once

// Checks of what the plug-in drew into a stand-in for REAPER's bitmap.

#include "FakeReaperHost.h"
#include "ThemePalette.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace torvel::test
{
// A pixel as JUCE stores it, the form REAPER's bitmap takes.
inline std::uint32_t nativePixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const std::uint32_t*> (data.getPixelPointer (x, y));
}

// Every row of the bitmap holds the image's row, or the background below the
// image; nothing outside the rows was written.
inline void expectBitmapShows (FakeBitmap& bitmap, const juce::Image& image)
{
    const auto fondo = ThemePalette::fondo.getPixelARGB().getNativeARGB();
    for (int row = 0; row < bitmap.height(); ++row)
        for (int x = 0; x < bitmap.width(); ++x)
        {
            const auto expected = row < image.getHeight() ? nativePixel (image, x, row) : fondo;
            ASSERT_EQ (bitmap.at (x, row), expected) << "row " << row << " x " << x;
        }
    EXPECT_TRUE (bitmap.guardsIntact());
    EXPECT_TRUE (bitmap.gapsUntouched());
}
} // namespace torvel::test
