#pragma once

#include "ThemeColours.h"

namespace torvel
{
// The themes that come with the plug-in: the factory theme and the six
// family themes.

// The factory theme, as 32-bit ARGB values. Its derived colours are fixed
// values of their own, not computed from its roles: the palette was tuned by
// eye for this theme. They double as the derived colours' fallbacks for
// themes whose source colours are too grey to take a hue from.
namespace factoryTheme
{
inline constexpr std::array<juce::uint32, ThemeColours::numRoles> roles {
    0xff121614, 0xff1a201d, 0xff232a26, 0xffd9b45a, 0xffece6da, 0xffece6da, 0xff8a948e, 0xff93c9a0
};

inline constexpr juce::uint32 placa2 = 0xff2b332f;
inline constexpr juce::uint32 highBandColour = 0xffc98a72;
inline constexpr juce::uint32 lowMidBandColour = 0xff8fb0c8;
inline constexpr juce::uint32 lowBandColour = 0xffcbb79a;
inline constexpr juce::uint32 gateColour = 0xffb7a6d9;
inline constexpr juce::uint32 consoleColour = 0xffc9905e;
} // namespace factoryTheme

// One family theme. Family themes carry only their roles; applying one
// derives the other colours.
struct FamilyTheme
{
    const char* key;
    const char* spanishName;
    const char* englishName;
    std::array<juce::uint32, ThemeColours::numRoles> colours;
};

inline constexpr int numFamilyThemes = 6;

// A family theme's key in the settings is this prefix followed by its key.
inline constexpr const char* familyKeyPrefix = "familia:";

extern const std::array<FamilyTheme, numFamilyThemes> familyThemes;

// The index of the family theme that the settings key names exactly
// (case-sensitive), or -1.
int findFamilyTheme (const juce::String& key);

// The family theme at the index (clamped to the table) named in the
// interface language.
ThemeColours getFamilyTheme (int index, bool english);

// The settings key of the family theme at the index (clamped to the table).
juce::String familyThemeKey (int index);
} // namespace torvel
