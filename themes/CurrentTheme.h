#pragma once

#include "ThemeColours.h"

#include <optional>

namespace torvel
{
// Which theme the process shows, and the operations that choose one. The
// choice is shared by every instance in the process and persisted in the
// settings as a theme key:
//   ""                     the factory theme
//   "familia:<family key>" a family theme
//   anything else          the file name, with its extension, of a theme
//                          file directly inside the themes folder
//
// Every load and every choice raises ThemePalette::serial, which is how open
// editors and strip pictures learn that they must re-colour. None of these
// re-colours anything itself.
//
// Message thread only.

// The key of the theme in force; empty at start and whenever the factory
// theme is in force.
juce::String& currentThemeKey();

// The theme a key names, with a family theme named in the given language;
// nothing for the empty key, for a file key that is not a plain file name
// and for a file that cannot be read as a theme.
std::optional<ThemeColours> loadThemeByKey (const juce::String& key, bool english);

// Brings in the theme stored in the settings, the factory theme when it
// cannot be loaded. A stored key that fails is left in the settings, so the
// theme comes back once its file is readable again.
void loadSavedTheme();

// Choose a theme and store the choice at once.
void applyFactoryTheme();
void applyFamilyTheme (int index);

// False, with nothing changed, when the file cannot be read as a theme.
bool applyThemeFile (const juce::File& file);

// The theme in force as the theme editor starts from it: named in the
// interface language (a file theme by its file name without extension, the
// factory theme with an empty name), with the palette's current role
// colours, live edits included.
ThemeColours getCurrentThemeColours();
} // namespace torvel
