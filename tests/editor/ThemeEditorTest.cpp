// The theme editor without a window: its two layouts, the draggable panel
// that takes the mouse only inside itself, live edits, saving and
// cancelling.

#include "BuiltInThemes.h"
#include "MouseEvents.h"
#include "ThemeEditor.h"
#include "ThemePalette.h"
#include "TestFolders.h"
#include "ThemeTestFixture.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
using Rect = juce::Rectangle<int>;

// Presses on the panel at `from` and drags through each point in turn, with
// no modifier keys.
void dragPanel (ThemeEditor& editor, juce::Point<int> from, std::initializer_list<juce::Point<int>> through)
{
    // Every drag event carries the original press point, so each step is measured from the press
    // and not from the step before.
    const auto pressed = from.toFloat();
    editor.mouseDown (mouseEventAt (editor, pressed, 1, {}, pressed));
    for (auto point : through)
        editor.mouseDrag (mouseEventAt (editor, point.toFloat(), 1, {}, pressed));
}

// Expected rectangles for one editor size, in the editor's own coordinates and with the panel
// where it first opens.
struct LayoutCase
{
    const char* name;
    int width, height;
    Rect panel, firstSwatch, lastSwatch, firstRoleLabel, nameBox, nameLabel, hint, folder, cancel, save;
};

// The wide panel leaves 10 px on each side of 460 by 320. Eight swatches run from y = 60 to 168
// there, which fits two columns of four, 36 px apart; the narrow layout stacks them in one column,
// 68 + 7 * 34 = 306.
const LayoutCase layoutCases[] {
    { "wide", 460, 320,
      { 10, 10, 440, 300 }, { 30, 60, 44, 26 }, { 240, 168, 44, 26 }, { 84, 60, 140, 26 },
      { 110, 216, 320, 24 }, { 30, 216, 80, 24 }, { 110, 242, 320, 16 },
      { 166, 266, 84, 26 }, { 256, 266, 84, 26 }, { 346, 266, 84, 26 } },
    { "narrow", 300, 500,
      { 50, 20, 240, 470 }, { 70, 68, 44, 26 }, { 70, 306, 44, 26 }, { 124, 68, 140, 26 },
      { 70, 366, 200, 24 }, { 70, 344, 80, 24 }, { 70, 392, 200, 28 },
      { 72, 446, 64, 26 }, { 140, 446, 64, 26 }, { 208, 446, 64, 26 } },
};

using ThemeEditorLayout = ThemeTest;

TEST_F (ThemeEditorLayout, PlacesEveryPartOfBothLayouts)
{
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (c.name);
        ThemeEditor editor;
        editor.setSize (c.width, c.height);

        // 460 is the smallest width that still gets the wide layout; one pixel less is narrow.
        EXPECT_EQ (editor.isNarrow(), c.width < 460);
        EXPECT_EQ (editor.getPanelBounds(), c.panel);
        EXPECT_EQ (editor.swatches.front().getBounds(), c.firstSwatch);
        EXPECT_EQ (editor.swatches.back().getBounds(), c.lastSwatch);
        EXPECT_EQ (editor.getRoleLabelBounds (0), c.firstRoleLabel);
        EXPECT_EQ (editor.nameEditor.getBounds(), c.nameBox);
        EXPECT_EQ (editor.getNameLabelBounds(), c.nameLabel);
        EXPECT_EQ (editor.getHintBounds(), c.hint);
        EXPECT_EQ (editor.folderButton.getBounds(), c.folder);
        EXPECT_EQ (editor.cancelButton.getBounds(), c.cancel);
        EXPECT_EQ (editor.saveButton.getBounds(), c.save);
    }
}

TEST_F (ThemeEditorLayout, TheDraggedPanelStaysInsideTheEditor)
{
    ThemeEditor editor;
    editor.setSize (460, 320);

    // Right by 100, then back by 50: still at its rightmost place.
    dragPanel (editor, { 100, 100 }, { { 200, 100 }, { 150, 100 } });
    // The panel starts at x = 10 and is 440 wide, so 20 is its limit in 460. The drag ends 50
    // right of the press, which asks for 60 and is cut to 20.
    EXPECT_EQ (editor.getPanelBounds(), Rect (20, 10, 440, 300));
    // The swatches travel with the panel: 10 px right of their first place at (30, 60).
    EXPECT_EQ (editor.swatches.front().getPosition(), juce::Point<int> (40, 60));

    // The offset keeps what the mouse did: back far enough, the panel moves.
    dragPanel (editor, { 100, 100 }, { { 35, 40 } });
    // This drag adds -65 and -60 to the stored offset of 50 and 0, giving -15 and -60. The panel
    // would sit at (-5, -50) and is held at the corner.
    EXPECT_EQ (editor.getPanelBounds(), Rect (0, 0, 440, 300));

    dragPanel (editor, { 100, 100 }, { { 100, 155 } });
    // The vertical offset goes from -60 to -5, so y is 10 - 5 = 5. Had the offset been cut to the
    // visible limit of -10, the panel would have jumped down to 20.
    EXPECT_EQ (editor.getPanelBounds(), Rect (0, 5, 440, 300));
}

TEST_F (ThemeEditorLayout, OnlyThePanelTakesTheMouse)
{
    // A component under the editor, as the editor's window would be.
    juce::Component parent, behind;
    ThemeEditor editor;
    parent.setSize (460, 320);
    behind.setBounds (parent.getLocalBounds());
    editor.setBounds (parent.getLocalBounds());
    // Added first, so it lies under the editor and receives what the editor's hitTest() turns
    // away.
    parent.addAndMakeVisible (behind);
    parent.addAndMakeVisible (editor);
    // getComponentAt() finds nothing in a hidden component, and a new component starts hidden.
    parent.setVisible (true);

    EXPECT_FALSE (editor.hitTest (5, 5));
    EXPECT_TRUE (editor.hitTest (15, 15));
    EXPECT_EQ (parent.getComponentAt (5, 160), &behind);
    // The panel ends at x = 450 and y = 310, so this point is past its bottom right corner
    // although still within the editor's bounds.
    EXPECT_EQ (parent.getComponentAt (455, 315), &behind);
    EXPECT_EQ (parent.getComponentAt (200, 30), &editor);
    // The panel's own children must still be reached before the panel itself.
    EXPECT_EQ (parent.getComponentAt (editor.saveButton.getBounds().getCentre()), &editor.saveButton);
}

TEST_F (ThemeEditorLayout, PaintsOnlyThePanel)
{
    ThemeEditor editor;
    editor.setSize (460, 320);
    editor.setRoleColour (0, juce::Colour (0xff102030));
    const auto image = paintComponent (editor);

    // Left of the panel nothing is painted, so whatever lies behind the editor shows through
    // there.
    EXPECT_EQ (pixelAt (image, { 3, 160 }).getAlpha(), 0);
    EXPECT_TRUE (pixelNear (image, { 14, 160 }, ThemePalette::panel));
    // One pixel below the panel's top edge, where the accent colour is drawn.
    EXPECT_TRUE (pixelNear (image, { 200, 11 }, ThemePalette::acento));
    EXPECT_TRUE (pixelNear (image, editor.swatches[0].getBounds().getCentre(), juce::Colour (0xff102030)));
    // Role 5 was not edited, so its swatch still shows the palette's text colour.
    EXPECT_TRUE (pixelNear (image, editor.swatches[5].getBounds().getCentre(), ThemePalette::texto));
}

TEST_F (ThemeEditorLayout, TheNameReadsOnItsBoxInALightTheme)
{
    applyFamilyTheme (5);
    ThemeEditor editor;
    editor.setSize (460, 320);
    const auto image = paintComponent (editor);
    const auto box = editor.nameEditor.getBounds();

    // Right of the text, inside the outline: the box's own colour.
    EXPECT_TRUE (pixelNear (image, { box.getRight() - 6, box.getCentreY() }, ThemePalette::placa));
    EXPECT_EQ (editor.nameEditor.findColour (juce::TextEditor::textColourId), ThemePalette::texto);

    // A live edit of the plates reaches the box.
    editor.setRoleColour (2, juce::Colour (0xffc0d0e0));
    // Samples the same pixel as before in a new painting. Role 2 is placa, the box's background,
    // and the box has to take the new value without the editor being rebuilt.
    EXPECT_TRUE (pixelNear (paintComponent (editor), { box.getRight() - 6, box.getCentreY() }, juce::Colour (0xffc0d0e0)));
}

//==============================================================================
using ThemeEditorStart = ThemeTest;

TEST_F (ThemeEditorStart, StartsFromTheThemeInForceAndItsName)
{
    {
        // The factory theme has no name to offer, so the box proposes a default one in the
        // interface language.
        ThemeEditor editor;
        EXPECT_EQ (editor.nameEditor.getText(), "My theme");
        for (size_t role = 0; role < ThemeColours::numRoles; ++role)
            EXPECT_EQ (editor.swatches[role].colour, factoryTheme::roles[role]);
    }
    {
        const ScopedInterfaceLanguage spanish (false);
        ThemeEditor editor;
        EXPECT_EQ (editor.nameEditor.getText(), "Mi tema");
        EXPECT_EQ (editor.saveButton.getButtonText(), "GUARDAR");
    }

    const ScopedInterfaceLanguage spanish (false);
    applyFamilyTheme (2);
    ThemeEditor editor;
    // A family theme brings its own name, which takes the place of the default "Mi tema" even
    // though the interface is in Spanish.
    EXPECT_EQ (editor.nameEditor.getText(), "Hielo");
    EXPECT_EQ (editor.swatches[3].colour, familyThemes[2].colours[3]);
}

TEST_F (ThemeEditorStart, TheNameBoxRefusesASixtyFirstCharacter)
{
    ThemeEditor editor;
    editor.nameEditor.setText (juce::String::repeatedString ("n", 59), false);
    editor.nameEditor.moveCaretToEnd();
    // Two characters arrive with room for one: the box takes the first and drops the rest, so the
    // text ends at 60 and the insertion is not refused as a whole.
    editor.nameEditor.insertTextAtCaret ("xy");
    EXPECT_EQ (editor.nameEditor.getText(), juce::String::repeatedString ("n", 59) + "x");
}

TEST_F (ThemeEditorStart, TextsFollowTheLanguageButNotTheName)
{
    ThemeEditor editor;
    editor.nameEditor.setText ("Dusk", false);
    EXPECT_EQ (editor.cancelButton.getButtonText(), "CANCEL");

    const ScopedInterfaceLanguage spanish (false);
    // The language changed after the editor was built, so its button texts stay in English until
    // this call.
    editor.refreshTexts();
    EXPECT_EQ (editor.saveButton.getButtonText(), "GUARDAR");
    EXPECT_EQ (editor.cancelButton.getButtonText(), "CANCELAR");
    EXPECT_EQ (editor.folderButton.getButtonText(), "CARPETA");
    // The name belongs to the user and must survive the change of language.
    EXPECT_EQ (editor.nameEditor.getText(), "Dusk");
}

//==============================================================================
using ThemeEditorLiveEdit = ThemeTest;

TEST_F (ThemeEditorLiveEdit, ReachesThePaletteAtOnceWithoutAnnouncingOrStoringIt)
{
    ThemeEditor editor;
    int changes = 0;
    editor.onChange = [&] { ++changes; };
    // Serial and settings are read before the edit: a live edit may change the palette but must
    // leave both of these as they were.
    const auto serial = ThemePalette::getSerial();
    const auto settings = settingsText();

    // Factory derived colours are fixed values; a live edit computes them.
    ASSERT_EQ (ThemePalette::placa2, juce::Colour (factoryTheme::placa2));
    // The alpha of 0x40 is dropped: theme colours are opaque, so 0x40336699 is stored as
    // 0xff336699.
    editor.setRoleColour (7, juce::Colour (0x40336699));

    const juce::Colour opaque (0xff336699);
    EXPECT_EQ (ThemePalette::secundario, opaque);
    EXPECT_EQ (editor.colours.colours[7], opaque);
    EXPECT_EQ (editor.swatches[7].colour, opaque.getARGB());
    EXPECT_EQ (ThemePalette::highBandColour, ThemePalette::shiftHue (opaque, -0.327f, juce::Colour (factoryTheme::highBandColour)));
    // placa2 lies 8% of the way from placa to rotulos. For the red channel that is 35 + 0.08 *
    // (138 - 35), or about 43.
    EXPECT_EQ (ThemePalette::placa2, ThemePalette::placa.interpolatedWith (ThemePalette::rotulos, 0.08f));
    // Shows that the derived colour was really computed, as the factory constant would also be a
    // plausible leftover.
    EXPECT_NE (ThemePalette::placa2, juce::Colour (factoryTheme::placa2));
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (ThemePalette::getSerial(), serial);
    EXPECT_EQ (settingsText(), settings);
    // The editor's own buttons are recoloured from the palette as part of the edit.
    EXPECT_EQ (editor.saveButton.findColour (juce::TextButton::textColourOffId), ThemePalette::acento);
}

TEST_F (ThemeEditorLiveEdit, IgnoresARoleOutsideTheEight)
{
    ThemeEditor editor;
    int changes = 0;
    editor.onChange = [&] { ++changes; };
    const auto before = ThemePalette::snapshot();

    // Valid roles are 0 to 7, so this and the next call try the first index past either end;
    // openPicker() must turn down 8 too.
    editor.setRoleColour (-1, juce::Colours::red);
    editor.setRoleColour (8, juce::Colours::red);
    editor.openPicker (8);

    EXPECT_EQ (ThemePalette::snapshot(), before);
    // A refused edit must not call onChange either, or listeners would redraw for nothing.
    EXPECT_EQ (changes, 0);
}

//==============================================================================
class ThemeEditorSave : public ThemeTest
{
protected:
    // Each test starts with one live edit already in the palette, to role 3, the accent, so a
    // saved file can be told from the factory theme.
    ThemeEditorSave()
    {
        editor.onClose = [this] { ++closes; };
        editor.setRoleColour (3, juce::Colour (0xff2fc08a));
    }

    ThemeEditor editor;
    int closes = 0;
};

TEST_F (ThemeEditorSave, WritesTheFileStoresItsKeyAndCloses)
{
    // Read after the constructor's live edit, so the single step checked below belongs to save()
    // alone.
    const auto serial = ThemePalette::getSerial();
    // Blanks at either end and the trailing dot are cleaned off, and the result serves both as the
    // file name and as the name stored in the file.
    editor.nameEditor.setText ("  Night Sky. ", false);

    ASSERT_TRUE (editor.save());

    const auto file = themesFolder().getChildFile ("Night Sky.pvtema");
    // Compared as exact text, so line ends, attribute order and lower-case colours without alpha
    // are all part of the format. Only acento differs from the factory colours.
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<PVTEMA version=\"1\" nombre=\"Night Sky\" fondo=\"#121614\" panel=\"#1a201d\"\r\n"
               "        placa=\"#232a26\" acento=\"#2fc08a\" destacado=\"#ece6da\" texto=\"#ece6da\"\r\n"
               "        rotulos=\"#8a948e\" secundario=\"#93c9a0\"/>\r\n");
    EXPECT_EQ (SettingsStore::readThemeKey(), "Night Sky.pvtema");
    EXPECT_EQ (currentThemeKey(), "Night Sky.pvtema");
    EXPECT_EQ (ThemePalette::getSerial(), serial + 1);
    EXPECT_EQ (ThemePalette::acento, juce::Colour (0xff2fc08a));
    EXPECT_EQ (closes, 1);
}

TEST_F (ThemeEditorSave, AFamilyThemeIsSavedAsAFileTheme)
{
    const ScopedInterfaceLanguage spanish (false);
    // Replaces the fixture's accent edit in the palette. The test needs an editor of its own
    // because the fixture's was built before this theme was applied.
    applyFamilyTheme (2);
    ThemeEditor hielo;

    ASSERT_TRUE (hielo.save());

    EXPECT_TRUE (themesFolder().getChildFile ("Hielo.pvtema").existsAsFile());
    EXPECT_EQ (SettingsStore::readThemeKey(), "Hielo.pvtema");
    // -1 means the key names no built-in theme: the saved copy is in force as a file, even though
    // it kept the name Hielo.
    EXPECT_EQ (findFamilyTheme (currentThemeKey()), -1);
}

TEST_F (ThemeEditorSave, NoTypedNameReachesOutsideTheThemesFolder)
{
    // Separators and "?" are removed while dots and "~" stay. With nothing usable left, as in
    // "///" or "..", the default name is used.
    const struct { const char* typed; const char* fileName; } cases[] {
        { "../../escape", "....escape.pvtema" },
        { "~root", "~root.pvtema" },
        { "a/b\\c?", "abc.pvtema" },
        { "///", "My theme.pvtema" },
        { "..", "My theme.pvtema" },
    };

    // Five saves leave four files, because the last two cases both write "My theme.pvtema". The
    // recursive count after the loop relies on that.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ThemeEditor typed;
        typed.nameEditor.setText (c.typed, false);

        ASSERT_TRUE (typed.save());

        // Not getChildFile, which reads a leading '~' as a home folder.
        const juce::File file (themesFolder().getFullPathName() + "/" + c.fileName);
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (SettingsStore::readThemeKey(), c.fileName);
    }

    // Everything landed in the folder itself.
    EXPECT_EQ (themesFolder().getParentDirectory().findChildFiles (juce::File::findFiles, true, "*").size(), 4);
    EXPECT_FALSE (themesFolder().getSiblingFile ("escape.pvtema").exists());
}

TEST_F (ThemeEditorSave, ReplacesAFileOfTheSameName)
{
    ThemeColours old { "Dusk", {} };
    for (size_t role = 0; role < ThemeColours::numRoles; ++role)
        old.colours[role] = juce::Colour (factoryTheme::roles[role]);
    // The file on disk holds the factory accent, so reading back the fixture's accent later proves
    // that its content was replaced.
    const auto file = writeTheme ("Dusk.pvtema", old);
    editor.nameEditor.setText ("Dusk", false);

    ASSERT_TRUE (editor.save());

    EXPECT_EQ (readThemeFile (file)->colours[3], juce::Colour (0xff2fc08a));
}

//==============================================================================
using ThemeEditorCancel = ThemeTest;

TEST_F (ThemeEditorCancel, BringsBackThePersistedThemeAndWritesNothing)
{
    applyFamilyTheme (4);
    // Taken before the editor exists, as this is the state that cancel() has to restore.
    const auto persisted = ThemePalette::snapshot();
    const auto settings = settingsText();
    const auto serial = ThemePalette::getSerial();

    ThemeEditor editor;
    int closes = 0;
    editor.onClose = [&] { ++closes; };
    editor.setRoleColour (0, juce::Colours::white);
    editor.setRoleColour (1, juce::Colours::red);
    // Guards the test itself: if the edits had not reached the palette, the comparison after
    // cancel() would pass without anything being restored.
    ASSERT_NE (ThemePalette::snapshot(), persisted);

    editor.cancel();

    EXPECT_EQ (ThemePalette::snapshot(), persisted);
    EXPECT_EQ (currentThemeKey(), familyThemeKey (4));
    EXPECT_EQ (settingsText(), settings);
    // Live edits leave the serial alone, so this one step comes from cancel() announcing the
    // restored theme.
    EXPECT_EQ (ThemePalette::getSerial(), serial + 1);
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (themesFolder().findChildFiles (juce::File::findFiles, false, "*").isEmpty());
}

TEST_F (ThemeEditorCancel, TheFolderButtonMakesTheThemesFolderAndChangesNoTheme)
{
    // No file manager to start: only the folder is looked at.
    const ScopedEnvironmentVariable noPrograms ("PATH", "");
    ThemeEditor editor;
    editor.setRoleColour (2, juce::Colours::blue);

    // Calls the handler directly, so no click has to be delivered through a message loop.
    editor.folderButton.onClick();

    EXPECT_TRUE (themesFolder().isDirectory());
    // The unsaved edit must still be in force, as opening the folder neither saves nor cancels.
    EXPECT_EQ (ThemePalette::placa, juce::Colours::blue);
}

TEST (ThemeEditorMessage, SaysInTheInterfaceLanguageThatTheThemeWasNotSaved)
{
    // The message is built apart from being shown, so its texts can be checked without a dialog on
    // screen.
    const auto english = ThemeEditor::makeSaveFailureMessage (true);
    EXPECT_EQ (english.getTitle(), "Theme");
    EXPECT_EQ (english.getMessage(), "The theme could not be saved.");
    EXPECT_EQ (english.getIconType(), juce::MessageBoxIconType::WarningIcon);
    // A single button: the message informs and offers no choice.
    EXPECT_EQ (english.getNumButtons(), 1);

    const auto spanish = ThemeEditor::makeSaveFailureMessage (false);
    EXPECT_EQ (spanish.getTitle(), "Tema");
    EXPECT_EQ (spanish.getMessage(), "No se pudo guardar el tema.");
}
} // namespace
} // namespace torvel::test
