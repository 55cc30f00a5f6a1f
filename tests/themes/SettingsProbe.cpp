// A small program the settings and theme tests run as a child process, with
// an environment of their choosing. The settings caches live for the whole
// process, so only a fresh process shows what a first read finds.
//
// Each argument is one step, and each step prints one line:
//   english, tips, theme       the store's answers ("english=1")
//   locale                     the process's C locale, to show it was left alone
//   themesFolder               the themes folder's path, empty when there is none
//   file                       the settings file, CR and LF escaped, or <none>
//   setEnglish=0|1, setTips=0|1, setTheme=<key>
//                              the store's writes, with the time they took
//   poke=<key>:<value>         a write behind the caches' back
//   holdLockUntil=<file>       takes the flag-write lock and keeps it until
//                              the file exists
//   serial                     the theme change counter
//   palette                    the fifteen palette colours, roles first
//   loadSavedTheme             brings in the stored theme
//   themeKey, themeName        the current theme's key and its name as the
//                              theme editor shows it
//
// Started under the name xdg-open, it stands in for the file manager's
// launcher instead: it writes its arguments to $TORVEL_PROBE_RECORD.

#include "CurrentTheme.h"
#include "SettingsLock.h"
#include "SettingsStore.h"
#include "ThemeFiles.h"
#include "ThemePalette.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace torvel
{
namespace
{
void printLine (const juce::String& text)
{
    std::printf ("%s\n", text.toRawUTF8());
    std::fflush (stdout);
}

juce::String escapeLineEnds (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}

juce::String settingsFileText()
{
    const auto file = SettingsStore::getSettingsFile (SettingsStore::applicationName);
    return file.existsAsFile() ? escapeLineEnds (file.loadFileAsString()) : juce::String ("<none>");
}

juce::String timed (const std::function<void()>& write)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    write();
    return " elapsedMs=" + juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - start));
}

void poke (const juce::String& assignment)
{
    SettingsStore::open (SettingsStore::applicationName)
        ->setValue (assignment.upToFirstOccurrenceOf (":", false, false),
                    assignment.fromFirstOccurrenceOf (":", false, false));
}

// Released only when the test says so, however slowly the other process
// runs: the test creates the file once it has seen what it needs.
void holdLockUntil (const juce::File& releaseSignal)
{
    const SettingsLock lock (SettingsStore::getLockFile (SettingsStore::applicationName), 0);
    printLine ("held=" + juce::String (lock.isHeld() ? 1 : 0));

    while (! releaseSignal.exists())
        juce::Thread::sleep (10);

    printLine ("released");
}

juce::String paletteText()
{
    juce::StringArray colours;

    for (const auto& colour : ThemePalette::getRoleColours())
        colours.add (colour.toDisplayString (true));

    for (const auto& colour : { ThemePalette::placa2, ThemePalette::highBandColour, ThemePalette::lowMidBandColour,
                                ThemePalette::lowBandColour, ThemePalette::gateColour, ThemePalette::consoleColour,
                                ThemePalette::alertRed })
        colours.add (colour.toDisplayString (true));

    return colours.joinIntoString (" ");
}

bool runStep (const juce::String& step)
{
    const auto name = step.upToFirstOccurrenceOf ("=", false, false);
    const auto value = step.fromFirstOccurrenceOf ("=", false, false);

    if (step == "english")           printLine ("english=" + juce::String ((int) SettingsStore::isEnglish()));
    else if (step == "tips")         printLine ("tips=" + juce::String ((int) SettingsStore::tipsEnabled()));
    else if (step == "theme")        printLine ("theme=" + SettingsStore::readThemeKey());
    else if (step == "locale")       printLine ("locale=" + juce::String (std::setlocale (LC_ALL, nullptr)));
    else if (step == "themesFolder") printLine ("themesFolder=" + getThemesFolder().getFullPathName());
    else if (step == "file")         printLine ("file=" + settingsFileText());
    else if (name == "setEnglish")   printLine ("setEnglish" + timed ([&] { SettingsStore::setEnglish (value == "1"); }));
    else if (name == "setTips")      printLine ("setTips" + timed ([&] { SettingsStore::setTipsEnabled (value == "1"); }));
    else if (name == "setTheme")     printLine ("setTheme" + timed ([&] { SettingsStore::storeThemeKey (value); }));
    else if (name == "poke")         { poke (value); printLine ("poked"); }
    else if (name == "holdLockUntil") holdLockUntil (juce::File (value));
    else if (step == "serial")       printLine ("serial=" + juce::String (ThemePalette::getSerial()));
    else if (step == "palette")      printLine ("palette=" + paletteText());
    else if (step == "loadSavedTheme") { loadSavedTheme(); printLine ("loaded"); }
    else if (step == "themeKey")     printLine ("themeKey=" + currentThemeKey());
    else if (step == "themeName")    printLine ("themeName=" + getCurrentThemeColours().name);
    else                             return false;

    return true;
}

int recordArguments (int argc, char** argv)
{
    const char* record = std::getenv ("TORVEL_PROBE_RECORD");

    if (record == nullptr)
        return 2;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Written whole under another name, then renamed, so a reader never
    // sees half a record.
    const juce::File target (juce::String::fromUTF8 (record));
    const auto partial = target.getSiblingFile (target.getFileName() + ".partial");
    return partial.replaceWithText (arguments.joinIntoString ("\n")) && partial.moveFileTo (target) ? 0 : 1;
}
} // namespace
} // namespace torvel

int main (int argc, char** argv)
{
    using namespace torvel;

    const std::string_view invokedAs (argv[0]);

    if (invokedAs.substr (invokedAs.find_last_of ('/') + 1) == "xdg-open")
        return recordArguments (argc, argv);

    const juce::ScopedJuceInitialiser_GUI juce;

    for (int i = 1; i < argc; ++i)
    {
        if (! runStep (juce::String::fromUTF8 (argv[i])))
        {
            std::fprintf (stderr, "unknown step: %s\n", argv[i]);
            return 2;
        }
    }

    return 0;
}
