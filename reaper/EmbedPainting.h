#pragma once

#include "ReaperInterfaces.h"

#include <juce_graphics/juce_graphics.h>

namespace torvel
{
// Drawing into the bitmaps REAPER hands over with its paint messages.
namespace EmbedPainting
{
    // Whether a bitmap can be drawn into at all: it has pixels, a size, and
    // rows at least as long as its width.
    bool isDrawable (reaper::EmbedBitmap& bitmap);

    // Copies the image's rows into the bitmap, row 0 at the top (at the
    // bottom of a flipped bitmap), pixels unchanged; whatever the image does
    // not cover is filled with `fill`. Draws nothing and returns false when
    // the bitmap is not drawable.
    bool copyToBitmap (const juce::Image& image, reaper::EmbedBitmap& bitmap, juce::Colour fill);

    // The track panel's placeholder: a plate with the plug-in's name, drawn
    // at a display scale.
    juce::Image drawTrackPanelBar (int width, int height, float scale);

    // Everything the placeholder depends on, so an optional repaint with the
    // same key can be skipped.
    juce::String trackPanelKey (int width, int height, float scale);

    // A draw info's display scale: dpi / 256, or 1 when the dpi is unknown.
    float scaleForDpi (int dpi) noexcept;
} // namespace EmbedPainting
} // namespace torvel
