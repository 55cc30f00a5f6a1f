#include "PresetsMenu.h"

#include "LangText.h"
#include "ThemeFiles.h"

#include <algorithm>
#include <sys/stat.h>

namespace torvel
{
namespace
{
constexpr const char* presetExtension = ".tpreset";

// After any link: a FIFO or a device named like a preset is not one.
bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace

juce::Array<juce::File> listPresetFiles (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    // Wildcards are case-sensitive here: "A.TPRESET" is a preset too.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return ! f.hasFileExtension (presetExtension) || ! isRegularFile (f); });

    // The theme menu's order: natural, ignoring case, so "a2" comes before
    // "a10", and the same on every listing.
    std::sort (files.begin(), files.end(), compareThemeFiles);
    return files;
}

PresetsMenu buildPresetsMenu (const juce::File& folder, bool english)
{
    PresetsMenu result;
    result.files = listPresetFiles (folder);
    auto& menu = result.menu;

    menu.addItem (initItem, inLanguage (english, "Init (valores por defecto)", "Init (default settings)"));
    menu.addSeparator();
    menu.addSectionHeader (inLanguage (english, "Mis presets", "My presets"));

    if (result.files.isEmpty())
        menu.addItem (noneItem, inLanguage (english, "(todavía no hay ninguno)", "(none yet)"), false);

    for (int i = 0; i < result.files.size(); ++i)
        menu.addItem (firstPresetItem + i, result.files.getReference (i).getFileNameWithoutExtension());

    menu.addSeparator();
    menu.addItem (saveItem, inLanguage (english, "Guardar preset...", "Save preset..."));
    menu.addItem (openFolderItem, inLanguage (english, "Abrir la carpeta de presets", "Open the presets folder"));
    return result;
}

juce::File proposedPresetFile (const juce::File& folder, const juce::String& presetName)
{
    if (folder == juce::File())
        return {};

    // Preset names become file names the way theme names do.
    auto name = cleanThemeFileName (presetName);
    if (name.isEmpty())
        name = "Preset";

    // Not getChildFile: it reads a name starting with '~' as someone's home
    // folder.
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name + presetExtension);
}

PresetSaveTarget resolvePresetSaveTarget (const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};

    if (chosen.hasFileExtension (presetExtension))
        return { chosen, false };

    // The dialog asked about the name as typed, not about this one.
    const auto target = chosen.withFileExtension (presetExtension);
    return { target, target.exists() };
}

OverwriteQuestion makeOverwriteQuestion (const juce::File& target, bool english)
{
    const auto quoted = juce::String::fromUTF8 ("\xe2\x80\x9c") + target.getFileName() + juce::String::fromUTF8 ("\xe2\x80\x9d");

    return { inLanguage (english, "Guardar preset", "Save preset"),
             quoted + inLanguage (english, " ya existe en ", " already exists in ") + target.getParentDirectory().getFullPathName()
                 + inLanguage (english, ".\n\n\xc2\xbfQuieres reemplazarlo?", ".\n\nDo you want to replace it?"),
             inLanguage (english, "Aceptar", "OK"),
             inLanguage (english, "Cancelar", "Cancel") };
}
} // namespace torvel
