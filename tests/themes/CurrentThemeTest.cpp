// Choosing, storing and restoring the theme. The in-process cases point
// HOME into a temporary folder, so the settings file and the themes folder
// are the test's own; the fresh-process case runs the settings probe.

#include "BuiltInThemes.h"
#include "CurrentTheme.h"
#include "ProbeProcess.h"
#include "SettingsStore.h"
#include "TestFolders.h"
#include "ThemeFiles.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace torvel
{
namespace
{
using Lines = std::vector<std::string>;

// Colours of its own for every name, so a test sees which file was read.
ThemeColours themeNamed (const juce::String& name)
{
    ThemeColours theme;
    theme.name = name;
    // The hash of the name is the starting colour and each role lies 7919 further on, so
    // neighbouring roles differ. The same name gives the same colours again, which lets a test
    // rebuild the expected theme from the name alone.
    const auto seed = (juce::uint32) name.hashCode();

    for (size_t role = 0; role < theme.colours.size(); ++role)
        theme.colours[role] = juce::Colour (0xff000000u | ((seed + (juce::uint32) role * 7919u) & 0xffffffu));

    return theme;
}

// Everything a view can see of the palette.
std::vector<juce::Colour> paletteNow()
{
    // The role colours come first, then six that lie outside that array. factoryPalette lists its
    // values in this same order, so both have to change together.
    const auto roles = ThemePalette::getRoleColours();
    std::vector<juce::Colour> colours (roles.begin(), roles.end());

    for (const auto& colour : { ThemePalette::placa2, ThemePalette::highBandColour, ThemePalette::lowMidBandColour,
                                ThemePalette::lowBandColour, ThemePalette::gateColour, ThemePalette::consoleColour })
        colours.push_back (colour);

    return colours;
}

// Written out as numbers instead of being read from ThemePalette, so that a change to the factory
// colours shows up as a failure. Eight role colours, then placa2, the three bands, the gate and
// the console.
std::vector<juce::Colour> factoryPalette()
{
    std::vector<juce::Colour> colours;

    for (const auto argb : { 0xff121614u, 0xff1a201du, 0xff232a26u, 0xffd9b45au, 0xffece6dau, 0xffece6dau, 0xff8a948eu,
                             0xff93c9a0u, 0xff2b332fu, 0xffc98a72u, 0xff8fb0c8u, 0xffcbb79au, 0xffb7a6d9u, 0xffc9905eu })
        colours.push_back (juce::Colour (argb));

    return colours;
}

// Gives each test a home of its own and afterwards puts back the process-wide state that a choice
// of theme alters: the palette, the current key and the language cache. The order of the members
// matters: home is built from sandbox and homeVariable from home. They go in reverse, so HOME is
// restored before the folder is removed.
class ThemeChoice : public ::testing::Test
{
protected:
    ScopedTemporaryFolder sandbox;
    juce::File home { sandbox.get().getChildFile ("home") };
    ScopedEnvironmentVariable homeVariable { "HOME", home.getFullPathName().toStdString() };
    int savedLanguage = SettingsStore::langCache.load();

    ThemeChoice()
    {
        // So far just the sandbox exists; HOME already names this folder inside it.
        home.createDirectory();
        setEnglish (true);
    }

    ~ThemeChoice() override
    {
        // Palette and key outlive the fixture, so without this the next test in the process would
        // start with this one's theme.
        ThemePalette::setFactoryColours();
        currentThemeKey() = {};
        SettingsStore::langCache = savedLanguage;
    }

    // The interface language, without a settings write.
    static void setEnglish (bool english) { SettingsStore::langCache = english ? 1 : 0; }

    // Spelled out here instead of asked of the code under test, so the tests also pin down where
    // theme files are looked for.
    juce::File themesFolder() const { return home.getChildFile ("Documents/Pelvandrisco/Temas"); }

    juce::File writeTheme (const juce::File& file, const juce::String& name) const
    {
        // An EXPECT, since GoogleTest's ASSERT macros need a function that returns void.
        EXPECT_TRUE (writeThemeFile (themeNamed (name), file));
        return file;
    }

    // Not getChildFile, which would take "~tilde" for someone's home
    // folder or the working folder.
    juce::File writeTheme (const juce::String& fileName, const juce::String& name) const
    {
        return writeTheme (juce::File (themesFolder().getFullPathName() + "/" + fileName), name);
    }
};
} // namespace

// Of the keys tried here, those that give a theme are family keys in their exact spelling and
// plain names of files in the themes folder. The rest must come back empty, mostly although a
// matching file exists.
TEST_F (ThemeChoice, KeyTable)
{
    writeTheme ("Night.pvtema", "Night");
    writeTheme ("~tilde.pvtema", "Tilde");
    // A real file named like a family key in the wrong case: the key must be refused, not taken
    // for a file name.
    writeTheme ("familia:JADE", "Colon");

    // Files at the places that the refused keys name, so that a refusal
    // cannot pass for a missing file.
    writeTheme ("sub/Night.pvtema", "Sub");
    // Lies beside the themes folder, just where "../Up.pvtema" leads.
    writeTheme (themesFolder().getSiblingFile ("Up.pvtema"), "Up");
    writeTheme (" Night.pvtema", "Leading space");
    writeTheme ("Night.pvtema.", "Trailing dot");
    writeTheme ("Night.pvtema ", "Trailing space");
    writeTheme ("Night,.pvtema", "Comma");
    // On Linux a backslash is an ordinary character, so this is one file in the themes folder, not
    // one inside "sub".
    writeTheme ("sub\\Night.pvtema", "Backslash");
    // Two keys below aim at this file: its full path and the form with "~/".
    const auto outside = writeTheme (home.getChildFile ("Outside.pvtema"), "Outside");

    const struct { juce::String key; bool english; std::optional<ThemeColours> expected; } cases[] = {
        { "", true, std::nullopt },
        { "familia:hielo", true, getFamilyTheme (2, true) },
        { "familia:hielo", false, getFamilyTheme (2, false) },
        { "familia:claro", false, getFamilyTheme (5, false) },
        { "familia:JADE", true, std::nullopt },
        { "Familia:jade", true, std::nullopt },
        { "familia:", true, std::nullopt },
        { "familia:jade ", true, std::nullopt },
        { "Night.pvtema", true, themeNamed ("Night") },
        { "~tilde.pvtema", true, themeNamed ("Tilde") },
        { "Missing.pvtema", true, std::nullopt },
        { "sub/Night.pvtema", true, std::nullopt },
        { "sub\\Night.pvtema", true, std::nullopt },
        { "../Up.pvtema", true, std::nullopt },
        { "..", true, std::nullopt },
        { ".", true, std::nullopt },
        { " Night.pvtema", true, std::nullopt },
        { "Night.pvtema.", true, std::nullopt },
        { "Night.pvtema ", true, std::nullopt },
        { "Night,.pvtema", true, std::nullopt },
        { outside.getFullPathName(), true, std::nullopt },
        { "~/Outside.pvtema", true, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("key \"" + c.key.toStdString() + "\"");
        EXPECT_EQ (loadThemeByKey (c.key, c.english), c.expected);
    }

    // The table compares with getFamilyTheme itself and would pass if the language flag did
    // nothing, so the two names are checked here.
    EXPECT_EQ (getFamilyTheme (2, true).name, "Ice");
    EXPECT_EQ (getFamilyTheme (2, false).name, "Hielo");
}

TEST_F (ThemeChoice, NoThemesFolderMeansNoFileTheme)
{
    // Without a home there is no themes folder; the key must not turn into
    // a path at the filesystem root.
    const ScopedEnvironmentVariable noHome ("HOME", "");

    EXPECT_FALSE (loadThemeByKey ("tmp", true).has_value());
    EXPECT_FALSE (loadThemeByKey ("Night.pvtema", true).has_value());
    // Family themes need no file, so they load even without a home.
    EXPECT_EQ (loadThemeByKey ("familia:jade", true), getFamilyTheme (0, true));
}

TEST_F (ThemeChoice, EveryLoadAndChoiceRaisesTheCounterByOne)
{
    const auto night = writeTheme ("Night.pvtema", "Night");
    // The counter belongs to the process and other tests may have raised it, so the checks count
    // from here and not from 0.
    const auto start = ThemePalette::getSerial();

    // Nothing is stored in this new home, yet the load counts.
    loadSavedTheme();
    EXPECT_EQ (ThemePalette::getSerial(), start + 1);
    applyFamilyTheme (3);
    EXPECT_EQ (ThemePalette::getSerial(), start + 2);
    ASSERT_TRUE (applyThemeFile (night));
    EXPECT_EQ (ThemePalette::getSerial(), start + 3);
    applyFactoryTheme();
    EXPECT_EQ (ThemePalette::getSerial(), start + 4);
    applyThemeFile (night);
    EXPECT_EQ (ThemePalette::getSerial(), start + 5);

    // A stored key that fails still brings in a theme: the factory one.
    SettingsStore::storeThemeKey ("Missing.pvtema");
    loadSavedTheme();
    EXPECT_EQ (ThemePalette::getSerial(), start + 6);
}

TEST_F (ThemeChoice, FailedFileChoiceChangesNothing)
{
    // A successful choice first, so that the key, the palette and the settings hold values which a
    // half-done failure would disturb.
    ASSERT_TRUE (applyThemeFile (writeTheme ("Night.pvtema", "Night")));

    const auto broken = themesFolder().getChildFile ("Broken.pvtema");
    // Well-formed XML, but with a single colour in it.
    ASSERT_TRUE (broken.replaceWithText ("<PVTEMA fondo=\"#123456\"/>"));
    themesFolder().getChildFile ("Folder.pvtema").createDirectory();

    const auto settingsFile = SettingsStore::getSettingsFile (SettingsStore::applicationName);
    // The whole text is compared below, so a change to any other setting would show as well.
    const auto settingsBefore = settingsFile.loadFileAsString();
    const auto paletteBefore = paletteNow();
    const auto serialBefore = ThemePalette::getSerial();

    for (const auto* name : { "Broken.pvtema", "Folder.pvtema", "Missing.pvtema" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (applyThemeFile (themesFolder().getChildFile (name)));
        EXPECT_EQ (ThemePalette::getSerial(), serialBefore);
        EXPECT_EQ (paletteNow(), paletteBefore);
        EXPECT_EQ (currentThemeKey(), "Night.pvtema");
        EXPECT_EQ (settingsFile.loadFileAsString(), settingsBefore);
    }
}

TEST_F (ThemeChoice, ChoicesAreStoredAndComeBackAtTheNextLoad)
{
    // The longest name the theme editor saves: 60 characters, so a file
    // name of 67.
    const auto longName = themeFileNameFor (juce::String::repeatedString ("Nightfall-", 7));
    // "Nightfall-" has 10 characters, so seven of them make 70, which themeFileNameFor cuts to 60.
    ASSERT_EQ (longName.length(), 60);

    const auto night = writeTheme ("Night.pvtema", "Night");
    const auto longFile = writeTheme (longName + themeFileExtension, longName);

    // The choices are kept as functions so that each one runs inside the loop, after the switch to
    // another theme. An ASSERT that fails in a lambda leaves just the lambda; the checks after it
    // still run.
    const struct { const char* what; std::function<void()> choose; juce::String key; } cases[] = {
        { "family", [] { applyFamilyTheme (2); }, "familia:hielo" },
        { "file", [&] { ASSERT_TRUE (applyThemeFile (night)); }, "Night.pvtema" },
        { "file with the longest name", [&] { ASSERT_TRUE (applyThemeFile (longFile)); }, longFile.getFileName() },
        { "factory", [] { applyFactoryTheme(); }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Another theme first, so each choice has something to change.
        applyFamilyTheme (5);
        c.choose();

        EXPECT_EQ (currentThemeKey(), c.key);
        EXPECT_EQ (SettingsStore::readThemeKey(), c.key);
        const auto chosen = paletteNow();

        // What another editor opening later finds.
        ThemePalette::applyColours (themeNamed ("Scrambled"));
        // Palette and key are both overwritten, so loadSavedTheme has to bring them back from the
        // settings and cannot pass by finding them still in memory.
        currentThemeKey() = "Scrambled";
        loadSavedTheme();

        EXPECT_EQ (currentThemeKey(), c.key);
        EXPECT_EQ (paletteNow(), chosen);
    }

    // The file themes carry their own colours, the factory its fixed ones.
    ASSERT_TRUE (applyThemeFile (night));
    EXPECT_EQ (ThemePalette::getRoleColours(), themeNamed ("Night").colours);
    applyFactoryTheme();
    EXPECT_EQ (paletteNow(), factoryPalette());
}

TEST_F (ThemeChoice, StoredKeyThatFailsGivesTheFactoryThemeAndStaysStored)
{
    writeTheme ("Night,.pvtema", "Comma");
    writeTheme (themesFolder().getSiblingFile ("Up.pvtema"), "Up");

    // Chosen from the menu, a hand-named file with a comma works for now...
    ASSERT_TRUE (applyThemeFile (themesFolder().getChildFile ("Night,.pvtema")));
    EXPECT_EQ (ThemePalette::getRoleColours(), themeNamed ("Comma").colours);

    // ...but no stored key of that kind is loaded again.
    for (const auto* key : { "Night,.pvtema", "Missing.pvtema", "familia:JADE", "../Up.pvtema" })
    {
        SCOPED_TRACE (key);
        // Gives the fallback a palette and a key to replace. It also stores "familia:hielo", so
        // the key under test has to be stored after it.
        applyFamilyTheme (2);
        SettingsStore::storeThemeKey (key);

        loadSavedTheme();

        EXPECT_EQ (paletteNow(), factoryPalette());
        EXPECT_EQ (currentThemeKey(), "");
        // The current key is empty while the stored one stays, so the two differ after a failed
        // load.
        EXPECT_EQ (SettingsStore::readThemeKey(), key);
    }
}

TEST_F (ThemeChoice, MissingThemeFileComesBackOnceItExists)
{
    SettingsStore::storeThemeKey ("Night.pvtema");
    loadSavedTheme();
    EXPECT_EQ (paletteNow(), factoryPalette());
    EXPECT_EQ (currentThemeKey(), "");

    // The first load left the key in the settings. Had it cleared the key, nothing would lead the
    // second load to this file.
    writeTheme ("Night.pvtema", "Night");
    loadSavedTheme();
    EXPECT_EQ (ThemePalette::getRoleColours(), themeNamed ("Night").colours);
    EXPECT_EQ (currentThemeKey(), "Night.pvtema");
    EXPECT_EQ (SettingsStore::readThemeKey(), "Night.pvtema");
}

TEST_F (ThemeChoice, FamilyIndexIsClamped)
{
    // The valid indices are 0 to 5: what lies below gives the first family, what lies above the
    // last. INT_MIN and INT_MAX would expose arithmetic that overflows before the clamp.
    const struct { int index; const char* key; juce::uint32 fondo; } cases[] = {
        { INT_MIN, "familia:jade", 0xff0b1311 },
        { -1, "familia:jade", 0xff0b1311 },
        { 0, "familia:jade", 0xff0b1311 },
        { 1, "familia:brisquel", 0xff1f2827 },
        { 5, "familia:claro", 0xffdfe3df },
        { 6, "familia:claro", 0xffdfe3df },
        { 9, "familia:claro", 0xffdfe3df },
        { INT_MAX, "familia:claro", 0xffdfe3df },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        applyFamilyTheme (c.index);

        EXPECT_EQ (currentThemeKey(), c.key);
        EXPECT_EQ (SettingsStore::readThemeKey(), c.key);
        EXPECT_EQ (ThemePalette::fondo, juce::Colour (c.fondo));
        // Leads from the key back to the index: 9 is clamped to 5, and "familia:claro" is found at
        // 5.
        EXPECT_EQ (findFamilyTheme (c.key), juce::jlimit (0, numFamilyThemes - 1, c.index));
    }
}

TEST_F (ThemeChoice, CurrentThemeIsNamedInTheInterfaceLanguage)
{
    // The name stored in the file differs from the file's name, so the test sees which is shown.
    // Just the extension is cut: "My.night.pvtema" gives "My.night".
    const auto night = writeTheme ("My.night.pvtema", "Stored name");
    const auto noExtension = writeTheme ("Night", "Stored name");

    // One case switches to Spanish before it chooses, to show that the name follows the language
    // at the time of asking and not at the time of the choice.
    const struct { const char* what; std::function<void()> choose; const char* spanish; const char* english; } cases[] = {
        { "family", [] { applyFamilyTheme (2); }, "Hielo", "Ice" },
        { "family, same in both", [] { applyFamilyTheme (1); }, "Brisquel Mastering", "Brisquel Mastering" },
        { "family chosen in Spanish", [] { setEnglish (false); applyFamilyTheme (4); }, "Ambar", "Amber" },
        { "file", [&] { ASSERT_TRUE (applyThemeFile (night)); }, "My.night", "My.night" },
        { "file without extension", [&] { ASSERT_TRUE (applyThemeFile (noExtension)); }, "Night", "Night" },
        { "factory", [] { applyFactoryTheme(); }, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setEnglish (true);
        c.choose();
        const auto palette = paletteNow();

        // Switching the language renames the theme and leaves its colours.
        setEnglish (true);
        EXPECT_EQ (getCurrentThemeColours().name, c.english);
        setEnglish (false);
        EXPECT_EQ (getCurrentThemeColours().name, c.spanish);
        EXPECT_EQ (paletteNow(), palette);
        // Checked while Spanish is set: the colours are still those of the palette.
        EXPECT_EQ (getCurrentThemeColours().colours, ThemePalette::getRoleColours());
    }
}

TEST_F (ThemeChoice, CurrentThemeCarriesLiveEdits)
{
    applyFamilyTheme (0);
    const auto serial = ThemePalette::getSerial();

    // Written straight into the palette, without applyColours, as a live edit.
    ThemePalette::acento = juce::Colour (0xff123456);

    const auto current = getCurrentThemeColours();
    // acento is role 3 and shows the edit, while role 0 keeps the family's own colour.
    EXPECT_EQ (current.colours[3], juce::Colour (0xff123456));
    EXPECT_EQ (current.colours[0], juce::Colour (0xff0b1311));
    EXPECT_EQ (current.name, "Jade");
    // The edit has not raised the counter, so the serial alone does not tell of it.
    EXPECT_EQ (ThemePalette::getSerial(), serial);
}

// Runs in processes of its own, because in this one the other tests may already have moved the
// counter and the palette.
TEST (ThemeChoiceProcess, FreshProcessStartsAtZeroWithTheFactoryTheme)
{
    // Fifteen colours as alpha, red, green and blue in hex: the fourteen of factoryPalette in
    // their order, then one more.
    const std::string factory = "palette=FF121614 FF1A201D FF232A26 FFD9B45A FFECE6DA FFECE6DA FF8A948E FF93C9A0 "
                                "FF2B332F FFC98A72 FF8FB0C8 FFCBB79A FFB7A6D9 FFC9905E FFE5534B";
    // The last three equal those of the factory line, so this family leaves them as they are.
    const std::string hielo = "palette=FF0E1012 FF171A1D FF22262A FFE6ECF2 FFFFFFFF FFC9D0D6 FF7A8289 FF6F7A84 "
                              "FF282D31 FF79846F FF7D6F84 FF73846F FFB7A6D9 FFC9905E FFE5534B";

    // The same stored key is named Ice or Hielo according to LANG alone.
    const struct { const char* storedKey; const char* locale; Lines expected; } cases[] = {
        { nullptr, "LANG=en_US.UTF-8",
          { "serial=0", factory, "loaded", "serial=1", factory, "themeKey=", "themeName=" } },
        { "familia:hielo", "LANG=en_US.UTF-8",
          { "serial=0", factory, "loaded", "serial=1", hielo, "themeKey=familia:hielo", "themeName=Ice" } },
        { "familia:hielo", "LANG=es_ES.UTF-8",
          { "serial=0", factory, "loaded", "serial=1", hielo, "themeKey=familia:hielo", "themeName=Hielo" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.storedKey != nullptr ? c.storedKey : "no settings") + ", " + c.locale);
        // A new home for each case, so a key stored by one cannot reach the next.
        const ScopedTemporaryFolder home;
        const auto environment = probeEnvironment (home.path(), { c.locale });

        // The key is stored by a separate run, so the process under test has made no choice
        // itself. Both runs share the environment and through it the home.
        if (c.storedKey != nullptr)
            runProbe ({ std::string ("setTheme=") + c.storedKey }, environment);

        // The order of the commands is the order of the expected lines: counter and palette before
        // the load, then both again after it.
        EXPECT_EQ (runProbe ({ "serial", "palette", "loadSavedTheme", "serial", "palette", "themeKey", "themeName" },
                             environment),
                   c.expected);

        // Loading the stored theme writes nothing.
        if (c.storedKey == nullptr)
        {
            // This can be checked just without a stored key, since otherwise the run that stored
            // it has already written to the home. Folders count too, so even an empty settings
            // folder would fail.
            EXPECT_EQ (home.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        }
    }
}
} // namespace torvel
