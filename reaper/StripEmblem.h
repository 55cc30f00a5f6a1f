#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvel
{
// The small emblem of the compact strip's title plate, in the current
// theme's colours; null when there is no picture to draw, and the title plate
// is then drawn without it.
std::unique_ptr<juce::Drawable> createStripEmblem();
} // namespace torvel
