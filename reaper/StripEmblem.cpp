#include "StripEmblem.h"

#include "EmblemDrawable.h"

namespace torvel
{
std::unique_ptr<juce::Drawable> createStripEmblem()
{
    // The editor's emblem, in the theme in force now: the strip asks for a
    // new one each time it rebuilds its pictures after a theme change.
    return createEmblemDrawable();
}
} // namespace torvel
