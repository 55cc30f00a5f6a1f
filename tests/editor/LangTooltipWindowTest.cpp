// The bilingual tooltip window on a real X display: the framework gives
// tips only while one of the process's windows has the focus, so these run
// under tests/run-under-x.sh.

#include "EditorTestHelpers.h"
#include "LangTooltipWindow.h"
#include "TorvelLookAndFeel.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
// Needs both bases: getTipFor is handed a component, and setTooltip comes from the tooltip client.
struct TipTarget : public juce::Component, public juce::SettableTooltipClient
{
};

// A focused top-level window holding one component with a tooltip.
class TooltipFixture : public ::testing::Test
{
protected:
    // A failed assertion here makes GoogleTest skip the test's body, so no test asks for tips
    // without the focused window.
    void SetUp() override
    {
        window.setBounds (100, 100, 300, 200);
        target.setBounds (10, 10, 100, 50);
        window.addAndMakeVisible (target);
        ASSERT_TRUE (showAsFocusedWindow (window));
    }

    // Declared before the target, so the child is destroyed first and leaves a parent that still
    // exists.
    juce::Component window;
    TipTarget target;
};

TEST_F (TooltipFixture, ShowsTheHalfOfTheInterfaceLanguage)
{
    LangTooltipWindow tips;
    const auto separator = juce::String::charToString (langTextSeparator);

    const struct
    {
        const char* name;
        juce::String tooltip;
        juce::String spanish;
        juce::String english;
    } cases[] = {
        { "both halves", makeLangText ("Hola", "Hello"), "Hola", "Hello" },
        { "no separator", "Gain", "Gain", "Gain" },
        { "empty Spanish half: no tip in Spanish", makeLangText ("", "Hello"), "", "Hello" },
        { "second separator kept in English", "Uno" + separator + "One" + separator + "Two", "Uno", "One" + separator + "Two" },
        { "accents", makeLangText ("Umbral \xc3\xa1", "Threshold"), juce::String::fromUTF8 ("Umbral \xc3\xa1"), "Threshold" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set once and read in both languages, so the half has to be picked when the tip is asked
        // for, not when the text is set.
        target.setTooltip (c.tooltip);
        {
            // Each language object has a block of its own, so the first is destroyed before the
            // second is made.
            const ScopedInterfaceLanguage english (true);
            EXPECT_EQ (tips.getTipFor (target), c.english);
        }
        {
            const ScopedInterfaceLanguage spanish (false);
            EXPECT_EQ (tips.getTipFor (target), c.spanish);
        }
    }
}

TEST_F (TooltipFixture, NoTipWhileAMouseButtonIsHeld)
{
    LangTooltipWindow tips;
    target.setTooltip (makeLangText ("Hola", "Hello"));
    const ScopedInterfaceLanguage english (true);
    // Shows that the tip is there to begin with; without this, the empty result below could have
    // another cause than the button.
    ASSERT_EQ (tips.getTipFor (target), "Hello");

    // The modifiers are global to the process, so they are put back for the tests that follow. The
    // check in between is an EXPECT, which carries on after a failure and still reaches the
    // restoring line.
    const auto previous = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (tips.getTipFor (target), "");
    juce::ModifierKeys::currentModifiers = previous;
}

TEST_F (TooltipFixture, NoTipForAComponentThatAModalDialogBlocks)
{
    LangTooltipWindow tips;
    target.setTooltip (makeLangText ("Hola", "Hello"));
    const ScopedInterfaceLanguage english (true);

    juce::Component dialog;
    // False leaves the keyboard focus where it is. Tips need a focused window, so a dialog that
    // took the focus could hide the reason for the empty tip.
    dialog.enterModalState (false);
    EXPECT_EQ (tips.getTipFor (target), "");

    dialog.exitModalState (0);
    // The target stays blocked for as long as the dialog is modal, so the message loop runs until
    // nothing is modal before the tip is asked for again.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ (tips.getTipFor (target), "Hello");
}

TEST_F (TooltipFixture, ComponentsWithoutTooltipsGiveNone)
{
    LangTooltipWindow tips;
    juce::Component plain;
    window.addAndMakeVisible (plain);
    EXPECT_EQ (tips.getTipFor (plain), "");
}

TEST_F (TooltipFixture, ShownTipIsATopLevelWindowPlacedByTheLookAndFeel)
{
    // Declared before the tooltip window, so it outlives the component that draws with it.
    TorvelLookAndFeel lnf;
    LangTooltipWindow tips;
    tips.setLookAndFeel (&lnf);
    EXPECT_EQ (tips.getParentComponent(), nullptr);

    // Has to lie past the display's centre in both directions for the last two position checks. On
    // a display 3840 px wide that starts at 0 the centre is at x 1920, and 1500 would fall on the
    // other side.
    const juce::Point<int> mouse { 1500, 900 };
    const auto text = juce::String ("Compressor threshold: above it the gain is reduced by the ratio");
    tips.displayTip (mouse, text);

    EXPECT_TRUE (tips.isOnDesktop());
    EXPECT_TRUE (tips.isVisible());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (mouse);
    ASSERT_NE (display, nullptr);
    // The expected bounds come from the look-and-feel itself, given the same text, point and user
    // area, so a change of its sizes needs no new numbers here.
    EXPECT_EQ (tips.getScreenBounds(), lnf.getTooltipBounds (text, mouse, display->userArea));
    // Past the display's centre: left of and above the mouse.
    EXPECT_LT (tips.getScreenBounds().getRight(), mouse.x);
    EXPECT_LT (tips.getScreenBounds().getBottom(), mouse.y);

    tips.hideTip();
    EXPECT_FALSE (tips.isVisible());
    tips.setLookAndFeel (nullptr);
}
} // namespace
} // namespace torvel::test
