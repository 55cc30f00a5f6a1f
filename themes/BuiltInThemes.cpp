/*
 * Keeps the family themes as constant data and turns an index into a settings key or a ready
 * theme, and a key back into its index. The settings store the key, not the index, so a saved
 * choice survives reordering the table but not renaming a key.
 */
#include "BuiltInThemes.h"

namespace torvel
{
// Colours sit in the role order of ThemeColours, because getFamilyTheme copies them by position.
const std::array<FamilyTheme, numFamilyThemes> familyThemes { {
    { "jade", "Jade", "Jade",
      { 0xff0b1311, 0xff131d1a, 0xff1c2a26, 0xff2fc08a, 0xffeef5f1, 0xffc3d0ca, 0xff7d8a85, 0xff86928d } },
    { "brisquel", "Brisquel Mastering", "Brisquel Mastering",
      { 0xff1f2827, 0xff2b3534, 0xff3b4746, 0xfff797b7, 0xfffaf4d2, 0xffe9eceb, 0xff9fb3b1, 0xff8fc3c0 } },
    { "hielo", "Hielo", "Ice",
      { 0xff0e1012, 0xff171a1d, 0xff22262a, 0xffe6ecf2, 0xffffffff, 0xffc9d0d6, 0xff7a8289, 0xff6f7a84 } },
    { "fucsia", "Fucsia", "Fuchsia",
      { 0xff120b12, 0xff1c121c, 0xff2a1c2a, 0xffe04ad6, 0xfff6eef6, 0xffd4c6d4, 0xff8a7a8a, 0xff8f8394 } },
    { "ambar", "Ambar", "Amber",
      { 0xff100e0c, 0xff1a1714, 0xff25201b, 0xffe8a23a, 0xfff2efe8, 0xffcfc7bb, 0xff8a847b, 0xff8f8a83 } },
    { "claro", "Claro", "Light",
      { 0xffdfe3df, 0xfff4f5f2, 0xffd3d9d4, 0xff16996a, 0xff15201c, 0xff2b3534, 0xff66726d, 0xff8d9893 } },
} };

namespace
{
const FamilyTheme& familyThemeAt (int index)
{
    // Index -1 gives jade and 6 gives claro, so a failed findFamilyTheme must be caught before its
    // result is used here.
    return familyThemes[(size_t) juce::jlimit (0, numFamilyThemes - 1, index)];
}
} // namespace

int findFamilyTheme (const juce::String& key)
{
    if (! key.startsWith (familyKeyPrefix))
        return -1;

    for (int index = 0; index < numFamilyThemes; ++index)
        if (key == familyThemeKey (index))
            return index;

    // An unknown name after the prefix also ends here, and loadThemeByKey then tries the whole key
    // as a file name.
    return -1;
}

ThemeColours getFamilyTheme (int index, bool english)
{
    const auto& family = familyThemeAt (index);
    ThemeColours theme;
    theme.name = english ? family.englishName : family.spanishName;

    for (size_t role = 0; role < theme.colours.size(); ++role)
        theme.colours[role] = juce::Colour (family.colours[role]);

    return theme;
}

juce::String familyThemeKey (int index)
{
    return juce::String (familyKeyPrefix) + familyThemeAt (index).key;
}
} // namespace torvel
