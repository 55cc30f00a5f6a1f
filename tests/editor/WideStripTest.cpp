// The expanded view's wide strip: its controls where they belong, bound to
// their parameters, the hit-shape and focus rows writing their parameters
// in gestures and lit by the timer only while the strip shows, and the
// panels it paints behind them.

#include "BuiltInThemes.h"
#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "KnobPainter.h"
#include "LangText.h"
#include "ParameterIds.h"
#include "ProcessorTestHelpers.h"
#include "ThemePalette.h"
#include "TorvelLookAndFeel.h"
#include "ViewTestHelpers.h"
#include "WideStrip.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace torvel::test
{
namespace
{

// Copies the toggle states into a vector in button order, so a whole row can be compared with one
// expected list. Taking a pointer and a count lets the three hit-shape buttons and the four focus
// buttons share it. The result is a snapshot, so it has to be fetched again after a tick or a
// click.
std::vector<bool> litButtons (const juce::TextButton* buttons, size_t count)
{
    std::vector<bool> lit;
    for (size_t i = 0; i < count; ++i)
        lit.push_back (buttons[i].getToggleState());
    return lit;
}

// The member order matters: the editor is built on the processor, and the strip is a reference
// into the editor's content, so the processor has to come first and is destroyed last. GoogleTest
// builds a new fixture for each test, so parameters changed in one test are back at their defaults
// in the next.
class WideStripTest : public ::testing::Test
{
protected:
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    WideStrip& strip = editor.content().wideStrip;

    // Takes a parameter id that has a knob on the strip. Ids carried by the content's bars or set
    // by the two rows have none here. The id is printed on failure because the same helper serves
    // long tables of cases.
    KnobUnit& knob (const char* id)
    {
        auto* unit = strip.findKnob (id);
        EXPECT_NE (unit, nullptr) << id;
        return *unit;
    }

    juce::TextButton& toggle (const char* id)
    {
        auto* button = strip.findButton (id);
        EXPECT_NE (button, nullptr) << id;
        return *button;
    }

    std::vector<bool> litShapes() { return litButtons (strip.hitShapeButtons.data(), strip.hitShapeButtons.size()); }
    std::vector<bool> litFocus() { return litButtons (strip.focusButtons.data(), strip.focusButtons.size()); }

    // Clicks a row button as the framework does (the click arrives as a
    // message) and waits until the host has seen `events` notifications.
    void clickAndWait (juce::TextButton& button, HostRecorder& host, size_t events)
    {
        button.triggerClick();
        // The wait ends at `events` or more, so callers compare the whole recorded list afterwards
        // to notice extra or misordered notifications. A gesture counts as three: begin, value and
        // end. On a timeout ASSERT leaves this helper and not the calling test, whose own checks
        // still run.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return host.events.size() >= events; }));
    }
};

//==============================================================================
TEST_F (WideStripTest, HoldsEveryControlOfItsPageAndNothingElse)
{
    EXPECT_EQ (strip.getWidth(), 560);
    EXPECT_EQ (strip.getHeight(), 668);
    EXPECT_EQ (childrenOfType<juce::Slider> (strip).size(), 27u);
    EXPECT_EQ (childrenOfType<juce::Label> (strip).size(), 27u);
    // The sum is 17 toggles bound to parameters, 3 hit-shape buttons and 4 focus buttons.
    EXPECT_EQ (childrenOfType<juce::TextButton> (strip).size(), 17u + 3u + 4u);

    // Children in the order of the page: the console row first.
    EXPECT_EQ (strip.getChildComponent (0), &toggle ("console"));
    // A knob's slider comes directly before its label among the children, which puts the caption
    // in front of the knob where their boxes overlap.
    EXPECT_EQ (strip.getChildComponent (1), &knob ("drive").slider);
    EXPECT_EQ (strip.getChildComponent (2), &knob ("drive").label);

    // Every parameter has exactly one knob or toggle here, but for the four
    // that the content's bars carry, which have none, and the three that
    // the hit-shape and focus rows set.
    const std::set<std::string_view> onTheBars { "bypass", "level_match", "delta", "guard" };
    const std::set<std::string_view> fromTheRows { "tr_shape", "tr_det_hp", "tr_det_lp" };
    for (const auto id : ParameterIds::inOrder)
    {
        const juce::String name (id.data(), id.size());
        // Adding the two lookups, instead of accepting either one, also catches an id that was
        // given both a knob and a toggle, which would count 2.
        const int controls = (strip.findKnob (name) != nullptr ? 1 : 0) + (strip.findButton (name) != nullptr ? 1 : 0);
        // The sum is compared with 0 before the conditional applies. For "bypass" it is 1 + 0, so
        // no control is expected; for "drive" it is 0 + 0, so exactly one is. A parameter newly
        // added to inOrder fails here until it gets a control or is entered in one of the two
        // sets.
        EXPECT_EQ (controls, onTheBars.count (id) + fromTheRows.count (id) != 0 ? 0 : 1) << name;
    }
}

TEST_F (WideStripTest, KnobsSitAroundTheirCentresWithCaptionsBelow)
{
    // Bounds follow from a centre and a radius r. For gate_thresh the 76 pixel box gives r = 20
    // and the centre (56, 112), so the caption starts at 112 + 32 = 144 and its 80 pixels run from
    // 16 to 96 around x = 56. For gate_hyst the 30 pixel box gives r = 10 and the centre (254,
    // 106), so the caption starts at 106 + 13 = 119.
    const struct
    {
        const char* id;
        const char* caption;
        juce::Rectangle<int> slider, label;
        bool big;
        juce::Colour fill;
    } cases[] = {
        // Big knobs: box 2r + 36, caption r + 12 below the centre.
        { "gate_thresh", "THRESHOLD", { 18, 74, 76, 76 }, { 16, 144, 80, 12 }, true, ThemePalette::gateColour },
        { "comp_ratio", "RATIO", { 18, 192, 76, 76 }, { 16, 262, 80, 12 }, true, ThemePalette::acento },
        { "hmf_q", "Q", { 460, 224, 76, 76 }, { 458, 294, 80, 12 }, true, ThemePalette::secundario },
        { "lmf_freq", "FREQ", { 379, 366, 76, 76 }, { 377, 436, 80, 12 }, true, ThemePalette::lowMidBandColour },
        { "input", "INPUT", { 318, 576, 76, 76 }, { 316, 646, 80, 12 }, true, ThemePalette::texto },
        // Plain knobs: box 2r + 10, caption r + 3 below.
        { "gate_hyst", "HYST", { 239, 91, 30, 30 }, { 214, 119, 80, 12 }, false, ThemePalette::gateColour },
        { "comp_mix", "MIX", { 112, 274, 28, 28 }, { 86, 300, 80, 12 }, false, ThemePalette::acento },
        { "tr_sustain", "SUSTAIN", { 228, 374, 44, 44 }, { 210, 416, 80, 12 }, false, ThemePalette::acento },
        // DRIVE's caption sits left of its knob, in the console row.
        { "drive", "DRIVE", { 185, 2, 30, 30 }, { 146, 11, 38, 12 }, false, ThemePalette::consoleColour },
    };

    for (const auto& c : cases)
    {
        auto& unit = knob (c.id);
        EXPECT_EQ (unit.slider.getBounds(), c.slider) << c.id;
        EXPECT_EQ (unit.label.getBounds(), c.label) << c.id;
        EXPECT_EQ (unit.label.getText(), c.caption) << c.id;
        // A property that was never set reads as false, so a plain knob passes whether it stores
        // false or has no scale property at all.
        EXPECT_EQ ((bool) unit.slider.getProperties()[KnobProperties::scale], c.big) << c.id;
        EXPECT_EQ (unit.slider.findColour (juce::Slider::rotarySliderFillColourId), c.fill) << c.id;
        EXPECT_EQ (unit.label.findColour (juce::Label::textColourId), ThemePalette::rotulos) << c.id;
        // Both flags start as true so that the check passes only if the label itself reports
        // false. Captions have to let the mouse through because they can cover part of their knob:
        // gate_thresh's box ends at y = 150 and its caption begins at 144, so those six rows would
        // otherwise not turn the knob.
        bool clicks = true, childClicks = true;
        unit.label.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks) << c.id;
    }

    // Right-justified text ends beside the knob: the caption's box stops at x = 184 and the knob's
    // starts at 185. Captions below a knob are centred on it instead.
    EXPECT_EQ (knob ("drive").label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (knob ("gate_thresh").label.getJustificationType(), juce::Justification::centred);
}

TEST_F (WideStripTest, KnobsShowTheirValueOnlyInTheBubble)
{
    for (auto& unit : strip.knobs)
    {
        EXPECT_EQ (unit.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        // A slider's text box is a Label child of the slider, so finding none confirms that no
        // second value display was left behind.
        EXPECT_TRUE (childrenOfType<juce::Label> (unit.slider).empty()) << unit.label.getText();
        EXPECT_EQ (unit.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }

    // The bubble's text is the parameter's own value text.
    auto& ratio = knob ("comp_ratio").slider;
    // The knobs are still at their defaults here, 4 for the ratio and 0 for hpf, and the 0 has to
    // read as a word and not as a number.
    EXPECT_EQ (ratio.getTextFromValue (ratio.getValue()), "4.0:1");
    auto& hpf = knob ("hpf").slider;
    EXPECT_EQ (hpf.getTextFromValue (hpf.getValue()), "OFF");
}

TEST (WideStripBubble, ReadsAgainstItsBackgroundInTheLightTheme)
{
    // The palette is shared by the whole test program, so the factory colours must come back even
    // when an ASSERT leaves the test early. Being declared first, this guard is destroyed last,
    // after the strip and the look-and-feel that use the light colours.
    struct FactoryAfterwards
    {
        ~FactoryAfterwards() { ThemePalette::setFactoryColours(); }
    } restore;
    ThemePalette::applyColours (getFamilyTheme (5, true)); // "claro"

    TorvelAudioProcessor processor;
    TorvelLookAndFeel lnf;
    // Declared after the look-and-feel so that it is destroyed before it, including on an early
    // return. JUCE expects a look-and-feel to outlive the components using it.
    WideStrip strip (processor);
    strip.setLookAndFeel (&lnf);

    auto& slider = strip.findKnob ("comp_ratio")->slider;
    // Calling the handler directly starts a drag without a real mouse. The bubble exists during
    // the drag and is a child of the strip, which is why the search below starts there.
    slider.mouseDown (mouseEventOn (slider, juce::ModifierKeys::leftButtonModifier, 1));

    auto bubbles = childrenOfType<juce::BubbleComponent> (strip);
    ASSERT_EQ (bubbles.size(), 1u);
    // JUCE draws the slider's bubble text in the tooltip text colour, looked up from the slider
    // through its parents, while the background colour belongs to the bubble. The two come from
    // different places, so a theme can change one without the other.
    const auto text = slider.findColour (juce::TooltipWindow::textColourId, true);
    const auto background = bubbles[0]->findColour (juce::BubbleComponent::backgroundColourId);
    // Perceived brightness runs from 0 to 1, and the absolute difference accepts dark text on
    // light as well as light on dark.
    EXPECT_GT (std::abs (text.getPerceivedBrightness() - background.getPerceivedBrightness()), 0.4f);

    // Ends the drag begun above, so the slider is not destroyed in the middle of a gesture.
    slider.mouseUp (mouseEventOn (slider, {}, 1));
    strip.setLookAndFeel (nullptr);
}

TEST_F (WideStripTest, BigKnobsNameTheEndsOfTheirRanges)
{
    // juce::String's plain char constructor is meant for ASCII, so this symbol has to go through
    // fromUTF8.
    const auto infinity = juce::String::fromUTF8 ("\xe2\x88\x9e");
    const struct
    {
        const char* id;
        juce::String minText, maxText;
    } cases[] = {
        { "comp_ratio", "1", infinity },
        { "hpf", "OFF", "350" },
        { "lpf", "OFF", "3k" }, // its range object ends at 12000
        { "gate_release", "100", "4.0k" },
        { "hf_freq", "1.5k", "16k" },
        { "hmf_q", "0.5", "3" },
        { "input", "-24", "24" },
    };

    // What the knob drawing shows: the property when there is one, else the
    // range end.
    const auto endText = [] (juce::Slider& slider, const char* property, double limit) {
        // A property wins over the range. The fallback formats the slider's own limit, so lpf,
        // whose range ends at 12000, can read "3k" only through its maxText property.
        const auto& properties = slider.getProperties();
        return properties.contains (property) ? properties[property].toString() : formatKnobLimit (limit);
    };

    for (const auto& c : cases)
    {
        auto& slider = knob (c.id).slider;
        EXPECT_EQ (endText (slider, KnobProperties::minText, slider.getMinimum()), c.minText) << c.id;
        EXPECT_EQ (endText (slider, KnobProperties::maxText, slider.getMaximum()), c.maxText) << c.id;
    }
}

TEST_F (WideStripTest, TogglesAndRowsSitWhereThePageHasThem)
{
    const struct
    {
        const char* id;
        const char* text;
        juce::Rectangle<int> bounds;
        juce::Colour onColour;
    } cases[] = {
        { "console", "ON", { 98, 8, 40, 17 }, ThemePalette::consoleColour },
        { "gate_fast", "FAST", { 208, 48, 48, 17 }, ThemePalette::gateColour },
        { "comp_makeup", "MAKEUP", { 210, 320, 60, 17 }, ThemePalette::acento },
        { "polarity", "\xc3\x98", { 404, 600, 26, 17 }, ThemePalette::texto },
        { "hmf_mul3", "x3", { 342, 220, 28, 17 }, ThemePalette::secundario },
        { "lf_bell", "BELL", { 476, 501, 44, 17 }, ThemePalette::lowBandColour },
        { "dyn_before_eq", "C>EQ", { 488, 325, 50, 17 }, ThemePalette::secundario },
    };

    for (const auto& c : cases)
    {
        auto& button = toggle (c.id);
        // The polarity button's text is not ASCII, so the table's strings are converted as UTF-8;
        // the others come out the same either way.
        EXPECT_EQ (button.getButtonText(), juce::String::fromUTF8 (c.text)) << c.id;
        EXPECT_EQ (button.getBounds(), c.bounds) << c.id;
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), c.onColour) << c.id;
        EXPECT_TRUE (button.getClickingTogglesState()) << c.id;
    }

    // Widths differ with the text, but the gaps are equal: 26 + 38 = 64 and the next starts at 68,
    // 68 + 46 = 114 and the next starts at 118.
    const juce::Rectangle<int> shapes[] = { { 26, 384, 38, 17 }, { 68, 384, 46, 17 }, { 118, 384, 40, 17 } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (strip.hitShapeButtons[i].getBounds(), shapes[i]);
        EXPECT_EQ (strip.hitShapeButtons[i].getButtonText(), WideStrip::hitShapeNames[i]);
    }
    for (size_t i = 0; i < 4; ++i)
    {
        // A step of 33 with a width of 30 leaves 3 pixels between buttons; the last one starts at
        // 26 + 99 = 125.
        EXPECT_EQ (strip.focusButtons[i].getBounds(), juce::Rectangle<int> (26 + 33 * (int) i, 415, 30, 17));
        EXPECT_EQ (strip.focusButtons[i].getButtonText(), WideStrip::focusBandNames[i]);
    }

    for (auto* row : { &strip.hitShapeButtons[0], &strip.focusButtons[3] })
    {
        EXPECT_TRUE (row->getClickingTogglesState());
        // Group 0 means no radio group, so JUCE does not switch off the neighbours on a click.
        // Together with click-toggling this leaves the row's correct state to the timer callback,
        // as the tests of the lit rows below rely on.
        EXPECT_EQ (row->getRadioGroupId(), 0);
        EXPECT_EQ (row->findColour (juce::TextButton::buttonOnColourId), ThemePalette::acento);
    }
}

TEST_F (WideStripTest, EveryControlCarriesABilingualTooltip)
{
    // Sliders and buttons share this tooltip base class, so one loop can check both kinds.
    std::vector<juce::SettableTooltipClient*> clients;
    for (auto& unit : strip.knobs)
        clients.push_back (&unit.slider);
    for (auto& button : strip.buttons)
        clients.push_back (&button);
    for (auto& button : strip.hitShapeButtons)
        clients.push_back (&button);
    for (auto& button : strip.focusButtons)
        clients.push_back (&button);

    for (auto* client : clients)
    {
        const auto tip = client->getTooltip();
        // The flag picks the language half: false gives the Spanish text, true the English. That
        // matches makeLangText, which takes Spanish first.
        EXPECT_FALSE (langTextHalf (tip, false).isEmpty()) << tip;
        EXPECT_FALSE (langTextHalf (tip, true).isEmpty()) << tip;
    }

    EXPECT_EQ (knob ("comp_ratio").slider.getTooltip(), makeLangText ("Ratio de compresión.", "Compression ratio."));
    EXPECT_EQ (toggle ("polarity").getTooltip(), makeLangText ("Invierte la polaridad (180°).", "Inverts polarity (180°)."));
    EXPECT_TRUE (knob ("comp_ratio").label.getTooltip().isEmpty());

    // Each row shares one tooltip.
    EXPECT_EQ (strip.hitShapeButtons[0].getTooltip(), strip.hitShapeButtons[2].getTooltip());
    EXPECT_EQ (strip.focusButtons[0].getTooltip(), strip.focusButtons[3].getTooltip());
    EXPECT_TRUE (langTextHalf (strip.focusButtons[1].getTooltip(), true).startsWith ("What the transient detector"));
}

//==============================================================================
TEST_F (WideStripTest, ControlsFollowTheirParameters)
{
    // The id list and the knob array are paired by index, so an entry added or moved in one needs
    // the same change in the other. The buttons below follow the same rule.
    for (size_t i = 0; i < WideStrip::knobParameterIds.size(); ++i)
    {
        const auto* id = WideStrip::knobParameterIds[i];
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (0.8f);
        // The parameter is set in normalised form, but the slider holds plain units, so 0.8 is
        // converted through the parameter's own range first. No message loop runs in between: on
        // the message thread the attachment updates the slider at once.
        EXPECT_NEAR (strip.knobs[i].slider.getValue(), parameter->convertFrom0to1 (0.8f), 1.0e-3) << id;
    }

    for (size_t i = 0; i < WideStrip::buttonParameterIds.size(); ++i)
    {
        const auto* id = WideStrip::buttonParameterIds[i];
        auto* parameter = processor.apvts.getParameter (id);
        // Going on and then off shows both changes, whatever state the toggle started in.
        parameter->setValueNotifyingHost (1.0f);
        EXPECT_TRUE (strip.buttons[i].getToggleState()) << id;
        parameter->setValueNotifyingHost (0.0f);
        EXPECT_FALSE (strip.buttons[i].getToggleState()) << id;
    }

    auto& release = knob ("gate_release").slider;
    // The other direction, from control to parameter. The synchronous notification makes the
    // listeners run before the next line reads the value.
    release.setValue (1000.0, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue (processor, "gate_release"), 1000.0f, 0.01f);
    toggle ("sc_int").setToggleState (true, juce::sendNotificationSync);
    EXPECT_GT (plainValue (processor, "sc_int"), 0.5f);
}

TEST_F (WideStripTest, DoubleClickAndAltClickReturnKnobsToTheirDefaults)
{
    const struct
    {
        const char* id;
        float defaultValue;
    } cases[] = { { "comp_ratio", 4.0f }, { "gate_thresh", -40.0f }, { "input", 0.0f }, { "hpf", 0.0f }, { "drive", 12.0f } };

    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    for (const auto& c : cases)
    {
        auto& slider = knob (c.id).slider;

        // Moves the parameter away from its default first; otherwise the reset would pass without
        // doing anything. The same is done again before the alt-click.
        processor.apvts.getParameter (c.id)->setValueNotifyingHost (0.9f);
        slider.mouseDoubleClick (mouseEventOn (slider, juce::ModifierKeys::leftButtonModifier, 2));
        EXPECT_NEAR (plainValue (processor, c.id), c.defaultValue, 1.0e-3) << c.id << " double-click";

        processor.apvts.getParameter (c.id)->setValueNotifyingHost (0.9f);
        // JUCE treats a press with alt held as a return to the double-click value, so the reset
        // comes on mouseDown and mouseUp just completes the click.
        slider.mouseDown (mouseEventOn (slider, alt, 1));
        slider.mouseUp (mouseEventOn (slider, alt, 1));
        EXPECT_NEAR (plainValue (processor, c.id), c.defaultValue, 1.0e-3) << c.id << " alt-click";
    }
}

//==============================================================================
TEST_F (WideStripTest, FocusClickWritesHighPassThenLowPassAsTwoGestures)
{
    HostRecorder host (processor);
    // Six notifications are two gestures of three. The expected order also shows that the
    // high-pass gesture is closed before the low-pass one opens, so they never nest.
    clickAndWait (strip.focusButtons[1], host, 6); // LOW

    const std::vector<juce::String> expected { "begin tr_det_hp", "value tr_det_hp", "end tr_det_hp",
                                               "begin tr_det_lp", "value tr_det_lp", "end tr_det_lp" };
    EXPECT_EQ (host.events, expected);
    EXPECT_NEAR (plainValue (processor, "tr_det_hp"), 20.0f, 0.01f);
    EXPECT_NEAR (plainValue (processor, "tr_det_lp"), 200.0f, 0.01f);
}

TEST_F (WideStripTest, HitShapeClickWritesTheShapeInOneGesture)
{
    HostRecorder host (processor);
    clickAndWait (strip.hitShapeButtons[2], host, 3); // ROUND

    const std::vector<juce::String> expected { "begin tr_shape", "value tr_shape", "end tr_shape" };
    EXPECT_EQ (host.events, expected);
    // The parameter's plain value equals the index of the button in the row, so the third button
    // writes 2.
    EXPECT_EQ (plainValue (processor, "tr_shape"), 2.0f);
}

TEST_F (WideStripTest, FocusRowLightsTheBandWithinTwoPercent)
{
    // The cases bracket the tolerance. Two percent above 150 is 153, so 152 still lights band 2
    // and 154 does not; two percent above 3000 is 3060, so 3059 matches and 3061 does not. Both
    // edges have to match the same band, and -1 stands for none.
    const struct
    {
        float hp, lp;
        int lit;
    } cases[] = {
        { 20.0f, 20000.0f, 0 },  { 20.0f, 200.0f, 1 },   { 150.0f, 3000.0f, 2 }, { 152.0f, 3000.0f, 2 },
        { 154.0f, 3000.0f, -1 }, { 150.0f, 3059.0f, 2 }, { 150.0f, 3061.0f, -1 }, { 2000.0f, 20000.0f, 3 },
        { 1000.0f, 5000.0f, -1 },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, "tr_det_hp", c.hp);
        setPlain (processor, "tr_det_lp", c.lp);
        EXPECT_EQ (strip.findFocusBand(), c.lit) << c.hp << " / " << c.lp;

        strip.timerCallback();
        // Starts with all four off, so the -1 cases also check that the tick switches off the band
        // lit by an earlier case.
        std::vector<bool> expected (4, false);
        if (c.lit >= 0)
            expected[(size_t) c.lit] = true;
        EXPECT_EQ (litFocus(), expected) << c.hp << " / " << c.lp;
    }
}

TEST_F (WideStripTest, ClickingTheLitFullTurnsItOffUntilTheNextTick)
{
    ASSERT_FALSE (strip.isTimerRunning()); // only the calls below light the row
    strip.timerCallback();
    ASSERT_EQ (litFocus(), std::vector<bool> ({ true, false, false, false }));

    HostRecorder host (processor);
    // The parameters already hold this band's values, yet six notifications are awaited: a click
    // writes both gestures even when nothing changes.
    clickAndWait (strip.focusButtons[0], host, 6);

    // The click toggled the lit button off, and since the parameters still match the band, the
    // next tick lights it again.
    EXPECT_FALSE (strip.focusButtons[0].getToggleState());
    EXPECT_NEAR (plainValue (processor, "tr_det_hp"), 20.0f, 0.01f);
    EXPECT_NEAR (plainValue (processor, "tr_det_lp"), 20000.0f, 0.5f);

    strip.timerCallback();
    EXPECT_EQ (litFocus(), std::vector<bool> ({ true, false, false, false }));
}

TEST_F (WideStripTest, HitShapeRowFollowsTheParameterOnEachTick)
{
    EXPECT_EQ (litShapes(), std::vector<bool> ({ false, false, false })); // nothing until the first tick

    strip.timerCallback();
    EXPECT_EQ (litShapes(), std::vector<bool> ({ false, true, false })); // the default, NATURAL

    setPlain (processor, "tr_shape", 2.0f); // as a host's automation would
    // Changing the parameter does not touch the row by itself; the buttons keep the old state
    // until the callback reads the new value.
    EXPECT_EQ (litShapes(), std::vector<bool> ({ false, true, false }));
    strip.timerCallback();
    EXPECT_EQ (litShapes(), std::vector<bool> ({ false, false, true }));
}

TEST_F (WideStripTest, TimerRunsOnlyWhileTheStripShows)
{
    auto& content = editor.content();
    // Collapses first, so the checks do not depend on the state in which the editor opened.
    content.setExpanded (false);
    EXPECT_FALSE (strip.isVisible());
    EXPECT_FALSE (strip.isTimerRunning());

    content.setExpanded (true);
    ASSERT_TRUE (strip.isVisible());
    EXPECT_TRUE (strip.isTimerRunning());
    // In milliseconds, so the rows are refreshed about 15 times a second.
    EXPECT_EQ (strip.getTimerInterval(), 66);

    content.setExpanded (false);
    EXPECT_FALSE (strip.isTimerRunning());
}

//==============================================================================
class WideStripPaint : public WideStripTest
{
protected:
    juce::Image paintIn (bool english)
    {
        // The language applies for the lifetime of this object. The image is fully painted before
        // the return destroys it, so each call paints in its own language.
        const ScopedInterfaceLanguage language (english);
        return paintComponent (strip);
    }
};

TEST_F (WideStripPaint, PanelsStripsAndThePlateInTheirColours)
{
    strip.setVisible (true);
    const auto image = paintIn (true);

    // The four band strips are sampled at the same x = 287, and the HF panel at 294, so a strip
    // that grew wide enough to reach 294 would fail the panel's sample.
    const struct
    {
        juce::Point<int> point;
        juce::Colour colour;
    } samples[] = {
        { { 80, 30 }, ThemePalette::panel },            // console
        { { 100, 70 }, ThemePalette::panel },           // gate
        { { 150, 305 }, ThemePalette::panel },          // compressor, left of the LED column's place
        { { 200, 432 }, ThemePalette::panel },          // transients
        { { 140, 560 }, ThemePalette::placa },          // the scope panel's plate
        { { 300, 30 }, ThemePalette::panel },           // filters
        { { 287, 156 }, ThemePalette::highBandColour }, // band strips
        { { 287, 262 }, ThemePalette::secundario },
        { { 287, 404 }, ThemePalette::lowMidBandColour },
        { { 287, 510 }, ThemePalette::lowBandColour },
        { { 294, 190 }, ThemePalette::panel },          // HF panel right of its strip
        { { 415, 333 }, ThemePalette::panel },          // equalizer
        { { 300, 640 }, ThemePalette::panel },          // master
    };
    for (const auto& s : samples)
        EXPECT_TRUE (pixelNear (image, s.point, s.colour));

    // Between the columns and the panels the content's background shows.
    for (const auto point : { juce::Point<int> (280, 50), juce::Point<int> (150, 37), juce::Point<int> (400, 103) })
        EXPECT_EQ (pixelAt (image, point).getAlpha(), 0) << point.toString();
}

TEST_F (WideStripPaint, TitlesFollowTheLanguageAndCaptionsStay)
{
    strip.setVisible (true);
    // Both images come from the same strip with nothing but the language changed between them, so
    // a differing pixel can be put down to the text.
    const auto english = paintIn (true);
    const auto spanish = paintIn (false);

    // Compares pixels exactly, without a tolerance, and stops at the first difference. The right
    // and bottom edges are exclusive, as in juce::Rectangle, so a title box 14 high starting at y
    // = 179 covers rows 179 to 192.
    const auto same = [&] (juce::Rectangle<int> area) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (english.getPixelAt (x, y) != spanish.getPixelAt (x, y))
                    return false;
        return true;
    };

    // COMPRESSOR / COMPRESOR, TRANSIENTS / TRANSITORIOS, FILTERS / FILTROS,
    // EQUALIZER / ECUALIZADOR.
    for (const auto title : { juce::Rectangle<int> (22, 179, 130, 14), juce::Rectangle<int> (22, 359, 130, 14),
                              juce::Rectangle<int> (296, 9, 130, 14), juce::Rectangle<int> (298, 326, 120, 14) })
        EXPECT_FALSE (same (title)) << title.toString();

    // CONSOLE, GATE, the band names, MASTER, the row labels, the knob
    // captions and the button texts read the same in both.
    for (const auto area : { juce::Rectangle<int> (22, 10, 70, 14), juce::Rectangle<int> (22, 49, 130, 14),
                             juce::Rectangle<int> (298, 115, 130, 14), juce::Rectangle<int> (296, 575, 130, 14),
                             juce::Rectangle<int> (26, 372, 80, 10), juce::Rectangle<int> (26, 403, 80, 10),
                             juce::Rectangle<int> (16, 144, 240, 12), juce::Rectangle<int> (18, 320, 252, 17) })
        EXPECT_TRUE (same (area)) << area.toString();
}
} // namespace
} // namespace torvel::test
