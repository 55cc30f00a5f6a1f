// torvel_snapshot: renders the editor's drawing into PNG files.
//
//   torvel_snapshot --list
//   torvel_snapshot [--theme KEY] [--lang es|en] [--scale S] VIEW OUTPUT.png
//
// KEY is "factory" (the default) or a family theme's key (jade, hielo, ...).
// The tool reads and writes no settings: the theme and the language come
// from the command line only.

#include "SnapshotView.h"

#include "BuiltInThemes.h"
#include "CurrentTheme.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

#include <iostream>

namespace
{
using namespace torvel;

int usage()
{
    std::cerr << "usage: torvel_snapshot --list\n"
                 "       torvel_snapshot [--theme KEY] [--lang es|en] [--scale S] VIEW OUTPUT.png\n";
    return 2;
}

void listViews()
{
    for (const auto& view : snapshot::SnapshotView::all())
        std::cout << view.name << "\t" << view.description << "\n";
}

// Also names the theme as the process's current one, for views that build
// a whole editor (it loads the current theme when it opens).
bool applyTheme (const juce::String& key)
{
    if (key == "factory")
    {
        ThemePalette::setFactoryColours();
        currentThemeKey() = {};
        return true;
    }

    const int index = findFamilyTheme (familyKeyPrefix + key);
    if (index < 0)
        return false;

    ThemePalette::applyColours (getFamilyTheme (index, SettingsStore::isEnglish()));
    currentThemeKey() = familyKeyPrefix + key;
    return true;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

struct Options
{
    juce::String theme = "factory";
    juce::String language = "en";
    float scale = 2.0f;
    juce::StringArray positional;
};

bool parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();

        if (arg == "--theme" && hasValue)
            options.theme = args[++i];
        else if (arg == "--lang" && hasValue)
            options.language = args[++i];
        else if (arg == "--scale" && hasValue)
            options.scale = args[++i].getFloatValue();
        else if (arg.startsWith ("--"))
            return false;
        else
            options.positional.add (arg);
    }

    return options.positional.size() == 2 && options.scale > 0.0f && options.scale <= 8.0f
           && (options.language == "es" || options.language == "en");
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 1 && args[0] == "--list")
    {
        listViews();
        return 0;
    }

    Options options;
    if (! parse (args, options))
        return usage();

    const juce::ScopedJuceInitialiser_GUI juce;

    // Set in memory only: nothing reads or writes the settings file.
    SettingsStore::langCache = options.language == "en" ? 1 : 0;

    if (! applyTheme (options.theme))
    {
        std::cerr << "unknown theme: " << options.theme << "\n";
        return 2;
    }

    const auto* view = snapshot::SnapshotView::find (options.positional[0]);
    if (view == nullptr)
    {
        std::cerr << "unknown view: " << options.positional[0] << " (--list names them)\n";
        return 2;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (options.positional[1]);
    if (! writePng (view->render (options.scale), output))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << "\n";
    return 0;
}
