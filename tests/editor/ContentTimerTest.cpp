// The content's timer, its buttons, keys and the COMP knob: each tick is
// run by calling the timer callback, so nothing here waits on a clock.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "HostRecorder.h"
#include "ProcessorTestHelpers.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

#include <set>

namespace torvel::test
{
namespace
{
// Stands in for both sides of the meters: newBlock() writes what the audio engine would, and
// tick() reads it as the editor's timer would. The order of the members matters: the editor is
// built from the processor and the two references point into them, so the processor comes first
// and is destroyed last.
class ContentTimer : public ::testing::Test
{
protected:
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    TorvelContent& content = editor.content();
    EngineMeters& slots = processor.engine.meters;

    void tick() { content.timerCallback(); }

    // Fills the slots and counts the block last, because the tick takes values only when the count
    // has moved. The limiter always gets -2 dB, so that expectSlotsClear() has something to find
    // there if a tick leaves that slot alone.
    void newBlock (float inputLeft, float outputRight, float compDb, float gateDb)
    {
        slots.inputPeakLeft = inputLeft;
        slots.outputPeakRight = outputRight;
        slots.compReductionDb = compDb;
        slots.gateReductionDb = gateDb;
        slots.limiterReductionDb = -2.0f;
        slots.countBlock();
    }

    // Covers all seven slots, including those the test gave no value. The tick has to empty each
    // one it takes, or an old peak would be read again with the next block.
    void expectSlotsClear()
    {
        for (auto* slot : { &slots.inputPeakLeft, &slots.inputPeakRight, &slots.outputPeakLeft, &slots.outputPeakRight,
                            &slots.gateReductionDb, &slots.compReductionDb, &slots.limiterReductionDb })
            EXPECT_EQ (slot->load(), 0.0f);
    }
};

//==============================================================================
TEST_F (ContentTimer, ANewBlockReachesTheCompactMetersAndClearsEverySlot)
{
    newBlock (0.5f, 0.25f, -6.0f, -3.0f);
    tick();

    // Index 0 is the left channel and 1 the right.
    EXPECT_FLOAT_EQ (content.meters.getInputLevel (0), 0.5f);
    EXPECT_FLOAT_EQ (content.meters.getOutputLevel (1), 0.25f);
    EXPECT_FLOAT_EQ (content.meters.getCompReductionDb(), -6.0f);
    EXPECT_FLOAT_EQ (content.lastCompGr, -6.0f);
    expectSlotsClear();

    // No new block: nothing is taken and nothing decays.
    slots.inputPeakLeft = 0.9f;
    // The 0.9 was written without counting a block, so both ticks leave it in its slot and the
    // meter stays at 0.5.
    tick();
    tick();
    EXPECT_FLOAT_EQ (content.meters.getInputLevel (0), 0.5f);
    EXPECT_EQ (slots.inputPeakLeft.load(), 0.9f);

    // One decay step per block, however many ticks pass.
    slots.inputPeakLeft = 0.0f;
    // A silent block is counted once and then ticked twice: the level falls from 0.5 by a single
    // factor of decayPerBlock, which ties the fall to audio processed rather than to the timer's
    // rate.
    slots.countBlock();
    tick();
    tick();
    EXPECT_FLOAT_EQ (content.meters.getInputLevel (0), 0.5f * PeakLevels::decayPerBlock);
    // Unlike the peak level, the reduction has no decay: the slot was cleared to 0 by the earlier
    // tick, and the new block passes that 0 straight on.
    EXPECT_FLOAT_EQ (content.lastCompGr, 0.0f);
}

TEST_F (ContentTimer, TheExpandedViewFeedsTheScopePanelAndTheLedColumnInstead)
{
    content.setExpanded (true);
    newBlock (0.5f, 0.25f, -6.0f, -10.0f);
    tick();

    EXPECT_FLOAT_EQ (content.ledColumn.getGateReductionDb(), -10.0f);
    EXPECT_FLOAT_EQ (content.ledColumn.getCompReductionDb(), -6.0f);
    EXPECT_FLOAT_EQ (content.visor.getInPeakHold(), 0.5f);
    // The compact meters get nothing while the view is expanded, whereas lastCompGr below is kept
    // up to date in both views.
    EXPECT_FLOAT_EQ (content.meters.getInputLevel (0), 0.0f);
    EXPECT_FLOAT_EQ (content.lastCompGr, -6.0f);
    expectSlotsClear();
}

//==============================================================================
TEST_F (ContentTimer, TheCompKnobFollowsTheCompressorUnlessDragged)
{
    // The knob shows threshold / -20, held within 0..1, and 0 whenever the compressor is off. So
    // -5 dB gives 0.25, and -35 dB would give 1.75 and stops at 1.
    const struct { bool on; float thresholdDb; double knob; } cases[] {
        { false, -10.0f, 0.0 }, { true, -10.0f, 0.5 }, { true, -35.0f, 1.0 }, { true, 0.0f, 0.0 }, { true, -5.0f, 0.25 },
    };
    for (const auto& c : cases)
    {
        setPlain (processor, "comp_on", c.on ? 1.0f : 0.0f);
        setPlain (processor, "comp_thresh", c.thresholdDb);
        tick();
        EXPECT_NEAR (content.compKnob.slider.getValue(), c.knob, 1.0e-6) << c.on << " " << c.thresholdDb;
    }

    // Following the parameters writes nothing back.
    EXPECT_FLOAT_EQ (plainValue (processor, "comp_ratio"), 4.0f);

    auto& slider = content.compKnob.slider;
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    // The press is what sets compDragging; while it is set, ticks must leave the slider alone or
    // the knob would jump under the user's hand.
    slider.mouseDown (mouseEventAt (slider, centre));
    ASSERT_TRUE (content.compDragging);
    const double held = slider.getValue();
    setPlain (processor, "comp_thresh", -15.0f);
    tick();
    EXPECT_EQ (slider.getValue(), held);
    slider.mouseUp (mouseEventAt (slider, centre));
    EXPECT_FALSE (content.compDragging);
    tick();
    // The threshold set during the drag is not lost: the first tick after release picks it up, -15
    // / -20 = 0.75.
    EXPECT_NEAR (slider.getValue(), 0.75, 1.0e-6);
}

// The COMP macro's rule, worked out by hand for each amount a below:
// threshold -20 dB × a, ratio 1.5 + 2.5 × a, automatic makeup on, and the
// compressor on for any amount above 0.
struct CompAmountCase
{
    double amount;
    float thresholdDb, ratio;
};

// Tests reach into this table by position: the first row must stay the full amount and the last
// row the amount 0.
const CompAmountCase compAmountCases[] {
    { 1.0, -20.0f, 4.0f },      // -20 × 1; 1.5 + 2.5
    { 0.5, -10.0f, 2.75f },     // -20 × 0.5; 1.5 + 1.25
    { 0.25, -5.0f, 2.125f },    // -20 × 0.25; 1.5 + 0.625
    { 0.8, -16.0f, 3.5f },      // -20 × 0.8; 1.5 + 2.0
    { 0.004, -0.08f, 1.51f },   // -20 × 0.004; 1.5 + 0.01: barely on, still on
    { 0.0, 0.0f, 1.5f },        // off
};

// Adds a recorder of what the host is told, so that a test can check both the values the macro
// writes and the gestures around them.
class CompKnobGestures : public ContentTimer
{
protected:
    HostRecorder host { processor };
    juce::Slider& slider = content.compKnob.slider;
    const juce::Point<float> centre = slider.getLocalBounds().getCentre().toFloat();

    // One begin and one end on each of the four parameters, and on nothing else.
    void expectOneGestureEach (const char* what)
    {
        // Comparing whole sets catches a gesture on an unrelated parameter as well as a missing
        // one.
        const std::set<juce::String> macroIds { "comp_makeup", "comp_on", "comp_ratio", "comp_thresh" };
        EXPECT_EQ (host.gestureIds(), macroIds) << what;
        for (const auto& id : macroIds)
        {
            EXPECT_EQ (host.of (id).begins, 1) << what << " " << id;
            EXPECT_EQ (host.of (id).ends, 1) << what << " " << id;
        }
        // Emptied here so that a loop can call this once per case and still expect counts of
        // exactly 1.
        host.clear();
    }

    // Makeup and on are switches, read as on above 0.5; the threshold and the ratio are compared
    // in plain units.
    void expectMacroAt (const CompAmountCase& c)
    {
        EXPECT_NEAR (plainValue (processor, "comp_thresh"), c.thresholdDb, 1.0e-4f) << c.amount;
        EXPECT_NEAR (plainValue (processor, "comp_ratio"), c.ratio, 1.0e-4f) << c.amount;
        EXPECT_GT (plainValue (processor, "comp_makeup"), 0.5f) << c.amount;
        EXPECT_EQ (plainValue (processor, "comp_on") > 0.5f, c.amount > 0.0) << c.amount;
    }

    // A drag that starts at the knob's centre and moves `up` pixels up.
    juce::MouseEvent dragEvent (float up)
    {
        // Screen y grows downwards, hence the minus. The centre is passed again as the point of
        // the press, so each event carries the whole distance from there.
        return mouseEventAt (slider, centre.translated (0.0f, -up), 1,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), centre);
    }
};

TEST_F (CompKnobGestures, ADragThroughManyValuesIsOneGestureOnTheFourParameters)
{
    // Upwards in steps, on past the top.
    slider.mouseDown (mouseEventAt (slider, centre));
    for (int up = 5; up <= 600; up += 5)
        slider.mouseDrag (dragEvent ((float) up));
    // Released where the last drag event ended, so that letting go adds no movement.
    slider.mouseUp (dragEvent (600.0f));
    EXPECT_GT (host.of ("comp_thresh").changes, 10); // many values inside the one gesture
    expectOneGestureEach ("drag");

    // Exactly 1.0, because the first row of the table holds only for the full amount.
    ASSERT_EQ (slider.getValue(), 1.0);
    expectMacroAt (compAmountCases[0]);
}

TEST_F (CompKnobGestures, ADoubleClickTurnsTheCompressorOffInOneGesture)
{
    // Starts away from 0 so that the double-click is a real change; the gesture this line makes is
    // then cleared from the record.
    slider.setValue (0.5, juce::sendNotificationSync);
    host.clear();

    slider.mouseDoubleClick (mouseEventOn (slider, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
    expectOneGestureEach ("double-click");
    EXPECT_EQ (slider.getValue(), 0.0);
    expectMacroAt (compAmountCases[std::size (compAmountCases) - 1]);
}

TEST_F (CompKnobGestures, AChangeWithoutADragIsAGestureOfItsOwnAndFollowsTheRule)
{
    for (const auto& c : compAmountCases)
    {
        slider.setValue (c.amount == 0.0 ? 0.3 : 0.0, juce::sendNotificationSync); // away first, so each case is a change
        host.clear();

        // Sent synchronously, so the callback has run and the recorder is complete before the next
        // line looks at it.
        slider.setValue (c.amount, juce::sendNotificationSync);
        expectOneGestureEach ("value change");
        expectMacroAt (c);
    }
}

// The text is rounded to the nearest percent: 0.4 reads as 0 % and 99.6 as 100 %. Only the text is
// rounded, so the compressor can be on while the knob reads 0 %.
TEST_F (ContentTimer, TheCompKnobShowsWholePercent)
{
    auto& slider = content.compKnob.slider;
    EXPECT_EQ (slider.getTextFromValue (0.004), "0 %");
    EXPECT_EQ (slider.getTextFromValue (0.5), "50 %");
    EXPECT_EQ (slider.getTextFromValue (0.996), "100 %");

    slider.setValue (0.004, juce::sendNotificationSync);
    EXPECT_GT (plainValue (processor, "comp_on"), 0.5f);
    EXPECT_TRUE (slider.isTextBoxEditable() == false);
}

//==============================================================================
TEST_F (ContentTimer, ButtonFacesReadRightFromConstruction)
{
    // Before any tick.
    EXPECT_EQ (content.lowShapeButton.getButtonText(), "SHELF");
    EXPECT_EQ (content.highShapeButton.getButtonText(), "SHELF");
    EXPECT_EQ (content.safetyButton.getButtonText(), "SAFETY");
    EXPECT_EQ (content.copySlotButton.getButtonText(), "A > B");
    // The literal holds bytes beyond ASCII, so it has to go through fromUTF8(); the same suffix
    // follows any preset name.
    EXPECT_EQ (content.presetsButton.getButtonText(), juce::String::fromUTF8 ("Init  \xe2\x96\xbe"));
    // The language comes from the settings in force, which this test does not fix, so the expected
    // text is worked out from them.
    EXPECT_EQ (content.langButton.getButtonText(), SettingsStore::isEnglish() ? "EN" : "ES");
    EXPECT_FALSE (content.undoButton.isEnabled());
    EXPECT_FALSE (content.redoButton.isEnabled());
    // The current slot takes the texto colour and the other one rotulos; A is current at the
    // start.
    EXPECT_EQ (content.slotAButton.findColour (juce::TextButton::textColourOffId), ThemePalette::texto);
    EXPECT_EQ (content.slotBButton.findColour (juce::TextButton::textColourOffId), ThemePalette::rotulos);
}

TEST_F (ContentTimer, ShapeAndSafetyButtonsFollowTheirParameters)
{
    setPlain (processor, "hf_bell", 1.0f);
    tick();
    EXPECT_EQ (content.highShapeButton.getButtonText(), "BELL");
    EXPECT_EQ (content.lowShapeButton.getButtonText(), "SHELF");

    // Switching the guard off changes the text and the colour together; switching it on again has
    // to restore both, or the button would stay red.
    setPlain (processor, "guard", 0.0f);
    tick();
    EXPECT_EQ (content.safetyButton.getButtonText(), "SAFETY OFF");
    EXPECT_EQ (content.safetyButton.findColour (juce::TextButton::textColourOffId), ThemePalette::alertRed);

    setPlain (processor, "guard", 1.0f);
    tick();
    EXPECT_EQ (content.safetyButton.getButtonText(), "SAFETY");
    EXPECT_EQ (content.safetyButton.findColour (juce::TextButton::textColourOffId), ThemePalette::rotulos);
}

TEST_F (ContentTimer, SlotButtonsShowTheCurrentSlotAndTheCopyDirection)
{
    // Selected on the processor, not by a click, so only the tick can bring the buttons up to
    // date.
    processor.selectSlot (1);
    tick();
    EXPECT_EQ (content.slotAButton.findColour (juce::TextButton::textColourOffId), ThemePalette::rotulos);
    EXPECT_EQ (content.slotBButton.findColour (juce::TextButton::textColourOffId), ThemePalette::texto);
    EXPECT_EQ (content.copySlotButton.getButtonText(), "B > A");
}

TEST_F (ContentTimer, PresetNameLanguageAndUndoRedoStates)
{
    // The null undo manager keeps the name out of the history; otherwise the single undo further
    // down would not leave it empty.
    processor.apvts.state.setProperty ("presetName", "Warm Vox", nullptr);
    tick();
    EXPECT_EQ (content.presetsButton.getButtonText(), juce::String::fromUTF8 ("Warm Vox  \xe2\x96\xbe"));

    for (const bool english : { true, false })
    {
        const ScopedInterfaceLanguage language (english);
        tick();
        EXPECT_EQ (content.langButton.getButtonText(), english ? "EN" : "ES");
    }

    setPlain (processor, "output", 3.0f);
    // Parameter changes reach the tree, and with it the undo history, on a timer of the tree's
    // own; copyState() brings this one in before the tick looks.
    processor.apvts.copyState();
    tick();
    EXPECT_TRUE (content.undoButton.isEnabled());
    EXPECT_FALSE (content.redoButton.isEnabled());

    // The argument picks the direction: false undoes, true redoes.
    processor.undoRedo (false);
    tick();
    EXPECT_FALSE (content.undoButton.isEnabled());
    EXPECT_TRUE (content.redoButton.isEnabled());
}

TEST_F (ContentTimer, TheViewFollowsAStoredExpandedChangedFromOutside)
{
    ASSERT_FALSE (content.expanded);
    // Changed in the stored state without a click; the tick compares it with the view in force and
    // switches. A further tick must find them equal and leave the view alone.
    setStoredExpanded (processor, true);
    tick();
    EXPECT_TRUE (content.expanded);
    EXPECT_EQ (content.getWidth(), 560);
    EXPECT_EQ (content.getHeight(), 752);

    tick();
    EXPECT_TRUE (content.expanded);

    setStoredExpanded (processor, false);
    tick();
    EXPECT_FALSE (content.expanded);
    EXPECT_EQ (content.getWidth(), 260);
}

//==============================================================================
TEST_F (ContentTimer, UndoAndRedoKeys)
{
    // Three values of OUTPUT in three steps; each case starts from the middle one.
    setPlain (processor, "output", 2.0f);
    // Without these breaks the three values would merge into one step. After the undo below,
    // OUTPUT is at 4 with one step back to 2 and one forward to 6, so either direction has a
    // visible result.
    processor.beginUndoStep();
    setPlain (processor, "output", 4.0f);
    processor.beginUndoStep();
    setPlain (processor, "output", 6.0f);
    processor.undoRedo (false);
    ASSERT_FLOAT_EQ (plainValue (processor, "output"), 4.0f);

    using MK = juce::ModifierKeys;
    // Ctrl is required. With it, Z undoes, Shift+Z redoes, Y redoes with or without Shift, and Alt
    // makes no difference. Letter case does not decide, as both codes occur with and without
    // Shift. Unhandled keys must leave the value at 4.
    const struct { int code; int mods; bool handled; float result; } cases[] {
        { 'z', MK::ctrlModifier, true, 2.0f },
        { 'Z', MK::ctrlModifier, true, 2.0f },
        { 'z', MK::ctrlModifier | MK::shiftModifier, true, 6.0f },
        { 'Z', MK::ctrlModifier | MK::shiftModifier, true, 6.0f },
        { 'y', MK::ctrlModifier, true, 6.0f },
        { 'Y', MK::ctrlModifier | MK::shiftModifier, true, 6.0f },
        { 'z', MK::ctrlModifier | MK::altModifier, true, 2.0f },
        { 'z', 0, false, 4.0f },
        { 'Z', MK::shiftModifier, false, 4.0f },
        { 'z', MK::altModifier, false, 4.0f },
        { 'x', MK::ctrlModifier, false, 4.0f },
    };
    for (const auto& c : cases)
    {
        const juce::KeyPress key (c.code, juce::ModifierKeys (c.mods), 0);
        EXPECT_EQ (content.keyPressed (key), c.handled) << key.getTextDescription();
        EXPECT_FLOAT_EQ (plainValue (processor, "output"), c.result) << key.getTextDescription();

        // Back to the middle.
        if (c.result < 4.0f)
            processor.undoRedo (true);
        else if (c.result > 4.0f)
            processor.undoRedo (false);
        // Each case relies on starting from the middle, so a failed return stops the test instead
        // of spoiling the cases after it.
        ASSERT_FLOAT_EQ (plainValue (processor, "output"), 4.0f);
    }
}

TEST_F (ContentTimer, CtrlZWorksWhileTheUndoButtonIsDisabled)
{
    tick();
    ASSERT_FALSE (content.undoButton.isEnabled());
    // The key counts as handled even with nothing to undo, so JUCE does not offer it to other
    // components.
    EXPECT_TRUE (content.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
}

TEST_F (ContentTimer, AMousePressBeginsANewUndoStepAfterTheTreeTookThePreviousChange)
{
    // The tree would take the first change only on its timer, after the
    // press: without the flush both changes form one step.
    setPlain (processor, "hf_gain", 3.0f);
    // The event names the knob as its component although the content's handler is called: a press
    // on a child is what starts the new step.
    content.mouseDown (mouseEventOn (content.highKnob.slider, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1));
    setPlain (processor, "hf_gain", 6.0f);

    // Two steps come apart one at a time, 6 to 3 and then 3 to 0; merged into one, the first undo
    // would already give 0.
    processor.undoRedo (false);
    EXPECT_FLOAT_EQ (plainValue (processor, "hf_gain"), 3.0f);
    processor.undoRedo (false);
    EXPECT_FLOAT_EQ (plainValue (processor, "hf_gain"), 0.0f);
}

//==============================================================================
TEST_F (ContentTimer, ClicksReachTheProcessor)
{
    // Calling onClick directly runs the handler at once, without the message loop that
    // triggerClick() needs.
    content.copySlotButton.onClick();
    EXPECT_TRUE (processor.abSlots[1].isValid());

    content.slotBButton.onClick();
    EXPECT_EQ (processor.currentSlot, 1);
    content.slotAButton.onClick();
    EXPECT_EQ (processor.currentSlot, 0);

    setPlain (processor, "output", 5.0f);
    // Nothing flushes the tree beforehand, so the undo itself has to cover a change the tree may
    // not have taken yet.
    content.undoButton.onClick();
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 0.0f);
    content.redoButton.onClick();
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 5.0f);
}
TEST_F (ContentTimer, TheTipsButtonRemovesAndRestoresTheTooltipWindow)
{
    // The cached setting is static and shared with other tests, so it is put back at the end.
    const auto previous = SettingsStore::tipsCache.load();
    content.setTooltipsEnabled (true);
    // Brings the button in line with the setting without running its handler, so the first click
    // below turns the tips off.
    content.tipsButton.setToggleState (true, juce::dontSendNotification);

    // A click arrives as a message, after the button has flipped its state.
    content.tipsButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.tooltipWindow == nullptr; }));
    EXPECT_FALSE (SettingsStore::tipsEnabled());

    content.tipsButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.tooltipWindow != nullptr; }));
    EXPECT_TRUE (SettingsStore::tipsEnabled());
    // The window is destroyed and built anew rather than hidden, so the new one has to be given
    // the content's look-and-feel again.
    EXPECT_EQ (&content.tooltipWindow->getLookAndFeel(), &content.lnf);

    SettingsStore::tipsCache = previous;
}

TEST_F (ContentTimer, TheLanguageButtonFlipsTheLanguageAndRepaints)
{
    const ScopedInterfaceLanguage language (true);
    tick();
    const auto before = paintComponent (content);

    content.langButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([] { return ! SettingsStore::isEnglish(); }));
    tick();
    EXPECT_EQ (content.langButton.getButtonText(), "ES");

    // The transients panel's title is painted in the language in force.
    const auto after = paintComponent (content);
    // Only the top 20 pixels of the panel are compared, which keeps the language button's own new
    // text out of the result.
    const auto title = content.transientArea.withHeight (20);
    bool changed = false;
    // Both loops test the flag, so the search ends at the first pixel that differs.
    for (int y = title.getY(); y < title.getBottom() && ! changed; ++y)
        for (int x = title.getX(); x < title.getRight() && ! changed; ++x)
            changed = before.getPixelAt (x, y) != after.getPixelAt (x, y);
    EXPECT_TRUE (changed);
}
} // namespace
} // namespace torvel::test
