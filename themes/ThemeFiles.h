#pragma once

#include "ThemeColours.h"

#include <optional>

namespace torvel
{
// The user's theme files: one theme per small XML file with the root
// PVTEMA, kept in Documents/Pelvandrisco/Temas. A theme's file name (with
// its extension) is also its key in the settings.

inline constexpr const char* themeFileExtension = ".pvtema";

// Theme names are cut to this many characters, in file names and when read.
inline constexpr int maxThemeNameLength = 60;

// Theme files larger than this are refused unread.
inline constexpr size_t maxThemeFileBytes = 65536;

// The themes folder, not created; an empty File when the Documents folder
// cannot be determined.
juce::File getThemesFolder();

// The file of that name directly inside the themes folder, for a theme key
// read back from the settings. An empty File when there is no themes folder
// or the name is not a plain file name (one that cleanThemeFileName leaves
// unchanged), so no key can name a file anywhere else.
juce::File getThemeFileNamed (const juce::String& fileName);

// The file name (without extension) for a typed theme name: illegal
// characters removed, no white space at either end, no dots or spaces at the
// end, at most maxThemeNameLength characters. May be empty. Cleaning a
// cleaned name changes nothing.
juce::String themeFileNameFor (const juce::String& name);

// The same cleaning without the length cut: a file name that comes out of
// it unchanged is one that themeFileNameFor could have produced.
juce::String cleanThemeFileName (const juce::String& name);

// "#rrggbb" in lower case; alpha is not stored.
juce::String colourToThemeText (juce::Colour colour);

// Reads "#rrggbb" or "rrggbb" (either case, white space around allowed) as
// an opaque colour.
std::optional<juce::Colour> parseThemeColour (const juce::String& text);

// Writes the theme over any file of that name, creating the folder first.
bool writeThemeFile (const ThemeColours& theme, const juce::File& file);

// The theme in the file, or nothing when the file is missing, not a small
// regular file, not a PVTEMA document or lacks a valid role colour.
std::optional<ThemeColours> readThemeFile (const juce::File& file);

// The theme files directly inside the themes folder (hidden ones included,
// extension in any case), in menu order.
juce::Array<juce::File> listThemeFiles();

// The menu order: natural order of the file names ignoring case, so "2"
// comes before "10".
bool compareThemeFiles (const juce::File& a, const juce::File& b);

// Creates the themes folder if needed and shows it in the file manager.
void openThemesFolder();
} // namespace torvel
