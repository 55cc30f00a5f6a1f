// The content's controls: every bound control follows its parameter and
// moves it, knobs return to their defaults, value boxes sit where they
// should, and every control carries its bilingual tooltip.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "LangText.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{

// One row per knob that is bound to a parameter. The tests walk the rows, so a knob added to the
// table is covered by the follow, reset and caption tests at once.
struct KnobCase
{
    const char* id;
    // A pointer to member names which knob to use without holding an object, so one static table
    // serves the fresh editor that each test builds; content.*c.knob resolves it.
    KnobUnit TorvelContent::*knob;
    const char* caption;
    // In the parameter's own units, not the normalised 0 to 1 range, because it is compared with
    // what plain() returns.
    double defaultValue;
};

// The COMP knob is left out because it has no parameter id to look up; the tests check it
// separately after their loops.
const KnobCase knobCases[] = {
    { "hpf", &TorvelContent::hpfKnob, "HPF", 0.0 },
    { "lf_gain", &TorvelContent::lowKnob, "LOW", 0.0 },
    { "hf_gain", &TorvelContent::highKnob, "HIGH", 0.0 },
    { "tr_attack", &TorvelContent::attackKnob, "ATTACK", 0.0 },
    { "tr_sustain", &TorvelContent::sustainKnob, "SUSTAIN", 0.0 },
    { "drive", &TorvelContent::driveKnob, "DRIVE", 12.0 },
    { "output", &TorvelContent::outputKnob, "OUTPUT", 0.0 },
};

struct ToggleCase
{
    const char* id;
    juce::TextButton TorvelContent::*button;
};

// Holds only buttons backed by a parameter. The A/B slot and tips buttons have no row, as their
// state does not come from one.
const ToggleCase toggleCases[] = {
    { "lf_bell", &TorvelContent::lowShapeButton },    { "hf_bell", &TorvelContent::highShapeButton },
    { "console", &TorvelContent::consoleButton },     { "polarity", &TorvelContent::polarityButton },
    { "bypass", &TorvelContent::bypassButton },       { "level_match", &TorvelContent::levelMatchButton },
    { "delta", &TorvelContent::deltaButton },         { "guard", &TorvelContent::safetyButton },
};

// Reads the live value in the parameter's own units, such as 12.0 for drive. The id must exist: an
// unknown one yields a null pointer, which is dereferenced here.
float plain (TorvelAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// The label a slider shows its value in.
const juce::Label* valueBoxOf (const juce::Slider& slider)
{
    // The slider does not expose its text box, so it is found as the first Label among the
    // children. A slider without a text box gives null, which callers must check.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<const juce::Label*> (child))
            return label;
    return nullptr;
}

// A value box made by the framework's default look-and-feel draws white
// text, unreadable on a light theme: each must carry the theme's text colour.
void expectThemedValueBox (const juce::Slider& slider, const char* id)
{
    const auto* box = valueBoxOf (slider);
    // A fatal assertion returns from this helper only: it protects the dereference below, while
    // the calling test carries on with its next knob.
    ASSERT_NE (box, nullptr) << id;
    EXPECT_EQ (box->findColour (juce::Label::textColourId), ThemePalette::texto) << id;
}

// Takes a 0 to 1 value and notifies listeners as a host change would. On the message thread the
// control attachments respond within this call, so tests can read the control straight afterwards.
void setNormalised (TorvelAudioProcessor& processor, const char* id, float normalised)
{
    processor.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}

// GoogleTest builds a new fixture for each test, so parameter values moved in one test do not
// carry over into the next.
class ContentControls : public ::testing::Test
{
protected:
    // Declaration order matters: the editor is built on the processor and content refers into the
    // editor. Destruction runs in reverse, so the processor outlives both.
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    TorvelContent& content = editor.content();
};

TEST_F (ContentControls, KnobsFollowTheirParametersAndMoveThem)
{
    for (const auto& c : knobCases)
    {
        auto& slider = (content.*c.knob).slider;
        auto* parameter = processor.apvts.getParameter (c.id);

        setNormalised (processor, c.id, 0.8f);
        EXPECT_NEAR (slider.getValue(), parameter->convertFrom0to1 (0.8f), 1.0e-3) << c.id;

        // The target comes from the parameter's own range, so it is already a legal value and is
        // not snapped elsewhere. Being different from the 0.8 position, it forces a real change.
        const double target = parameter->convertFrom0to1 (0.3f);
        // The synchronous notification lets the attachment write the parameter before setValue
        // returns; an asynchronous one would leave the next line reading the old value.
        slider.setValue (target, juce::sendNotificationSync);
        EXPECT_NEAR (plain (processor, c.id), target, 1.0e-3) << c.id;
    }
}

TEST_F (ContentControls, TogglesFollowTheirParametersAndMoveThem)
{
    for (const auto& c : toggleCases)
    {
        auto& button = content.*c.button;
        EXPECT_TRUE (button.getClickingTogglesState()) << c.id;

        // Going to 1 and then 0 proves the link whatever the default is, since at least one of the
        // two steps must change the button.
        setNormalised (processor, c.id, 1.0f);
        EXPECT_TRUE (button.getToggleState()) << c.id;
        setNormalised (processor, c.id, 0.0f);
        EXPECT_FALSE (button.getToggleState()) << c.id;

        // The button is off at this point, so this is a real change; setting the state it already
        // has would notify nobody and leave the parameter untouched.
        button.setToggleState (true, juce::sendNotificationSync);
        EXPECT_GT (plain (processor, c.id), 0.5f) << c.id;
        button.setToggleState (false, juce::sendNotificationSync);
        EXPECT_LT (plain (processor, c.id), 0.5f) << c.id;
    }
}

TEST_F (ContentControls, DoubleClickAndAltClickReturnKnobsToTheirDefaults)
{
    for (const auto& c : knobCases)
    {
        auto& slider = (content.*c.knob).slider;
        auto* parameter = processor.apvts.getParameter (c.id);

        // Moves the knob off its default first, so that the reset has something to undo. For
        // drive, the value must come back to 12.0 rather than to zero.
        setNormalised (processor, c.id, 0.9f);
        slider.mouseDoubleClick (mouseEventOn (slider, {}, 2));
        EXPECT_NEAR (plain (processor, c.id), c.defaultValue, 1.0e-4) << c.id << " double-click";

        setNormalised (processor, c.id, 0.9f);
        // Without this check the Alt-click test could pass with nothing happening, if the knob
        // were already at its default.
        ASSERT_NE (parameter->getValue(), parameter->getDefaultValue());
        // The left button is included to make this a real press; JUCE ignores the button flags
        // when it compares the modifiers with the slider's reset modifier.
        const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (mouseEventOn (slider, alt, 1));
        // Ends the press, so the next row does not start with a drag still open on this slider.
        slider.mouseUp (mouseEventOn (slider, alt, 1));
        EXPECT_NEAR (plain (processor, c.id), c.defaultValue, 1.0e-4) << c.id << " Alt-click";
    }

    // The COMP knob drives no parameter of its own; it returns to 0.
    auto& comp = content.compKnob.slider;
    // Set silently, so the value moves without any listener reacting and the double-click alone
    // accounts for the return to 0.
    comp.setValue (0.7, juce::dontSendNotification);
    comp.mouseDoubleClick (mouseEventOn (comp, {}, 2));
    EXPECT_EQ (comp.getValue(), 0.0);
}

TEST_F (ContentControls, KnobCaptionsAndValueBoxes)
{
    for (const auto& c : knobCases)
    {
        const auto& unit = content.*c.knob;
        EXPECT_EQ (unit.label.getText(), c.caption);
        EXPECT_EQ (unit.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << c.id;
        EXPECT_TRUE (unit.slider.isTextBoxEditable()) << c.id;

        // Wrapping the id in a String makes == compare the characters; two const char pointers
        // would compare addresses. Drive is the one knob in the table with its value box at the
        // side, so its caption is right-aligned too.
        if (juce::String (c.id) == "drive")
        {
            EXPECT_EQ (unit.slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
            EXPECT_EQ (unit.slider.getTextBoxWidth(), 62);
            EXPECT_EQ (unit.label.getJustificationType(), juce::Justification::centredRight);
        }
        else
        {
            EXPECT_EQ (unit.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow) << c.id;
            EXPECT_EQ (unit.slider.getTextBoxWidth(), 64) << c.id;
            EXPECT_EQ (unit.label.getJustificationType(), juce::Justification::centred) << c.id;
        }
        EXPECT_EQ (unit.slider.getTextBoxHeight(), 15) << c.id;
        expectThemedValueBox (unit.slider, c.id);
    }

    const auto& comp = content.compKnob;
    EXPECT_EQ (comp.label.getText(), "COMP");
    // No attachment means no parameter is bound, which is why its range is checked directly below.
    EXPECT_EQ (comp.attachment, nullptr);
    EXPECT_FALSE (comp.slider.isTextBoxEditable());
    EXPECT_EQ (comp.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    expectThemedValueBox (comp.slider, "comp");
    EXPECT_EQ (comp.slider.getMinimum(), 0.0);
    EXPECT_EQ (comp.slider.getMaximum(), 1.0);
    // An interval of 0 means the slider is continuous, so a value such as 0.7 is kept without
    // snapping.
    EXPECT_EQ (comp.slider.getInterval(), 0.0);
}

TEST_F (ContentControls, ButtonTextsAndColours)
{
    EXPECT_EQ (content.consoleButton.getButtonText(), "CONSOLE");
    // These two bytes are the UTF-8 form of Ø. Written as escapes, they do not depend on the
    // encoding the compiler assumes for the source.
    EXPECT_EQ (content.polarityButton.getButtonText(), juce::String::fromUTF8 ("\xc3\x98"));
    EXPECT_EQ (content.bypassButton.getName(), "BYPASS");
    EXPECT_EQ (content.safetyButton.getButtonText(), "SAFETY");
    EXPECT_EQ (content.tipsButton.getButtonText(), "?");

    // findColour returns a colour set on the component itself, or else the look-and-feel's, so
    // these checks cover the colour in effect.
    EXPECT_EQ (content.bypassButton.findColour (juce::TextButton::buttonOnColourId), ThemePalette::alertRed);
    EXPECT_EQ (content.deltaButton.findColour (juce::TextButton::buttonOnColourId), ThemePalette::alertRed);
    EXPECT_EQ (content.consoleButton.findColour (juce::TextButton::buttonOnColourId), ThemePalette::consoleColour);
    EXPECT_EQ (content.lowShapeButton.findColour (juce::TextButton::buttonOnColourId), ThemePalette::lowBandColour);
    EXPECT_EQ (content.highKnob.slider.findColour (juce::Slider::rotarySliderFillColourId), ThemePalette::highBandColour);
    EXPECT_EQ (content.hpfKnob.label.findColour (juce::Label::textColourId), ThemePalette::rotulos);
    // A is the current slot: it reads in the text colour, B in the labels' colour.
    EXPECT_EQ (content.slotAButton.findColour (juce::TextButton::textColourOffId), ThemePalette::texto);
    EXPECT_EQ (content.slotBButton.findColour (juce::TextButton::textColourOffId), ThemePalette::rotulos);
    EXPECT_EQ (content.presetsButton.findColour (juce::TextButton::textColourOffId), ThemePalette::texto);

    // Clicking a slot button does not toggle it, so the current slot is shown through the "off"
    // text colour checked above.
    EXPECT_FALSE (content.slotAButton.getClickingTogglesState());
    EXPECT_FALSE (content.slotBButton.getClickingTogglesState());
    EXPECT_TRUE (content.tipsButton.getClickingTogglesState());
}

TEST_F (ContentControls, EqCurveCarriesTheLowAndHighBands)
{
    const auto& bands = content.eqCurve.bands;
    // Compares pointers, so the curve must hold the very parameter objects that the knobs use:
    // dragging a band and turning its knob then act on the same value.
    EXPECT_EQ (bands[0].frequencyParameter, processor.apvts.getParameter ("lf_freq"));
    EXPECT_EQ (bands[0].gainParameter, processor.apvts.getParameter ("lf_gain"));
    EXPECT_EQ (bands[0].colour, ThemePalette::lowBandColour);
    EXPECT_STREQ (bands[0].name, "LOW");
    EXPECT_EQ (bands[1].frequencyParameter, processor.apvts.getParameter ("hf_freq"));
    EXPECT_EQ (bands[1].gainParameter, processor.apvts.getParameter ("hf_gain"));
    EXPECT_STREQ (bands[1].name, "HIGH");
    // Null parameters mark the remaining band entries as unused; code that walks the bands must
    // allow for them.
    EXPECT_EQ (bands[2].frequencyParameter, nullptr);
    EXPECT_EQ (bands[3].gainParameter, nullptr);
}

TEST_F (ContentControls, EveryControlCarriesABilingualTooltipAndCaptionsNone)
{
    std::vector<juce::SettableTooltipClient*> tipped {
        &content.hpfKnob.slider, &content.lowKnob.slider, &content.highKnob.slider, &content.lowShapeButton,
        &content.highShapeButton, &content.eqCurve, &content.attackKnob.slider, &content.sustainKnob.slider,
        &content.compKnob.slider, &content.consoleButton, &content.driveKnob.slider, &content.outputKnob.slider,
        &content.meters, &content.polarityButton, &content.bypassButton, &content.levelMatchButton,
        &content.deltaButton, &content.presetsButton, &content.safetyButton, &content.undoButton,
        &content.redoButton, &content.slotAButton, &content.slotBButton, &content.copySlotButton,
        &content.langButton, &content.tipsButton, &content.ledColumn
    };
    for (auto* client : tipped)
    {
        const auto tip = client->getTooltip();
        // The second argument picks the language: true gives the English half, false the Spanish
        // one.
        EXPECT_TRUE (langTextHalf (tip, true).isNotEmpty()) << tip;
        EXPECT_TRUE (langTextHalf (tip, false).isNotEmpty()) << tip;
        // Catches a tip whose text was copied into both halves without being translated.
        EXPECT_NE (langTextHalf (tip, true), langTextHalf (tip, false)) << tip;
    }

    // Spanish accents arrive intact.
    EXPECT_TRUE (langTextHalf (content.hpfKnob.slider.getTooltip(), false).endsWith (juce::String::fromUTF8 ("(fuera del camino de la se\xc3\xb1" "al).")));
    EXPECT_EQ (langTextHalf (content.undoButton.getTooltip(), true), "Undo (Ctrl+Z).");

    EXPECT_EQ (content.hpfKnob.label.getTooltip(), juce::String());
    EXPECT_EQ (content.slotAButton.getTooltip(), content.slotBButton.getTooltip());
}

// Uses no fixture because the flag must be set before the editor is constructed, and the fixture
// would build its editor first.
TEST (ContentTooltips, TheWindowFollowsTheTipsFlag)
{
    // The flag is static state shared by the whole test process, so the old value is kept to be
    // put back at the end.
    const auto previous = SettingsStore::tipsCache.exchange (0);
    {
        TorvelAudioProcessor processor;
        OpenEditor editor (processor);
        auto& content = editor.content();

        EXPECT_EQ (content.tooltipWindow, nullptr);
        EXPECT_FALSE (content.tipsButton.getToggleState());
        // The tips stay assigned while the feature is off; the flag governs only the window that
        // shows them.
        EXPECT_TRUE (content.hpfKnob.slider.getTooltip().isNotEmpty());

        content.setTooltipsEnabled (true);
        auto* window = content.tooltipWindow.get();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (&window->getLookAndFeel(), &content.lnf);
        // Enabling twice must keep the existing window rather than replace it, hence the pointer
        // comparison.
        content.setTooltipsEnabled (true);
        EXPECT_EQ (content.tooltipWindow.get(), window);

        content.setTooltipsEnabled (false);
        EXPECT_EQ (content.tooltipWindow, nullptr);
    }
    // Set outside the scopes, once the first editor is gone, so the second one reads it during
    // construction and must open its window without a call to setTooltipsEnabled.
    SettingsStore::tipsCache.exchange (1);
    {
        TorvelAudioProcessor processor;
        OpenEditor editor (processor);
        EXPECT_NE (editor.content().tooltipWindow, nullptr);
        EXPECT_TRUE (editor.content().tipsButton.getToggleState());
    }
    SettingsStore::tipsCache = previous;
}

} // namespace
} // namespace torvel::test
