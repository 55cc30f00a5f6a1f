#include "StripEmblem.h"

namespace torvel
{
std::unique_ptr<juce::Drawable> createStripEmblem()
{
    // The plug-in carries no emblem picture yet; the strip draws its title
    // alone until it does.
    return nullptr;
}
} // namespace torvel
