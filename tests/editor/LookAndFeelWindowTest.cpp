// Look-and-feel drawing that needs a real window: hover comes from the X
// pointer, and a label's editor takes the keyboard focus.

#include "EditorTestHelpers.h"
#include "ThemePalette.h"
#include "TorvelLookAndFeel.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
class LookAndFeelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setLookAndFeel (&lnf);
        window.setBounds (200, 200, 240, 160);
    }

    void TearDown() override { window.setLookAndFeel (nullptr); }

    // Warps the X pointer to the target and waits until JUCE has seen it
    // arrive. On a loaded machine the window manager may still be placing
    // the window, which moves the target under a pointer warped once: the
    // target is worked out afresh and the warp repeated every half second.
    //
    // For a few seconds after a window appears on a loaded machine, the
    // window can also hear of no motion at all although the pointer sits on
    // the target (X reports it there, JUCE has no component under it); on
    // two busy cores this once outlasted twenty seconds of warps. After a
    // warp unanswered for half a second, the window is handed the motion
    // it missed, at the pointer's real position, as JUCE's X event handler
    // would hand it on.
    bool moveMouseTo (const std::function<juce::Point<int>()>& target, const std::function<bool()>& arrived)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            auto mouse = juce::Desktop::getInstance().getMainMouseSource();
            mouse.setScreenPosition (target().toFloat());
            if (runMessageLoopUntil (arrived, 500))
                return true;

            if (auto* peer = window.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (mouse.getScreenPosition()),
                                        juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
            if (runMessageLoopUntil (arrived, 500))
                return true;
        }

        return arrived();
    }

    TorvelLookAndFeel lnf;
    juce::Component window;
};

TEST_F (LookAndFeelWindow, HoverBrightensAnEnabledKnobAndLeavesADisabledOneAlone)
{
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.75);
    slider.setBounds (20, 20, 100, 100);
    window.addAndMakeVisible (slider);
    ASSERT_TRUE (showAsFocusedWindow (window));

    const auto away = [&] { return window.getScreenPosition() + juce::Point<int> (200, 140); };
    const auto over = [&] { return slider.getScreenBounds().getCentre().translated (-15, 0); }; // on the body, off the pointer
    const juce::Point<int> bodyPixel { 35, 50 };

    // Enabled: the body brightens by 0.12 under the mouse.
    ASSERT_TRUE (moveMouseTo (away, [&] { return ! slider.isMouseOver(); }));
    EXPECT_TRUE (pixelNear (paintComponent (slider), bodyPixel, ThemePalette::placa));
    ASSERT_TRUE (moveMouseTo (over, [&] { return slider.isMouseOver(); }));
    EXPECT_TRUE (pixelNear (paintComponent (slider), bodyPixel, ThemePalette::placa.brighter (0.12f)));

    // Disabled: hovering changes nothing at all.
    slider.setEnabled (false);
    const auto hovered = paintComponent (slider);
    ASSERT_TRUE (moveMouseTo (away, [&] { return ! slider.isMouseOver(); }));
    const auto idle = paintComponent (slider);

    for (int y = 0; y < idle.getHeight(); ++y)
        for (int x = 0; x < idle.getWidth(); ++x)
            ASSERT_EQ (hovered.getPixelAt (x, y), idle.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_TRUE (pixelNear (idle, bodyPixel, ThemePalette::placa.withMultipliedAlpha (0.3f), 4));
}

TEST_F (LookAndFeelWindow, LabelBeingEditedDrawsOnlyItsOutline)
{
    const juce::Colour outline { 0xff40c0ff };
    juce::Label label ({}, "-12.0 dB");
    label.setEditable (true);
    label.setBounds (10, 10, 80, 20);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineWhenEditingColourId, outline);
    window.addAndMakeVisible (label);
    ASSERT_TRUE (showAsFocusedWindow (window));

    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    const auto black = juce::Colours::black;
    const auto image = paintImage (80, 20, [&] (juce::Graphics& g) { lnf.drawLabel (g, label); }, black);

    // The outline's top and bottom edges (y 0.5 and 19.5, 1 px wide).
    EXPECT_TRUE (pixelNear (image, { 40, 0 }, outline, 4));
    EXPECT_TRUE (pixelNear (image, { 40, 19 }, outline, 4));
    EXPECT_EQ (countPixelsNear (image, { 4, 3, 72, 14 }, black, 0), 72 * 14); // no text inside

    label.hideEditor (true);
    EXPECT_FALSE (label.isBeingEdited());
}
} // namespace
} // namespace torvel::test
