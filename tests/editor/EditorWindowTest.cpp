// The editor as a real window: closing it while a tooltip is on screen or
// one of its own windows is open must leave nothing behind that still
// points into it. The sanitizer pass runs these too.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
// No focus needed: the tip and the windows are shown by hand.
class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override { previousTips = SettingsStore::tipsCache.exchange (1); }
    void TearDown() override { SettingsStore::tipsCache = previousTips; }

    int previousTips = -1;
};

TEST_F (EditorWindow, ClosesWhileATooltipIsShowing)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    editor->setTopLeftPosition (50, 50);
    ASSERT_TRUE (showOnDesktop (*editor));

    auto* tips = editor.content().tooltipWindow.get();
    ASSERT_NE (tips, nullptr);
    auto& knob = editor.content().hpfKnob.slider;
    tips->displayTip (knob.getScreenBounds().getCentre(), knob.getTooltip());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tips->isShowing(); }));

    editor.close();
    // Whatever the framework had queued for the tip runs on a dead editor.
    runMessageLoopUntil ([] { return false; }, 300);
    SUCCEED();
}

TEST_F (EditorWindow, ClosesWhileItsOwnWindowsAreOpen)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    editor->setTopLeftPosition (50, 50);
    ASSERT_TRUE (showOnDesktop (*editor));

    auto& content = editor.content();
    content.aboutBox = std::make_unique<juce::AlertWindow> ("Torvel", "About", juce::MessageBoxIconType::NoIcon);
    content.aboutBox->addButton ("OK", 1);
    content.aboutBox->setLookAndFeel (&content.lnf);
    content.aboutBox->enterModalState (true, nullptr, false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox->isShowing(); }));

    content.themeDialog = std::make_unique<fam::VentanaTema>();
    content.themeDialog->setBounds (400, 50, 200, 200);
    ASSERT_TRUE (showOnDesktop (*content.themeDialog));

    editor.close();
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
} // namespace
} // namespace torvel::test
