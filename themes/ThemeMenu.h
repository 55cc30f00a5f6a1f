#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The theme menu: the factory theme, the family themes, the user's theme
// files, a new theme from the colours in force and the themes folder. Built
// from its inputs alone, so what it offers can be checked without showing
// it.

// The menu's item ids. A theme file's id is firstThemeFileItem plus its
// index in the list the menu was built from.
namespace ThemeMenuId
{
enum : int
{
    factoryThemeItem = 200,
    firstFamilyThemeItem = 250,
    firstThemeFileItem = 300,
    newThemeItem = 400,
    openThemesFolderItem = 401
};
} // namespace ThemeMenuId

// Files beyond this many are not offered: their ids would run into the
// items that follow.
inline constexpr int maxThemeMenuFiles = 100;

// The menu and the theme files it offers: item firstThemeFileItem + i
// chooses files[i]. The files are the first maxThemeMenuFiles of the list
// the menu was built from, kept with it so that a result is read against
// the list the user saw.
struct ThemeMenu
{
    juce::PopupMenu menu;
    juce::Array<juce::File> files;
};

// The menu in the interface language, with the theme in force (its key, as
// the settings store it) ticked. A theme file's item reads its name without
// the last extension.
ThemeMenu buildThemeMenu (bool english, const juce::String& currentKey, const juce::Array<juce::File>& files);
} // namespace torvel
