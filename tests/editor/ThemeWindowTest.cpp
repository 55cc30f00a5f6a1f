// The theme editor in its window beside the plug-in's editor: placement,
// title, the background that follows the panel, replacing and closing the
// window, the live picker and the message shown when a theme cannot be
// saved.

#include "BuiltInThemes.h"
#include "EditorFixture.h"
#include "ThemeMenu.h"
#include "ThemePalette.h"
#include "ThemeTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvel::test
{
namespace
{
using Rect = juce::Rectangle<int>;

TEST (ThemeWindowPlacement, BesideTheEditorOnItsScreen)
{
    const Rect screen (0, 0, 1920, 1040);
    const struct { const char* name; Rect editor, screen; int width, height; Rect expected; } cases[] {
        { "room on the right", { 100, 100, 520, 600 }, screen, 460, 320, { 628, 380, 460, 320 } },
        { "room on the left only", { 1400, 100, 520, 600 }, screen, 460, 320, { 932, 380, 460, 320 } },
        { "no room on either side", { 200, 100, 1520, 800 }, screen, 460, 320, { 1250, 570, 460, 320 } },
        { "corner, pushed inside", { 0, 0, 300, 200 }, { 0, 0, 700, 500 }, 460, 320, { 0, 0, 460, 320 } },
        { "screen smaller than the window", { 10, 10, 200, 150 }, { 0, 0, 400, 300 }, 460, 320, { 0, 0, 400, 300 } },
        { "screen with an offset", { 1950, 300, 520, 600 }, { 1920, 0, 1280, 1000 }, 460, 320, { 2478, 580, 460, 320 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fam::VentanaTema::placementFor (c.editor, c.screen, c.width, c.height), c.expected) << c.name;
}

//==============================================================================
class ThemeWindow : public ThemeTestWithEditor
{
protected:
    void SetUp() override
    {
        editor->setTopLeftPosition (60, 60);
        ASSERT_TRUE (showOnDesktop (*editor));
    }

    // Opens the theme editor as the theme menu's item does.
    void openFromMenu()
    {
        content.handleThemeMenuResult (ThemeMenuId::newThemeItem, {});
        ASSERT_NE (content.themeDialog, nullptr);
        ASSERT_NE (content.themeEditor, nullptr);
    }

};

TEST_F (ThemeWindow, OpensBesideTheEditorNamedAfterThePlugIn)
{
    openFromMenu();
    auto& window = *content.themeDialog;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing(); }));

    EXPECT_EQ (window.getName(), "Torvel");
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_FALSE (window.isResizable());
    EXPECT_EQ (window.getContentComponent(), content.themeEditor.get());
    EXPECT_EQ (content.themeEditor->getBounds(), Rect (0, 0, 460, 320));
    EXPECT_FALSE (content.themeEditor->isNarrow());

    const auto editorBounds = editor->getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds);
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (window.getBounds(), fam::VentanaTema::placementFor (editorBounds, display->userArea, 460, 320));

    juce::Component loose;
    EXPECT_EQ (fam::VentanaTema::titleFor (loose), "Pelvandrisco");
}

TEST_F (ThemeWindow, TheBackgroundFollowsThePanelAtTheNextSampling)
{
    openFromMenu();
    auto& window = *content.themeDialog;
    const auto background = [&] { return window.findColour (juce::ResizableWindow::backgroundColourId); };

    // Sampled once before the window showed.
    EXPECT_EQ (background(), ThemePalette::panel);
    EXPECT_TRUE (window.isOpaque());

    content.themeEditor->setRoleColour (1, juce::Colour (0xff304050));
    EXPECT_NE (background(), juce::Colour (0xff304050));

    window.timerCallback();
    EXPECT_EQ (background(), juce::Colour (0xff304050));
}

TEST (ThemeWindowBackground, ATransparentContentLeavesItBlack)
{
    juce::Component anchor, transparent;
    fam::VentanaTema window (transparent, anchor, {}, 200, 100);
    window.timerCallback();
    EXPECT_EQ (window.findColour (juce::ResizableWindow::backgroundColourId), juce::Colours::black);
}

TEST_F (ThemeWindow, OpeningTwiceLeavesOneWindowWithTheLiveColours)
{
    openFromMenu();
    content.themeEditor->setRoleColour (3, juce::Colour (0xff119955));

    openFromMenu();

    EXPECT_EQ (findDesktopWindows<fam::VentanaTema>().size(), 1u);
    EXPECT_EQ (content.themeDialog->getContentComponent(), content.themeEditor.get());
    EXPECT_EQ (content.themeEditor->colours.colours[3], juce::Colour (0xff119955));
    EXPECT_EQ (content.themeEditor->swatches[3].colour, 0xff119955u);
}

TEST_F (ThemeWindow, TheCloseButtonCancels)
{
    applyFamilyTheme (2);
    content.refreshTheme();
    const auto persisted = ThemePalette::snapshot();
    const auto settings = settingsText();
    openFromMenu();
    content.themeEditor->setRoleColour (0, juce::Colours::white);
    ASSERT_TRUE (contentFollowsTheTheme());
    ASSERT_NE (ThemePalette::snapshot(), persisted);

    content.themeDialog->closeButtonPressed();

    EXPECT_EQ (content.themeDialog, nullptr);
    EXPECT_EQ (content.themeEditor, nullptr);
    EXPECT_EQ (ThemePalette::snapshot(), persisted);
    EXPECT_EQ (settingsText(), settings);
    EXPECT_TRUE (contentFollowsTheTheme());
    EXPECT_TRUE (findDesktopWindows<fam::VentanaTema>().empty());
}

TEST_F (ThemeWindow, SavingClosesTheWindow)
{
    openFromMenu();
    content.themeEditor->nameEditor.setText ("Harbour", false);

    EXPECT_TRUE (content.themeEditor->save());

    EXPECT_EQ (content.themeDialog, nullptr);
    EXPECT_EQ (content.themeEditor, nullptr);
    EXPECT_EQ (currentThemeKey(), "Harbour.pvtema");
    EXPECT_TRUE (contentFollowsTheTheme());
}

TEST_F (ThemeWindow, AFailedSaveShowsWhyInTheInterfaceLanguageAndChangesNothing)
{
    const ScopedInterfaceLanguage spanish (false);
    openFromMenu();
    content.themeEditor->setRoleColour (3, juce::Colour (0xff119955));
    // The themes folder's place is taken by a regular file.
    themesFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (themesFolder().replaceWithText ("not a folder"));
    const auto serial = ThemePalette::getSerial();
    const auto settings = settingsText();

    EXPECT_FALSE (content.themeEditor->save());

    ASSERT_TRUE (runMessageLoopUntil ([] {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr;
    }));
    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    EXPECT_EQ (box->getName(), "Tema");
    auto* message = findDescendant<juce::Label> (*box);
    ASSERT_NE (message, nullptr);
    EXPECT_TRUE (message->getText().contains ("No se pudo guardar el tema.")) << message->getText();
    EXPECT_EQ (box->getNumButtons(), 1);

    EXPECT_NE (content.themeDialog, nullptr);
    EXPECT_NE (content.themeEditor, nullptr);
    EXPECT_EQ (ThemePalette::acento, juce::Colour (0xff119955));
    EXPECT_EQ (currentThemeKey(), "");
    EXPECT_EQ (ThemePalette::getSerial(), serial);
    EXPECT_EQ (settingsText(), settings);
    EXPECT_TRUE (themesFolder().existsAsFile());

    box->exitModalState (0);
    EXPECT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

TEST_F (ThemeWindow, ThePickerEditsLiveFromACallOutBox)
{
    openFromMenu();
    const auto serial = ThemePalette::getSerial();
    content.themeEditor->openPicker (1);

    ASSERT_TRUE (runMessageLoopUntil ([] { return ! findDesktopWindows<juce::CallOutBox>().empty(); }));
    auto* box = findDesktopWindows<juce::CallOutBox>().front();
    auto* picker = findDescendant<LivePicker> (*box);
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getCurrentColour(), ThemePalette::panel);
    EXPECT_EQ (picker->getBounds().getWidth(), LivePicker::width);

    picker->setCurrentColour (juce::Colour (0x40abcdef), juce::sendNotification);

    EXPECT_TRUE (runMessageLoopUntil ([] { return ThemePalette::panel == juce::Colour (0xffabcdef); }));
    EXPECT_EQ (content.themeEditor->swatches[1].colour, 0xffabcdefu);
    EXPECT_EQ (ThemePalette::getSerial(), serial);
    EXPECT_TRUE (contentFollowsTheTheme());

    box->dismiss();
    EXPECT_TRUE (runMessageLoopUntil ([] { return findDesktopWindows<juce::CallOutBox>().empty(); }));
}

TEST_F (ThemeWindow, TheMenuShowsInTheThemesColoursAndItsChoiceArrives)
{
    content.showThemeMenu();
    ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* menu = juce::Component::getCurrentlyModalComponent();
    EXPECT_EQ (content.themeMenuWindow.getComponent(), menu);
    // The theme's look-and-feel, but not the editor's own: the menu can
    // outlive the editor by a moment.
    EXPECT_NE (dynamic_cast<TorvelLookAndFeel*> (&menu->getLookAndFeel()), nullptr);
    EXPECT_NE (&menu->getLookAndFeel(), &content.lnf);
    EXPECT_EQ (menu->findColour (juce::PopupMenu::backgroundColourId), ThemePalette::panel);

    // As if the user chose the Ice theme.
    menu->exitModalState (252);

    EXPECT_TRUE (runMessageLoopUntil ([] { return currentThemeKey() == "familia:hielo"; }));
    EXPECT_TRUE (contentFollowsTheTheme());
}

TEST_F (ThemeWindow, TheAboutBoxThemesButtonOpensTheMenuAtTheTitlePlate)
{
    content.showAboutBox();
    ASSERT_NE (content.aboutBox, nullptr);

    content.aboutBox->exitModalState (5);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.themeMenuWindow != nullptr; }));
    EXPECT_EQ (content.aboutBox, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), content.themeMenuWindow.getComponent());
    // Under the title plate.
    const auto title = content.titleButton.getScreenBounds();
    const auto menu = content.themeMenuWindow->getScreenBounds();
    EXPECT_GE (menu.getY(), title.getBottom() - 1);
    EXPECT_LT (std::abs (menu.getX() - title.getX()), title.getWidth());
}

TEST_F (ThemeWindow, TheLanguageButtonRetitlesAnOpenThemeEditor)
{
    openFromMenu();
    ASSERT_EQ (content.themeEditor->saveButton.getButtonText(), "SAVE");
    const ScopedInterfaceLanguage restoredAfterwards (true);
    const auto settingsFile = SettingsStore::getSettingsFile ("Torvel");
    const auto settings = settingsText();

    content.langButton.onClick();

    EXPECT_EQ (content.themeEditor->saveButton.getButtonText(), "GUARDAR");

    // The click stored the language: later tests start from the default again.
    settingsFile.replaceWithText (settings);
}
} // namespace
} // namespace torvel::test
