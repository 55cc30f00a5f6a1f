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

// The files the menu offers: the first maxThemeMenuFiles of the list.
juce::Array<juce::File> themeMenuFiles (const juce::Array<juce::File>& files);

// A theme file's item text: its name without the last extension, or the
// whole name when it has no dot after its first character.
juce::String themeMenuLabelFor (const juce::File& file);

// The menu in the interface language, with the theme in force (its key, as
// the settings store it) ticked.
juce::PopupMenu buildThemeMenu (bool english, const juce::String& currentKey, const juce::Array<juce::File>& files);
} // namespace torvel
