#pragma once

#include "LangText.h"
#include "StripParams.h"

#include <array>
#include <vector>

namespace torvel
{
// What the expand buttons say. In the compact view their shared tooltip
// lists the active settings that only the expanded view shows, so a user
// who hears something the quick view cannot explain knows where to look.

// One setting the compact view hides, as the tooltip names it.
struct HiddenSectionName
{
    const char* key;
    const char* spanishUtf8;
    const char* englishUtf8;
};

// The thirteen hidden settings, in the order the tooltip lists them.
extern const std::array<HiddenSectionName, 13> hiddenSectionNames;

// The keys of hiddenSectionNames whose settings are active in the snapshot,
// in table order. Each test looks at the setting alone: the compressor's
// mix, link, key filter and channel mode count while the compressor is off,
// the mid gains while the EQ is off, and a gain that is not a number counts
// as set.
std::vector<juce::String> getHiddenActiveSections (const StripParams& params);

// The expand buttons' tooltip: in the expanded view the way back; in the
// compact view the way in, followed by one line per hidden active setting.
LangText makeExpandTooltip (bool expanded, const std::vector<juce::String>& hiddenKeys);

// The bar button's caption: "EXPAND"/"EXPANDIR" in the compact view,
// "MINIMIZE"/"MINIMIZAR" in the expanded one.
juce::String getExpandCaption (bool expanded, bool english);
} // namespace torvel
