#include "CurrentTheme.h"

#include "BuiltInThemes.h"
#include "SettingsStore.h"
#include "ThemeFiles.h"
#include "ThemePalette.h"

namespace torvel
{
namespace
{
// The colours and the counter change as one, under the palette's lock: a
// strip drawn meanwhile on the host's thread sees either the old theme with
// the old counter or the new theme with the new one.
void showTheme (const ThemeColours* theme)
{
    const juce::ScopedLock lock (ThemePalette::getLock());

    if (theme != nullptr)
        ThemePalette::applyColours (*theme);
    else
        ThemePalette::setFactoryColours();

    ThemePalette::serial.fetch_add (1);
}

// The settings write may fail; the theme is shown in this process anyway.
void chooseTheme (const juce::String& key, const ThemeColours& theme)
{
    currentThemeKey() = key;
    SettingsStore::storeThemeKey (key);
    showTheme (&theme);
}
} // namespace

juce::String& currentThemeKey()
{
    static juce::String key;
    return key;
}

std::optional<ThemeColours> loadThemeByKey (const juce::String& key, bool english)
{
    if (key.isEmpty())
        return std::nullopt;

    if (const auto family = findFamilyTheme (key); family >= 0)
        return getFamilyTheme (family, english);

    // The key comes from a file any program can write: it must name a file
    // in the themes folder and nothing else.
    const auto file = getThemeFileNamed (key);

    if (file == juce::File())
        return std::nullopt;

    return readThemeFile (file);
}

void loadSavedTheme()
{
    currentThemeKey() = {};
    const auto key = SettingsStore::readThemeKey();

    const auto theme = loadThemeByKey (key, SettingsStore::isEnglish());

    if (theme.has_value())
        currentThemeKey() = key;

    showTheme (theme.has_value() ? &*theme : nullptr);
}

void applyFactoryTheme()
{
    currentThemeKey() = {};
    SettingsStore::storeThemeKey ({});
    showTheme (nullptr);
}

void applyFamilyTheme (int index)
{
    chooseTheme (familyThemeKey (index), getFamilyTheme (index, SettingsStore::isEnglish()));
}

bool applyThemeFile (const juce::File& file)
{
    const auto theme = readThemeFile (file);

    if (! theme.has_value())
        return false;

    chooseTheme (file.getFileName(), *theme);
    return true;
}

ThemeColours getCurrentThemeColours()
{
    const auto& key = currentThemeKey();
    ThemeColours theme;

    if (const auto family = findFamilyTheme (key); family >= 0)
        theme.name = getFamilyTheme (family, SettingsStore::isEnglish()).name;
    else
        theme.name = key.upToLastOccurrenceOf (".", false, false); // the whole key when it has no dot

    theme.colours = ThemePalette::getRoleColours();
    return theme;
}
} // namespace torvel
