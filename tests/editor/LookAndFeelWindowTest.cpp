// Look-and-feel drawing that needs a real window: hover is worked out
// against the pointer's position on the display, and a label's editor takes
// the keyboard focus.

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

    // Moves the mouse to a point of the window and hands the window's peer
    // the motion there at once, as JUCE's X event handler hands it on: what
    // is checked is JUCE's and the look-and-feel's handling of hover, not
    // when X delivers the motion. The X pointer is moved as well, since JUCE
    // asks X where the pointer is when it decides what the mouse is over.
    void moveMouseTo (juce::Point<int> positionInWindow)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto onScreen = peer->localToGlobal (positionInWindow.toFloat());
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        mouse.setScreenPosition (onScreen);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInWindow.toFloat(),
                                juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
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
    ASSERT_TRUE (showOnDesktop (window)); // hover needs no focus

    const juce::Point<int> away { 200, 140 };
    const auto over = slider.getBounds().getCentre().translated (-15, 0); // on the body, off the pointer
    const juce::Point<int> bodyPixel { 35, 50 };

    // Enabled: the body brightens by 0.12 under the mouse.
    moveMouseTo (away);
    ASSERT_FALSE (slider.isMouseOver());
    EXPECT_TRUE (pixelNear (paintComponent (slider), bodyPixel, ThemePalette::placa));
    moveMouseTo (over);
    ASSERT_TRUE (slider.isMouseOver());
    EXPECT_TRUE (pixelNear (paintComponent (slider), bodyPixel, ThemePalette::placa.brighter (0.12f)));

    // Disabled: hovering changes nothing at all.
    slider.setEnabled (false);
    const auto hovered = paintComponent (slider);
    moveMouseTo (away);
    ASSERT_FALSE (slider.isMouseOver());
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
