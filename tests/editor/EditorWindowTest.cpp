// The editor as a real window: closing it while a tooltip is on screen or
// one of its own windows is open must leave nothing behind that still
// points into it. The sanitizer pass runs these too.

#include "CurrentTheme.h"
#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
// No focus needed: the tip and the windows are shown by hand.
class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor->setTopLeftPosition (50, 50);
        ASSERT_TRUE (showOnDesktop (*editor));
    }

    ~EditorWindow() override
    {
        editor.close();
        SettingsStore::tipsCache = previousTips;
    }

    // Before the editor: it makes its tooltip window from the flag.
    int previousTips = SettingsStore::tipsCache.exchange (1);
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
};

// The tip goes with the editor. The rest of what this checks is the
// sanitizer pass's to judge: whatever the framework had queued for the tip
// runs after the editor is gone, and any use of the dead editor or its tip
// fails the test there (a JUCE assertion fails it in every pass).
TEST_F (EditorWindow, ClosesWhileATooltipIsShowing)
{
    juce::Component::SafePointer<LangTooltipWindow> tips (editor.content().tooltipWindow.get());
    ASSERT_NE (tips, nullptr);
    auto& knob = editor.content().hpfKnob.slider;
    tips->displayTip (knob.getScreenBounds().getCentre(), knob.getTooltip());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tips->isShowing(); }));

    editor.close();
    EXPECT_EQ (tips, nullptr);
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_TRUE (findDesktopWindows<juce::TooltipWindow>().empty());
}

TEST_F (EditorWindow, ClosesWhileItsOwnWindowsAreOpen)
{
    auto& content = editor.content();
    content.showAboutBox();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox->isShowing(); }));

    content.openThemeEditor();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.themeDialog->isShowing(); }));
    content.themeEditor->setRoleColour (0, juce::Colour (0xff203040));
    const auto serial = ThemePalette::getSerial();
    const auto settings = SettingsStore::getSettingsFile ("Torvel").loadFileAsString();

    editor.close();
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // Neither saved nor cancelled: the live colours stay until an editor
    // next opens.
    EXPECT_EQ (ThemePalette::fondo, juce::Colour (0xff203040));
    EXPECT_EQ (ThemePalette::getSerial(), serial);
    EXPECT_EQ (SettingsStore::getSettingsFile ("Torvel").loadFileAsString(), settings);
    loadSavedTheme();
}

TEST_F (EditorWindow, ClosesWhileTheThemeMenuIsOpen)
{
    applyFamilyTheme (1);
    editor.content().showThemeMenu();
    ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component::SafePointer<juce::Component> menu (juce::Component::getCurrentlyModalComponent());

    // The menu goes with the editor, and its late callback finds no editor.
    editor.close();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return menu == nullptr; }));
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (currentThemeKey(), "familia:brisquel");
    applyFactoryTheme();
}

TEST_F (EditorWindow, ClosesWhileTheThemePickerIsOpen)
{
    auto& content = editor.content();
    content.openThemeEditor();
    content.themeEditor->openPicker (0);
    ASSERT_TRUE (runMessageLoopUntil ([] { return ! findDesktopWindows<juce::CallOutBox>().empty(); }));
    juce::Component::SafePointer<juce::CallOutBox> box (findDesktopWindows<juce::CallOutBox>().front());
    ASSERT_NE (findDescendant<LivePicker> (*box), nullptr);
    const auto fondo = ThemePalette::fondo;

    editor.close();

    // The picker and the theme window go with the editor, at once, and
    // nothing of theirs arrives afterwards.
    EXPECT_EQ (box, nullptr);
    EXPECT_TRUE (findDesktopWindows<juce::CallOutBox>().empty());
    EXPECT_TRUE (findDesktopWindows<fam::VentanaTema>().empty());
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (ThemePalette::fondo, fondo);
}
} // namespace
} // namespace torvel::test
