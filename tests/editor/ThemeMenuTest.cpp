// The theme menu as it is built (items, ticks, headers, the files it
// offers) and what each of its results does to an open editor.

#include "BuiltInThemes.h"
#include "EditorFixture.h"
#include "TestFolders.h"
#include "ThemeMenu.h"
#include "ThemePalette.h"
#include "ThemeTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvel::test
{
namespace
{
// A menu row cut down to what these tests compare. The defaulted comparison covers all four
// fields, so comparing two vectors checks row count, order, text, ticks and header marks in one
// go.
struct Entry
{
    int id; // 0 for separators and headers
    juce::String text;
    bool ticked;
    bool header;

    bool operator== (const Entry&) const = default;
};

std::ostream& operator<< (std::ostream& out, const Entry& e)
{
    return out << "{" << e.id << " \"" << e.text << "\"" << (e.ticked ? " ticked" : "") << (e.header ? " header" : "") << "}";
}

Entry item (int id, const char* text, bool ticked = false) { return { id, juce::String::fromUTF8 (text), ticked, false }; }
Entry header (const char* text) { return { 0, juce::String::fromUTF8 (text), false, true }; }
const Entry separator { 0, {}, false, false };

// Flattens the menu into rows in display order. The iterator is not asked to recurse, so a submenu
// would appear as one row without its contents.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        EXPECT_TRUE (i.isEnabled || i.isSectionHeader || i.isSeparator);
        entries.push_back ({ i.itemID, i.text, i.isTicked, i.isSectionHeader });
    }
    return entries;
}

std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (const auto& e : entriesOf (menu))
        if (e.ticked)
            ids.push_back (e.id);
    return ids;
}

// Returns what listThemeFiles finds, so callers get its order and not that of the names. The
// folder has to be created first, since the fixture deletes it before each test. Each file holds
// just an empty root element.
juce::Array<juce::File> makeThemeFiles (const juce::StringArray& names)
{
    getThemesFolder().createDirectory();
    for (const auto& name : names)
        getThemesFolder().getChildFile (name).replaceWithText ("<PVTEMA/>");
    return listThemeFiles();
}

using ThemeMenuBuilding = ThemeTest;

TEST_F (ThemeMenuBuilding, FactoryThemeWithNoFilesInBothLanguages)
{
    // With no theme files, the user's own section is left out together with its header and
    // separator. Family IDs count up from 250 in table order, so Jade is 250 and Light 255.
    const std::vector<Entry> english {
        item (200, "Factory", true),
        separator,
        header ("Family themes"),
        item (250, "Jade"), item (251, "Brisquel Mastering"), item (252, "Ice"),
        item (253, "Fuchsia"), item (254, "Amber"), item (255, "Light"),
        separator,
        item (400, "New theme from these colours..."),
        item (401, "Open the themes folder"),
    };
    EXPECT_EQ (entriesOf (buildThemeMenu (true, {}, {}).menu), english);

    const std::vector<Entry> spanish {
        item (200, "De serie"),
        separator,
        header ("Temas de la familia"),
        item (250, "Jade"), item (251, "Brisquel Mastering"), item (252, "Hielo"),
        item (253, "Fucsia"), item (254, "Ambar"), item (255, "Claro"),
        separator,
        header ("Mis temas"),
        item (300, "Noche", true),
        separator,
        item (400, "Crear tema con estos colores..."),
        item (401, "Abrir la carpeta de temas"),
    };
    // The key of a file theme is its full file name, while the menu shows it without the
    // extension. As the first file it gets ID 300.
    const auto files = makeThemeFiles ({ "Noche.pvtema" });
    EXPECT_EQ (entriesOf (buildThemeMenu (false, "Noche.pvtema", files).menu), spanish);
}

TEST_F (ThemeMenuBuilding, TicksOnlyTheThemeInForce)
{
    // Listed without regard to case and with numbers compared by value: A, a2, a10, b. That puts
    // a10 at index 2, hence ID 302 below.
    const auto files = makeThemeFiles ({ "b.pvtema", "A.pvtema", "a10.pvtema", "a2.pvtema" });

    const struct { const char* key; std::vector<int> ticked; } cases[] {
        { "", { 200 } },
        { "familia:hielo", { 252 } },
        { "familia:Hielo", {} }, // keys compare with case
        { "a10.pvtema", { 302 } },
        { "A10.pvtema", {} },
        { "gone.pvtema", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        EXPECT_EQ (tickedIds (buildThemeMenu (true, c.key, files).menu), c.ticked);
    }

    // A file deleted since it was chosen: nothing is ticked at the next opening.
    getThemesFolder().getChildFile ("a10.pvtema").deleteFile();
    EXPECT_EQ (tickedIds (buildThemeMenu (true, "a10.pvtema", listThemeFiles()).menu), std::vector<int>());
}

TEST_F (ThemeMenuBuilding, OffersTheFirstHundredFilesInNaturalOrder)
{
    juce::StringArray names;
    // Written from 150 down to 1, so that neither creation order nor plain text order, which puts
    // Theme 10 before Theme 2, gives the expected result.
    for (int i = 150; i >= 1; --i)
        names.add ("Theme " + juce::String (i) + ".pvtema");

    const auto themeMenu = buildThemeMenu (true, {}, makeThemeFiles (names));
    const auto entries = entriesOf (themeMenu.menu);

    std::vector<Entry> fileItems;
    for (const auto& e : entries)
        if (e.id >= 300 && e.id < 400)
            fileItems.push_back (e);

    ASSERT_EQ (fileItems.size(), 100u);
    ASSERT_EQ (themeMenu.files.size(), 100); // a result is read against the files offered
    for (int i = 0; i < 100; ++i)
    {
        // Index 0 is ID 300 and Theme 1; index 99 is ID 399 and Theme 100, the last ID before 400,
        // where the other commands begin.
        EXPECT_EQ (fileItems[(size_t) i], item (300 + i, ("Theme " + juce::String (i + 1)).toRawUTF8()));
        EXPECT_EQ (themeMenu.files[i].getFileName(), "Theme " + juce::String (i + 1) + ".pvtema");
    }

    EXPECT_EQ (entries.back().id, 401);
}

TEST (ThemeMenuLabel, DropsOnlyTheLastExtension)
{
    // A name that is nothing but the extension is shown whole, as cutting it would leave an empty
    // label. With one more dot in front, that dot remains.
    const struct { const char* fileName; const char* label; } cases[] {
        { "Dusk.pvtema", "Dusk" },
        { "My.Dark.Night.pvtema", "My.Dark.Night" },
        { ".pvtema", ".pvtema" },
        { "..pvtema", "." },
        { "Sunset.PVTEMA", "Sunset" },
    };

    juce::Array<juce::File> files;
    // These paths need not exist: the labels come from the names alone, and the rows keep the
    // order given, which the index comparison below relies on.
    for (const auto& c : cases)
        files.add (juce::File ("/themes/" + juce::String (c.fileName)));

    std::vector<juce::String> labels;
    for (const auto& e : entriesOf (buildThemeMenu (true, {}, files).menu))
        if (e.id >= ThemeMenuId::firstThemeFileItem && e.id < ThemeMenuId::newThemeItem)
            labels.push_back (e.text);

    ASSERT_EQ (labels.size(), std::size (cases));
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ (labels[i], cases[i].label) << cases[i].fileName;
}

//==============================================================================
using ThemeMenuResult = ThemeTestWithEditor;

TEST_F (ThemeMenuResult, EachThemeItemChoosesItsThemeAndRecoloursTheEditor)
{
    // Jade with a different accent, so the accent alone tells this file's theme from the built-in
    // one.
    auto dusk = getFamilyTheme (0, true);
    dusk.colours[3] = juce::Colour (0xff405060);
    writeTheme ("Dusk.pvtema", dusk);
    const auto files = buildThemeMenu (true, {}, listThemeFiles()).files;

    // The order matters: each case starts from the theme the previous one left, so 200 has to undo
    // Dusk to bring the factory accent back.
    const struct { int id; juce::String key; juce::Colour accent; } cases[] {
        { 252, "familia:hielo", juce::Colour (familyThemes[2].colours[3]) },
        { 300, "Dusk.pvtema", juce::Colour (0xff405060) },
        { 200, "", juce::Colour (factoryTheme::roles[3]) },
        { 255, "familia:claro", juce::Colour (familyThemes[5].colours[3]) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        content.handleThemeMenuResult (c.id, files);

        EXPECT_EQ (currentThemeKey(), c.key);
        EXPECT_EQ (SettingsStore::readThemeKey(), c.key);
        EXPECT_EQ (ThemePalette::acento, c.accent);
        EXPECT_TRUE (contentFollowsTheTheme());
        EXPECT_EQ (content.compKnob.slider.findColour (juce::Slider::rotarySliderFillColourId), c.accent);
    }
}

TEST_F (ThemeMenuResult, AStaleFileADismissalAndIdsBeyondTheListChangeNothing)
{
    // A theme other than the factory one, so that a fall back to the factory colours would show in
    // the key and the snapshot.
    applyFamilyTheme (0);
    content.refreshTheme();
    auto files = makeThemeFiles ({ "Gone.pvtema", "Spoilt.pvtema" });
    files.getReference (0).deleteFile();
    const auto serial = ThemePalette::getSerial();
    const auto settings = settingsText();
    const auto colours = ThemePalette::snapshot();

    // 300 is the deleted file and 301 the one with just an empty root element. 302 and 399 lie
    // past the two-entry list, 0 is a dismissed menu, and 199, 256 and 402 are just outside the
    // ranges in use.
    for (int id : { 300, 301, 302, 399, 0, 199, 256, 402 })
    {
        SCOPED_TRACE (id);
        content.handleThemeMenuResult (id, files);

        EXPECT_EQ (currentThemeKey(), familyThemeKey (0));
        EXPECT_EQ (ThemePalette::getSerial(), serial);
        EXPECT_EQ (ThemePalette::snapshot(), colours);
        EXPECT_EQ (settingsText(), settings);
        EXPECT_EQ (content.themeEditor, nullptr);
    }
}

TEST_F (ThemeMenuResult, TheFolderItemCreatesTheThemesFolder)
{
    // No file manager to start: only the folder is looked at.
    const ScopedEnvironmentVariable noPrograms ("PATH", "");
    // Without this the check below could pass on a folder that was there already.
    ASSERT_FALSE (themesFolder().exists());

    content.handleThemeMenuResult (401, {});

    EXPECT_TRUE (themesFolder().isDirectory());
    EXPECT_EQ (content.themeEditor, nullptr);
}

TEST_F (ThemeMenuResult, TheCallbackDoesNothingOnceTheEditorIsGone)
{
    applyFamilyTheme (1);
    // Made while the editor is alive, with Brisquel in force, so that acting on 200 would visibly
    // switch to the factory theme.
    const auto callback = content.makeThemeMenuCallback ({});
    const auto serial = ThemePalette::getSerial();

    editor.close();
    callback (200);

    EXPECT_EQ (currentThemeKey(), familyThemeKey (1));
    EXPECT_EQ (SettingsStore::readThemeKey(), familyThemeKey (1));
    EXPECT_EQ (ThemePalette::getSerial(), serial);
}

TEST_F (ThemeMenuResult, TheCallbackActsOnALiveEditor)
{
    // 253 is 250 plus index 3 in the family table, Fuchsia.
    content.makeThemeMenuCallback ({}) (253);

    EXPECT_EQ (currentThemeKey(), familyThemeKey (3));
    EXPECT_TRUE (contentFollowsTheTheme());
}
} // namespace
} // namespace torvel::test
