// The look-and-feel's drawing on fixture images: buttons, labels, rotary
// sliders, text boxes and tooltips, and the colours it gives the framework's
// own widgets. Texts are compared with the framework's drawing of the
// expected text on the same system, never with stored glyph pixels.

#include "EditorFonts.h"
#include "EditorTestHelpers.h"
#include "TorvelLookAndFeel.h"

#include "BuiltInThemes.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel::test
{
namespace
{
// Checks TorvelLookAndFeel and the free knob and tooltip functions by painting into off-screen
// images, then sampling pixels, counting them or comparing whole pictures; colour ids, fonts and
// tooltip geometry are read back as plain values. Expected colours come from ThemePalette, static
// state that the tests share, so a test that applies another theme restores the factory palette
// when it ends. Knob tests of the look-and-feel go through paintRotary, which takes angles and
// value from the slider, so range, value and properties must be set first. The black backdrop
// gives antialiased drawing the same opaque ground in both pictures of a comparison.
const juce::Colour backdrop { 0xff000000 };

// Compares two pictures pixel by pixel and stops at the first difference. The default tolerance of
// 1 absorbs rounding in the blending; a result of false does not say where the pictures differ.
bool imagesEqual (const juce::Image& a, const juce::Image& b, int tolerance = 1)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                return false;

    return true;
}

// Restores the factory palette after a test that applies another theme.
struct FactoryPaletteAfterwards
{
    // Runs on every way out of the test, including the early return of a failed ASSERT. Otherwise
    // the static palette would keep the other theme, and later tests in the same process would
    // draw with it.
    ~FactoryPaletteAfterwards() { ThemePalette::setFactoryColours(); }
};

//==============================================================================
TEST (TorvelLookAndFeel, AppliesThePaletteToTheFrameworksColourIds)
{
    const FactoryPaletteAfterwards restore;

    for (const bool family : { false, true })
    {
        SCOPED_TRACE (family ? "family theme" : "factory theme");
        if (family)
            ThemePalette::applyColours (getFamilyTheme (5, true));

        // Constructed after the theme is applied: the constructor copies the palette into the
        // colour ids, and a later change of theme does not reach them by itself.
        TorvelLookAndFeel lnf;
        const auto none = juce::Colour();

        // Rebuilt in each round because its initialisers read ThemePalette at that moment; built
        // once before the loop, the table would keep the factory colours during the family round.
        const struct
        {
            int id;
            juce::Colour colour;
        } table[] = {
            { juce::Slider::textBoxTextColourId, ThemePalette::texto },
            { juce::Slider::textBoxOutlineColourId, none },
            { juce::Slider::textBoxBackgroundColourId, none },
            { juce::Slider::rotarySliderFillColourId, ThemePalette::destacado },
            { juce::Label::textColourId, ThemePalette::texto },
            { juce::TextButton::buttonOnColourId, ThemePalette::destacado },
            { juce::TextButton::textColourOnId, ThemePalette::fondo },
            { juce::TextButton::textColourOffId, ThemePalette::rotulos },
            { juce::TextEditor::backgroundColourId, ThemePalette::placa },
            { juce::TextEditor::textColourId, ThemePalette::texto },
            { juce::TextEditor::outlineColourId, ThemePalette::placa2 },
            { juce::TextEditor::focusedOutlineColourId, ThemePalette::texto.withAlpha ((juce::uint8) 0x80) },
            { juce::AlertWindow::backgroundColourId, ThemePalette::panel },
            { juce::AlertWindow::textColourId, ThemePalette::texto },
            { juce::AlertWindow::outlineColourId, ThemePalette::placa2 },
            { juce::PopupMenu::backgroundColourId, ThemePalette::panel },
            { juce::PopupMenu::textColourId, ThemePalette::texto },
            { juce::PopupMenu::headerTextColourId, ThemePalette::rotulos },
            { juce::PopupMenu::highlightedBackgroundColourId, ThemePalette::placa.brighter (0.15f) },
            { juce::PopupMenu::highlightedTextColourId, ThemePalette::texto },
        };

        for (const auto& entry : table)
        {
            SCOPED_TRACE (juce::String::toHexString (entry.id));
            EXPECT_EQ (lnf.findColour (entry.id), entry.colour);
        }
    }
}

TEST (TorvelLookAndFeel, ApplyPaletteFollowsAThemeChange)
{
    const FactoryPaletteAfterwards restore;
    TorvelLookAndFeel lnf;

    ThemePalette::applyColours (getFamilyTheme (0, true));
    // Shows that the old colour is still in place. This needs a theme whose panel differs from the
    // factory one; with equal panels the check after applyPalette() would prove nothing.
    EXPECT_NE (lnf.findColour (juce::PopupMenu::backgroundColourId), ThemePalette::panel);

    lnf.applyPalette();
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::backgroundColourId), ThemePalette::panel);
    EXPECT_EQ (lnf.findColour (juce::TextButton::textColourOnId), ThemePalette::fondo);
}

//==============================================================================
struct ButtonCase
{
    const char* name;
    bool toggled;
    bool clickingToggles;
    bool enabled;
    bool highlighted;
    bool down;
    // Keeps its alpha: the picture starts out transparent, so a disabled button's half alpha can
    // be read back from it.
    juce::Colour expected;
};

// The cases fix how the states combine: the on colour needs both the toggle state and
// clicking-toggles, otherwise the plate colour is the base. Then `down` brightens by 0.15 or,
// failing that, `highlighted` by 0.07. Disabling halves the alpha.
TEST (TorvelLookAndFeel, ButtonBackgroundColours)
{
    TorvelLookAndFeel lnf;
    const juce::Colour on { 0xff3080c0 };
    const auto plate = ThemePalette::placa2;

    const ButtonCase cases[] = {
        { "off", false, true, true, false, false, plate },
        { "toggled, clicking toggles", true, true, true, false, false, on },
        { "toggled, clicking does not toggle", true, false, true, false, false, plate },
        { "highlighted", false, true, true, true, false, plate.brighter (0.07f) },
        { "down", false, true, true, false, true, plate.brighter (0.15f) },
        { "down wins over highlighted", true, true, true, true, true, on.brighter (0.15f) },
        { "disabled", false, true, false, false, false, plate.withMultipliedAlpha (0.5f) },
        { "disabled, toggled", true, true, false, false, false, on.withMultipliedAlpha (0.5f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        button.setBounds (0, 0, 60, 22);
        button.setColour (juce::TextButton::buttonOnColourId, on);
        button.setClickingTogglesState (c.clickingToggles);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        // The background argument is not used: the colour comes from the
        // button and the palette.
        const auto image = paintImage (60, 22, [&] (juce::Graphics& g) {
            lnf.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
        });

        EXPECT_TRUE (pixelNear (image, { 30, 11 }, c.expected));
        EXPECT_TRUE (pixelNear (image, { 3, 3 }, c.expected)); // inside the 3-px corner
        // Antialiasing may leave a trace of colour in the outermost pixel, hence a limit of 40 out
        // of 255 and not zero.
        EXPECT_LT (pixelAt (image, { 0, 0 }).getAlpha(), 40); // rounded off
    }
}

// The height follows the button up to a cap: 17 · 0.52 = 8.84, while 22 · 0.52 = 11.44 and 40 ·
// 0.52 = 20.8 both end at 11.
TEST (TorvelLookAndFeel, ButtonFontIsBoldKernedAndCapped)
{
    TorvelLookAndFeel lnf;
    juce::TextButton button;

    const auto big = lnf.getTextButtonFont (button, 22);
    EXPECT_TRUE (big.isBold());
    EXPECT_FLOAT_EQ (big.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (big.getExtraKerningFactor(), 0.06f);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 17).getHeight(), 8.84f);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 40).getHeight(), 11.0f);
}

TEST (TorvelLookAndFeel, ButtonTextColours)
{
    TorvelLookAndFeel lnf;
    const juce::Colour onText { 0xff102030 }, offText { 0xffa0b0c0 };

    const struct
    {
        const char* name;
        bool toggled;
        bool clickingToggles;
        bool enabled;
        juce::Colour expected;
    } cases[] = {
        { "off", false, true, true, offText },
        { "toggled, clicking toggles", true, true, true, onText },
        { "toggled, clicking does not toggle", true, false, true, offText },
        { "disabled", true, true, false, onText.withMultipliedAlpha (0.5f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button ("BYPASS");
        button.setBounds (0, 0, 80, 22);
        button.setColour (juce::TextButton::textColourOnId, onText);
        button.setColour (juce::TextButton::textColourOffId, offText);
        button.setClickingTogglesState (c.clickingToggles);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        const auto drawn = paintImage (80, 22, [&] (juce::Graphics& g) { lnf.drawButtonText (g, button, false, false); }, backdrop);
        const auto expected = paintImage (80, 22, [&] (juce::Graphics& g) {
            // A 22-px button reaches the font's cap, so the expected text uses 11 px and the 0.06
            // kerning that getTextButtonFont gives.
            g.setFont (boldFont (11.0f, 0.06f));
            g.setColour (c.expected);
            g.drawText ("BYPASS", 0, 0, 80, 22, juce::Justification::centred, true);
        }, backdrop);

        EXPECT_TRUE (imagesEqual (drawn, expected));
    }
}

// The button is 50 px wide but 60 px tall, so there is room for several lines and a wrapped
// caption would show. The caption has to stay on one line and be cut short with an ellipsis.
TEST (TorvelLookAndFeel, LongButtonTextStaysOnOneLine)
{
    TorvelLookAndFeel lnf;
    juce::TextButton button ("A VERY LONG BUTTON TEXT THAT CANNOT FIT");
    button.setBounds (0, 0, 50, 60);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    const auto image = paintImage (50, 60, [&] (juce::Graphics& g) { lnf.drawButtonText (g, button, false, false); }, backdrop);

    // An 11-px line around the middle; nothing above or below it.
    EXPECT_GT (countPixelsNear (image, { 0, 20, 50, 20 }, backdrop, 0), 0);
    EXPECT_LT (countPixelsNear (image, { 0, 20, 50, 20 }, backdrop, 0), 50 * 20);
    EXPECT_EQ (countPixelsNear (image, { 0, 0, 50, 18 }, backdrop, 0), 50 * 18);
    EXPECT_EQ (countPixelsNear (image, { 0, 42, 50, 18 }, backdrop, 0), 50 * 18);

    const auto expected = paintImage (50, 60, [&] (juce::Graphics& g) {
        g.setFont (boldFont (11.0f, 0.06f));
        g.setColour (juce::Colours::white);
        g.drawText (button.getButtonText(), 0, 0, 50, 60, juce::Justification::centred, true);
    }, backdrop);
    // Comparing the whole picture also catches two lines of text, which would span about 19 to 41
    // and slip between the bare bands checked above.
    EXPECT_TRUE (imagesEqual (image, expected));
}

//==============================================================================
TEST (TorvelLookAndFeel, LabelTextNoBackgroundAndDimmedWhenDisabled)
{
    TorvelLookAndFeel lnf;
    const juce::Colour text { 0xffe0d0c0 };

    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        juce::Label label ({}, "THRESHOLD");
        label.setBounds (0, 0, 90, 20);
        label.setColour (juce::Label::textColourId, text);
        // Red makes a stray background or outline visible: the expected picture contains neither,
        // so drawing one of them fails the comparison.
        label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
        label.setColour (juce::Label::outlineColourId, juce::Colours::red);
        label.setJustificationType (juce::Justification::centred);
        label.setBorderSize ({ 2, 4, 2, 4 });
        label.setEnabled (enabled);

        const auto drawn = paintImage (90, 20, [&] (juce::Graphics& g) { lnf.drawLabel (g, label); }, backdrop);
        const auto expected = paintImage (90, 20, [&] (juce::Graphics& g) {
            g.setFont (lnf.getLabelFont (label));
            // A disabled label fades to 0.4 of its alpha, not to the 0.5 used for buttons.
            g.setColour (enabled ? text : text.withMultipliedAlpha (0.4f));
            // The text area is the label less its border: 90 - 4 - 4 = 82 wide and 20 - 2 - 2 = 16
            // high, starting at (4, 2). One line at a minimum scale of 1.0 forbids squeezing the
            // glyphs.
            g.drawFittedText ("THRESHOLD", 4, 2, 82, 16, juce::Justification::centred, 1, 1.0f);
        }, backdrop);

        EXPECT_TRUE (imagesEqual (drawn, expected));
    }
}

//==============================================================================
// A rotary slider painted through the look-and-feel, the way Slider::paint
// calls it, into a square image on black.
juce::Image paintRotary (TorvelLookAndFeel& lnf, juce::Slider& slider, int size)
{
    slider.setBounds (0, 0, size, size);
    const auto params = slider.getRotaryParameters();
    const auto proportion = (float) slider.valueToProportionOfLength (slider.getValue());

    return paintImage (size, size, [&] (juce::Graphics& g) {
        lnf.drawRotarySlider (g, 0, 0, size, size, proportion, params.startAngleRadians, params.endAngleRadians, slider);
    }, backdrop);
}

// Rows of column `x` whose colour is the background arc's: the arc's
// thickness across the top of the knob; returns its middle.
float arcMiddleAbove (const juce::Image& image, int x, int centreY)
{
    // The arc's colour is composited over black first, because that is what the picture holds.
    // Edge rows blended further away than the tolerance of 4 are not counted.
    const auto arc = over (backdrop, ThemePalette::placa.brighter (0.08f));
    int first = -1, last = -1;

    for (int y = 0; y < centreY; ++y)
        if (coloursNear (image.getPixelAt (x, y), arc, 4))
        {
            if (first < 0)
                first = y;
            last = y;
        }

    // The 0.5 turns row numbers into a position: rows 3 to 6 give 4.5 + 0.5 = 5.0, the middle of
    // the strip from 3 to 7. Without a matching row the result is -1, well away from the places
    // the test expects.
    return first < 0 ? -1.0f : (float) (first + last) / 2.0f + 0.5f;
}

// Reads the radius off the picture: the arc's middle must lie at centre minus radius. The inner
// area is 6 px smaller than the image, so 100 px gives 47 - 2 = 45 for a plain knob and 47 - 15 =
// 32 for a big one, and 40 px gives 17 - 2 = 15.
TEST (TorvelLookAndFeel, RotaryRadiusForPlainAndBigKnobs)
{
    TorvelLookAndFeel lnf;

    const struct
    {
        const char* name;
        bool big;
        int size;
        float radius;
    } cases[] = {
        { "plain: half the inner area less 2", false, 100, 45.0f },
        { "big: half the inner area less 15", true, 100, 32.0f },
        { "plain, small", false, 40, 15.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        // At the minimum the value arc has no length, so the background arc stays uncovered at the
        // top, where it is measured.
        slider.setValue (0.0);
        if (c.big)
            slider.getProperties().set (KnobProperties::scale, true);

        const auto image = paintRotary (lnf, slider, c.size);
        const float centre = (float) c.size / 2.0f;

        EXPECT_NEAR (arcMiddleAbove (image, c.size / 2, c.size / 2), centre - c.radius, 1.0f);
    }
}

// The anchor of a big knob's range-end text at `angle`, as a 100-px slider
// places it.
juce::Point<float> rangeEndAnchor (float angle)
{
    // The big knob's arc radius, 32 for 100 px, plus 9 px outwards. Angles run clockwise from the
    // top, so an angle of 0 would give (50, 9).
    const float radius = 47.0f - 15.0f + 9.0f;
    return { 50.0f + radius * std::sin (angle), 50.0f - radius * std::cos (angle) };
}

TEST (TorvelLookAndFeel, BigKnobShowsItsRangeEnds)
{
    TorvelLookAndFeel lnf;
    const auto infinity = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));

    const auto bigKnob = [&] (const juce::var& minText, const juce::var& maxText) {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setRange (-60.0, 0.0);
        slider.setValue (-20.0);
        slider.getProperties().set (KnobProperties::scale, true);
        // A void var leaves the property absent, which is not the same as setting it: without a
        // minimum text the knob shows the number its range starts at.
        if (! minText.isVoid())
            slider.getProperties().set (KnobProperties::minText, minText);
        if (! maxText.isVoid())
            slider.getProperties().set (KnobProperties::maxText, maxText);
        return paintRotary (lnf, slider, 100);
    };

    // A fresh slider has the same angles as the painted ones, since nothing here changes them. The
    // framework's defaults, 1.2π and 2.8π, put the anchors at about (25.9, 83.2) and (74.1, 83.2).
    const auto params = juce::Slider().getRotaryParameters();
    const auto minAnchor = rangeEndAnchor (params.startAngleRadians);
    const auto maxAnchor = rangeEndAnchor (params.endAngleRadians);

    // The knob without any text, then the expected texts drawn over it.
    auto expected = bigKnob ("", "");
    {
        juce::Graphics g (expected);
        g.setFont (plainFont (8.5f));
        g.setColour (ThemePalette::rotulos);
        // This box ends at its anchor with the text pushed right against it, while the maximum's
        // box starts at its anchor, so both texts grow away from the knob.
        g.drawText ("-60", juce::Rectangle<float> (minAnchor.x - 26.0f, minAnchor.y - 1.0f, 26.0f, 11.0f),
                    juce::Justification::centredRight, true);
        g.drawText (infinity, juce::Rectangle<float> (maxAnchor.x, maxAnchor.y - 1.0f, 26.0f, 11.0f),
                    juce::Justification::centredLeft, true);
    }

    // "minText" absent: the range start's number; "maxText" given.
    const auto drawn = bigKnob ({}, infinity);
    EXPECT_TRUE (imagesEqual (drawn, expected));
    // Guards the comparison above: the texts must have changed the picture at all.
    EXPECT_FALSE (imagesEqual (drawn, bigKnob ("", "")));

    // The minimum text sits left of the arc's lower-left end, the maximum
    // text right of its lower-right end.
    EXPECT_LT (minAnchor.x, 50.0f);
    EXPECT_GT (maxAnchor.x, 50.0f);
    EXPECT_GT (minAnchor.y, 50.0f);
}

TEST (TorvelLookAndFeel, PlainKnobHasNoTicksOrTexts)
{
    TorvelLookAndFeel lnf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (-60.0, 0.0);
    // Set without the big-knob property, so it must have no effect.
    slider.getProperties().set (KnobProperties::maxText, "X");

    const auto image = paintRotary (lnf, slider, 100);

    // Outside the knob's arc (radius 45 + half its thickness) nothing is drawn.
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            // Distances are taken from pixel centres, hence the 0.5. The backdrop must match
            // exactly, so even a faint antialiased pixel beyond 48.5 px counts.
            if (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ 50.0f, 50.0f }) > 48.5f)
            {
                ASSERT_EQ (image.getPixelAt (x, y), backdrop) << x << ", " << y;
            }
        }
    }
}

//==============================================================================
struct SliderKnobCase
{
    const char* name;
    double minimum, maximum, value;
    bool zeroMark;
};

TEST (DrawSliderKnob, ZeroMarkOnlyForRangesThatSpanZero)
{
    const KnobColours colours { juce::Colour (0xff404040), juce::Colours::white, juce::Colour (0xff00c0ff), {} };

    const SliderKnobCase cases[] = {
        { "-24..24 at 0", -24.0, 24.0, 0.0, true },
        { "-24..24 at 12", -24.0, 24.0, 12.0, true },
        { "-60..0", -60.0, 0.0, -30.0, false },
        { "0..10", 0.0, 10.0, 5.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setRange (c.minimum, c.maximum);
        slider.setValue (c.value);
        const auto params = slider.getRotaryParameters();
        const auto proportion = (float) slider.valueToProportionOfLength (c.value);

        // A knob of radius 44 centred at (50, 50): the zero of a symmetric
        // range sits at the top, (50, 6).
        const auto image = paintImage (100, 100, [&] (juce::Graphics& g) {
            drawSliderKnob (g, 0, 0, 100, 100, proportion, params.startAngleRadians, params.endAngleRadians, slider, colours);
        }, backdrop);

        EXPECT_EQ (coloursNear (pixelAt (image, { 49, 5 }), colours.ticks, 4), c.zeroMark);
    }
}

// The last member of KnobColours overrides the slider's own fill; a default Colour there means no
// override. The 0..1 range begins at zero, so no zero mark covers the sampled pixel.
TEST (DrawSliderKnob, FillColourFromTheSliderUnlessOverridden)
{
    const juce::Colour sliderFill { 0xffff4020 }, overrideFill { 0xff20ff40 };
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, sliderFill);
    const auto params = slider.getRotaryParameters();

    for (const bool overridden : { false, true })
    {
        SCOPED_TRACE (overridden ? "override" : "slider's colour");
        const KnobColours colours { juce::Colour (0xff404040), juce::Colours::white, juce::Colour (0xff00c0ff),
                                    overridden ? overrideFill : juce::Colour() };

        // Value 1: the value arc covers the top of the knob.
        const auto image = paintImage (100, 100, [&] (juce::Graphics& g) {
            // The proportion is given as 1 although the slider's value is never set, so the length
            // of the arc follows this argument.
            drawSliderKnob (g, 0, 0, 100, 100, 1.0f, params.startAngleRadians, params.endAngleRadians, slider, colours);
        }, backdrop);

        EXPECT_TRUE (pixelNear (image, { 49, 5 }, overridden ? overrideFill : sliderFill));
    }
}

//==============================================================================
TEST (TorvelLookAndFeel, SliderTextBoxColoursAndFont)
{
    TorvelLookAndFeel lnf;
    juce::Slider slider;
    // The returned label belongs to the caller, so the unique_ptr has to delete it.
    std::unique_ptr<juce::Label> textBox (lnf.createSliderTextBox (slider));

    EXPECT_EQ (textBox->findColour (juce::Label::outlineColourId), juce::Colour());
    EXPECT_EQ (textBox->findColour (juce::Label::backgroundColourId), juce::Colour());
    EXPECT_EQ (textBox->findColour (juce::Label::textColourId), ThemePalette::texto);
    EXPECT_EQ (textBox->findColour (juce::Label::outlineWhenEditingColourId), ThemePalette::texto.withAlpha ((juce::uint8) 128));
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 10.5f);
    EXPECT_FALSE (textBox->getFont().isBold());
}

//==============================================================================
TEST (PlaceTooltip, SitsBesideTheMouseAndFlipsPastTheCentre)
{
    const juce::Rectangle<int> screen { 0, 0, 1920, 1080 };
    // Each side is rounded up before the margins are added: 121 + 20 = 141 and 32 + 14 = 46.
    const juce::Point<float> text { 120.3f, 31.2f }; // 141 × 46 with the margins

    // Each axis is decided on its own. Up to the centre the tooltip starts 24 px right of and 6 px
    // below the mouse; past it, it ends 12 px left or 6 px above: 1800 - 12 - 141 = 1647, 1000 - 6
    // - 46 = 948. The result is then pushed inside the parent: 150 + 24 = 174 would end at 315 of
    // 300, so it becomes 300 - 141 = 159.
    const struct
    {
        const char* name;
        juce::Point<int> mouse;
        // The centre is that of this rectangle, origin included: the display starting at 1920 has
        // it at x = 2560, so a mouse at 1930 counts as left.
        juce::Rectangle<int> parent;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "upper left: right of and below", { 100, 100 }, screen, { 124, 106, 141, 46 } },
        { "lower right: left of and above", { 1800, 1000 }, screen, { 1647, 948, 141, 46 } },
        { "upper right", { 1800, 100 }, screen, { 1647, 106, 141, 46 } },
        { "lower left", { 100, 1000 }, screen, { 124, 948, 141, 46 } },
        { "exactly at the centre counts as upper left", { 960, 540 }, screen, { 984, 546, 141, 46 } },
        { "kept inside at the right edge", { 150, 10 }, { 0, 0, 300, 200 }, { 159, 16, 141, 46 } },
        { "kept inside at the bottom", { 10, 50 }, { 0, 0, 400, 100 }, { 34, 54, 141, 46 } },
        { "a display whose origin is not 0", { 1930, 10 }, { 1920, 0, 1280, 1024 }, { 1954, 16, 141, 46 } },
        { "lower right of that display", { 3000, 900 }, { 1920, 0, 1280, 1024 }, { 2847, 848, 141, 46 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (placeTooltip (text, c.mouse, c.parent), c.expected);
    }
}

TEST (LayoutTooltip, WrapsLongTextsAt260)
{
    const auto shortLayout = layoutTooltip ("Gain");
    EXPECT_EQ (shortLayout.getNumLines(), 1);
    EXPECT_LT (shortLayout.getWidth(), 100.0f);

    const auto longText = juce::String::repeatedString ("Compresses the signal above the threshold; ", 6);
    const auto longLayout = layoutTooltip (longText);
    EXPECT_GT (longLayout.getNumLines(), 1);
    EXPECT_LE (longLayout.getWidth(), 260.0f);
    // The lower limit catches a layout that wraps much too early.
    EXPECT_GT (longLayout.getWidth(), 200.0f);

    TorvelLookAndFeel lnf;
    // Ties layout to placement: the bounds are the wrapped size, rounded up, plus the same margins
    // as above.
    const auto bounds = lnf.getTooltipBounds (longText, { 100, 100 }, { 0, 0, 1920, 1080 });
    EXPECT_EQ (bounds.getWidth(), (int) std::ceil (longLayout.getWidth()) + 20);
    EXPECT_EQ (bounds.getHeight(), (int) std::ceil (longLayout.getHeight()) + 14);
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (124, 106));
}

// The sampled background points lie in the margins, 10 px at the sides and 7 px above and below,
// where the text does not reach.
TEST (TorvelLookAndFeel, TooltipBackground)
{
    TorvelLookAndFeel lnf;
    const auto image = paintImage (141, 46, [&] (juce::Graphics& g) { lnf.drawTooltip (g, "Gain", 141, 46); });

    EXPECT_TRUE (pixelNear (image, { 4, 23 }, ThemePalette::placa.brighter (0.08f)));
    EXPECT_TRUE (pixelNear (image, { 136, 4 }, ThemePalette::placa.brighter (0.08f)));
    EXPECT_LT (pixelAt (image, { 0, 0 }).getAlpha(), 40); // rounded corner
    // Some text inside the margins.
    EXPECT_LT (countPixelsNear (image, { 10, 7, 121, 32 }, ThemePalette::placa.brighter (0.08f), 2), 121 * 32);
}
} // namespace
} // namespace torvel::test
