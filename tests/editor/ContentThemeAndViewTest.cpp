// The content and the theme (a change made elsewhere re-colours an open
// editor on its next tick; the title carries the emblem) and the switch
// between the compact and the expanded view.

#include "BuiltInThemes.h"
#include "CurrentTheme.h"
#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "ExpandTexts.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
const juce::Colour emblemGold { 0xffd7b579 };

// The factory theme in force and saved, before and after a test that
// changes it.
class FactoryThemeAround : public ::testing::Test
{
protected:
    // ThemePalette's colours are static, so a theme one test applies would still be in force in
    // the next; applying the factory theme on both sides gives a known start and leaves nothing
    // behind.
    FactoryThemeAround() { applyFactoryTheme(); }
    ~FactoryThemeAround() override { applyFactoryTheme(); }
};

using ContentTheme = FactoryThemeAround;

// Both editors share the one static palette, but each content remembers in themeSerialSeen which
// theme it last applied, and its components hold their own copies of the colours. The first editor
// therefore stays in the old colours until its timer callback compares serials.
TEST_F (ContentTheme, AnOpenEditorRecoloursOnItsNextTickAfterAnotherEditorChangesTheTheme)
{
    TorvelAudioProcessor first;
    OpenEditor firstEditor (first);
    auto& content = firstEditor.content();
    // A copy, since the second editor replaces the static colour below.
    const auto factoryAccent = ThemePalette::acento;

    // Another editor opens after the theme was chosen elsewhere: it loads
    // the saved theme, which counts as a change.
    SettingsStore::storeThemeKey (familyThemeKey (findFamilyTheme ("familia:claro")));
    TorvelAudioProcessor second;
    OpenEditor secondEditor (second);
    // If the two themes shared an accent, the checks before and after the tick could not tell them
    // apart.
    ASSERT_NE (ThemePalette::acento, factoryAccent);
    EXPECT_EQ (secondEditor.content().themeSerialSeen, ThemePalette::getSerial());

    auto& attack = content.attackKnob.slider;
    // The palette has already changed, yet the slider still holds the colour it was given earlier.
    EXPECT_EQ (attack.findColour (juce::Slider::rotarySliderFillColourId), factoryAccent);

    content.timerCallback();

    // One sample from each kind of colour holder: knob, toggle buttons, label, EQ band and
    // look-and-feel. A recolouring that skipped one kind would fail here.
    EXPECT_EQ (attack.findColour (juce::Slider::rotarySliderFillColourId), ThemePalette::acento);
    EXPECT_EQ (content.consoleButton.findColour (juce::TextButton::buttonOnColourId), ThemePalette::consoleColour);
    EXPECT_EQ (content.bypassButton.findColour (juce::TextButton::buttonOnColourId), ThemePalette::alertRed);
    EXPECT_EQ (content.hpfKnob.label.findColour (juce::Label::textColourId), ThemePalette::rotulos);
    EXPECT_EQ (content.eqCurve.bands[0].colour, ThemePalette::lowBandColour);
    EXPECT_EQ (content.lnf.findColour (juce::TextButton::textColourOffId), ThemePalette::rotulos);
    EXPECT_EQ (content.themeSerialSeen, ThemePalette::getSerial());
    EXPECT_EQ (content.paletteSnapshot, ThemePalette::snapshot());

    // The emblem's cut-out shows the new background.
    ASSERT_NE (content.emblemDrawable, nullptr);
    const auto emblem = paintImage (128, 128, [&] (juce::Graphics& g) {
        content.emblemDrawable->drawWithin (g, { 0.0f, 0.0f, 128.0f, 128.0f }, juce::RectanglePlacement::centred, 1.0f);
    });
    EXPECT_GT (countPixelsNear (emblem, emblem.getBounds(), ThemePalette::fondo), 100);
    // The count above would pass with old and new colours mixed, so not one pixel may keep the
    // factory colour.
    EXPECT_EQ (countPixelsNear (emblem, emblem.getBounds(), juce::Colour (factoryTheme::roles[0])), 0);
}

TEST_F (ContentTheme, TheTitlePaintsTheEmblemAndPaintsWithoutIt)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& content = editor.content();
    // Only the leftmost 26 pixels of the title are counted, so gold painted elsewhere in the
    // content has no effect.
    const juce::Rectangle<int> emblemArea (content.titleArea.getX(), content.titleArea.getY(), 26, content.titleArea.getHeight());

    ASSERT_NE (content.emblemDrawable, nullptr);
    EXPECT_GT (countPixelsNear (paintComponent (content), emblemArea, emblemGold, 6), 40);

    // With the drawable gone, painting has to cope with a null pointer, and a count of zero shows
    // that the gold came from the emblem alone.
    content.emblemDrawable.reset();
    EXPECT_EQ (countPixelsNear (paintComponent (content), emblemArea, emblemGold, 6), 0);
}

//==============================================================================
TEST (ContentView, AnExpandClickStoresTheViewWithoutAnUndoStepAndResizesAtTheScale)
{
    TorvelAudioProcessor processor;
    // Stored before the editor opens, so that it opens at 1.5 already.
    setStoredScale (processor, 1.5);
    OpenEditor editor (processor);
    auto& content = editor.content();
    ASSERT_FALSE (content.expanded);

    content.expandArrowButton.triggerClick(); // arrives as a message
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.expanded; }));
    EXPECT_TRUE ((bool) processor.apvts.state.getProperty ("expanded"));
    // copyState() first flushes waiting parameter values into the tree, so a step still pending
    // would show up in canUndo().
    processor.apvts.copyState();
    EXPECT_FALSE (processor.undoManager.canUndo());
    // The expanded content is 560 × 752; at 1.5 that makes 840 × 1128. The content itself keeps
    // its unscaled width, checked below.
    EXPECT_EQ (editor->getWidth(), 840);
    EXPECT_EQ (editor->getHeight(), 1128);
    EXPECT_EQ (content.getWidth(), 560);

    // Asking for the view in force changes nothing.
    const auto bounds = editor->getBounds();
    content.setExpanded (true);
    EXPECT_EQ (editor->getBounds(), bounds);
    EXPECT_TRUE (content.expanded);

    content.expandBarButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! content.expanded; }));
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("expanded"));
    // The compact content is 260 × 764, so 1.5 gives 390 × 1146: the scale survives both switches.
    EXPECT_EQ (editor->getWidth(), 390);
    EXPECT_EQ (editor->getHeight(), 1146);
}

TEST (ContentView, TheExpandButtonsFollowTheViewAndTheHiddenSettings)
{
    // The captions below are compared as English text, so the language is fixed for the whole
    // test.
    const ScopedInterfaceLanguage english (true);
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& content = editor.content();

    for (auto* button : { &content.expandArrowButton, &content.expandBarButton })
    {
        EXPECT_TRUE (button->expandArrow);
        EXPECT_FALSE (button->activityDot);
    }
    EXPECT_TRUE (content.expandArrowButton.caption.isEmpty());
    EXPECT_EQ (content.expandBarButton.caption, "EXPAND");
    EXPECT_EQ (content.expandArrowButton.getTooltip(), makeExpandTooltip (false, {}));

    // Values here are normalised to 0..1, not plain units. The dot and the tooltip change only on
    // the tick that follows.
    processor.apvts.getParameter ("gate_on")->setValueNotifyingHost (1.0f);
    processor.apvts.getParameter ("lpf")->setValueNotifyingHost (0.5f);
    content.timerCallback();
    const auto listed = makeExpandTooltip (false, { "gate", "lpf" });
    for (auto* button : { &content.expandArrowButton, &content.expandBarButton })
    {
        EXPECT_TRUE (button->activityDot);
        EXPECT_EQ (button->getTooltip(), listed);
    }
    EXPECT_EQ (content.expandTooltip, listed);

    // The gate and the low-pass are still set, but nothing is hidden in this view, so the dot goes
    // and the list is empty. No tick is needed: setExpanded() refreshes the buttons itself.
    content.setExpanded (true);
    for (auto* button : { &content.expandArrowButton, &content.expandBarButton })
    {
        EXPECT_FALSE (button->expandArrow);
        EXPECT_FALSE (button->activityDot);
        EXPECT_EQ (button->getTooltip(), makeExpandTooltip (true, {}));
    }
    EXPECT_EQ (content.expandBarButton.caption, "MINIMIZE");
}
} // namespace
} // namespace torvel::test
