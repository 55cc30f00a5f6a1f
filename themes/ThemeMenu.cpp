/*
 * Turns a list of theme files and the current key into a menu, ticking an item when its own key
 * equals the current one. A key that matches no item, such as that of a file past the cap, leaves
 * the menu without a tick.
 */
#include "ThemeMenu.h"

#include "BuiltInThemes.h"
#include "LangText.h"

namespace torvel
{
ThemeMenu buildThemeMenu (bool english, const juce::String& currentKey, const juce::Array<juce::File>& files)
{
    const auto text = [english] (const char* spanish, const char* inEnglish) {
        return inLanguage (english, spanish, inEnglish);
    };

    // With 100 files the last id is 300 + 99 = 399, just below newThemeItem.
    juce::Array<juce::File> shown;
    for (int i = 0; i < juce::jmin (files.size(), maxThemeMenuFiles); ++i)
        shown.add (files.getReference (i));

    juce::PopupMenu menu;
    menu.addItem (ThemeMenuId::factoryThemeItem, text ("De serie", "Factory"), true, currentKey.isEmpty());

    menu.addSeparator();
    menu.addSectionHeader (text ("Temas de la familia", "Family themes"));
    // The key is built without the language, so the tick doesn't depend on the translated name.
    for (int i = 0; i < numFamilyThemes; ++i)
        menu.addItem (ThemeMenuId::firstFamilyThemeItem + i, getFamilyTheme (i, english).name, true,
                      currentKey == familyThemeKey (i));

    if (! shown.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader (text ("Mis temas", "My themes"));
        // The tick compares the full file name, extension included, though the label drops it.
        for (int i = 0; i < shown.size(); ++i)
            menu.addItem (ThemeMenuId::firstThemeFileItem + i, shown[i].getFileNameWithoutExtension(), true,
                          currentKey == shown[i].getFileName());
    }

    menu.addSeparator();
    menu.addItem (ThemeMenuId::newThemeItem, text ("Crear tema con estos colores...", "New theme from these colours..."));
    menu.addItem (ThemeMenuId::openThemesFolderItem, text ("Abrir la carpeta de temas", "Open the themes folder"));
    return { menu, shown };
}
} // namespace torvel
