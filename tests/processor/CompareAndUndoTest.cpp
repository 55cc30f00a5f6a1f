#include "HostRecorder.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace torvel
{
using namespace torvel::test;

namespace
{
class CompareAndUndo : public ::testing::Test
{
protected:
    TorvelAudioProcessor processor;

    // A user's click on a control: a new step, the change, and the flush
    // the parameter tree would do on its timer.
    void click (const char* id, float plain)
    {
        processor.beginUndoStep();
        set (id, plain);
    }

    void set (const char* id, float plain)
    {
        setPlain (processor, id, plain);
        processor.apvts.copyState();
    }

    float value (const char* id) { return plainValue (processor, id); }

    // What one recorded parameter change costs the undo manager.
    static int unitsOfOneChange()
    {
        TorvelAudioProcessor fresh;
        fresh.beginUndoStep();
        setPlain (fresh, "hf_gain", 1.0f);
        fresh.apvts.copyState();
        return fresh.undoManager.getNumberOfUnitsTakenUpByStoredCommands();
    }

    void undo()
    {
        processor.undoRedo (false);
        processor.apvts.copyState();
    }

    void redo()
    {
        processor.undoRedo (true);
        processor.apvts.copyState();
    }
};

} // namespace

TEST_F (CompareAndUndo, FirstSwitchToBStoresAWithoutAnAudibleChangeOrHistory)
{
    click ("hf_gain", 3.0f);
    processor.selectSlot (1);
    processor.apvts.copyState();

    EXPECT_EQ (processor.currentSlot, 1);
    EXPECT_TRUE (processor.abSlots[0].isValid());
    EXPECT_EQ (value ("hf_gain"), 3.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (CompareAndUndo, SlotsRoundTrip)
{
    click ("lf_gain", 4.0f);
    processor.copyToOtherSlot(); // A > B
    click ("lf_gain", -6.0f);    // A changes after the copy

    processor.selectSlot (1);
    processor.apvts.copyState();
    EXPECT_EQ (value ("lf_gain"), 4.0f);

    processor.selectSlot (0);
    processor.apvts.copyState();
    EXPECT_EQ (value ("lf_gain"), -6.0f);
    EXPECT_EQ (processor.currentSlot, 0);
}

TEST_F (CompareAndUndo, SelectingTheCurrentSlotChangesNothing)
{
    click ("drive", 20.0f);
    processor.selectSlot (0);
    EXPECT_TRUE (processor.undoManager.canUndo());
    EXPECT_FALSE (processor.abSlots[0].isValid());
}

TEST_F (CompareAndUndo, MonitoringSwitchesSurviveSlotSwitches)
{
    processor.selectSlot (1); // A stored with bypass, delta off and safety on
    for (const char* id : { "bypass", "delta" })
        set (id, 1.0f);
    set ("guard", 0.0f);

    processor.selectSlot (0);
    processor.apvts.copyState();
    EXPECT_EQ (value ("bypass"), 1.0f);
    EXPECT_EQ (value ("delta"), 1.0f);
    EXPECT_EQ (value ("guard"), 0.0f);
}

TEST_F (CompareAndUndo, PresetNameFollowsTheSlot)
{
    processor.copyToOtherSlot(); // B stored before any preset
    processor.apvts.state.setProperty ("presetName", "Kick", nullptr);

    processor.selectSlot (1);
    EXPECT_EQ (processor.getPresetName(), "");
    processor.selectSlot (0);
    EXPECT_EQ (processor.getPresetName(), "Kick");
}

TEST_F (CompareAndUndo, UndoAfterASwitchReturnsToThePreviousSlotsValues)
{
    click ("hmf_gain", 5.0f);
    processor.selectSlot (1);
    click ("hmf_gain", -5.0f);
    processor.selectSlot (0);
    processor.apvts.copyState();
    ASSERT_EQ (value ("hmf_gain"), 5.0f);

    undo();
    EXPECT_EQ (value ("hmf_gain"), -5.0f);
    EXPECT_EQ (processor.currentSlot, 0);
}

TEST_F (CompareAndUndo, UndoSparesTheMonitoringSwitches)
{
    click ("hf_gain", 2.0f);
    click ("delta", 1.0f); // a click that changed only an exempt parameter

    undo(); // uses up the delta step
    EXPECT_EQ (value ("delta"), 1.0f);
    EXPECT_EQ (value ("hf_gain"), 2.0f);

    undo(); // the step before it
    EXPECT_EQ (value ("hf_gain"), 0.0f);
    EXPECT_EQ (value ("delta"), 1.0f);

    redo();
    EXPECT_EQ (value ("hf_gain"), 2.0f);
}

TEST_F (CompareAndUndo, AStepThatMovedAKnobAndBypassGivesBackTheKnobOnly)
{
    processor.beginUndoStep();
    set ("lmf_gain", 7.0f);
    set ("bypass", 1.0f);

    undo();
    EXPECT_EQ (value ("lmf_gain"), 0.0f);
    EXPECT_EQ (value ("bypass"), 1.0f);
}

TEST_F (CompareAndUndo, UndoAndRedoWithNothingToMoveDoNothing)
{
    set ("input", 3.0f);
    processor.undoManager.clearUndoHistory();
    undo();
    redo();
    EXPECT_EQ (value ("input"), 3.0f);
}

TEST_F (CompareAndUndo, CompMacroTable)
{
    struct Row
    {
        float amount, threshold, ratio, makeup, on;
    };
    const Row rows[] = {
        { 0.0f, 0.0f, 1.5f, 1.0f, 0.0f },
        { 0.5f, -10.0f, 2.75f, 1.0f, 1.0f },
        { 1.0f, -20.0f, 4.0f, 1.0f, 1.0f },
        { 2.0f, -20.0f, 4.0f, 1.0f, 1.0f },
        { -1.0f, 0.0f, 1.5f, 1.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.5f, 1.0f, 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f, 1.5f, 1.0f, 0.0f },
    };

    for (const auto& row : rows)
    {
        processor.applyCompMacro (row.amount);
        EXPECT_NEAR (value ("comp_thresh"), row.threshold, 1e-4f) << row.amount;
        EXPECT_NEAR (value ("comp_ratio"), row.ratio, 1e-4f) << row.amount;
        EXPECT_EQ (value ("comp_makeup"), row.makeup) << row.amount;
        EXPECT_EQ (value ("comp_on"), row.on) << row.amount;
    }
}

TEST_F (CompareAndUndo, CompMacroDragIsOneGesturePerParameter)
{
    HostRecorder host (processor);

    processor.beginCompMacroGesture();
    for (int step = 0; step <= 20; ++step)
        processor.applyCompMacro ((float) step / 20.0f);
    processor.endCompMacroGesture();

    EXPECT_EQ (host.gestureIds(), (std::set<juce::String> { "comp_makeup", "comp_on", "comp_ratio", "comp_thresh" }));
    for (const char* id : { "comp_thresh", "comp_ratio", "comp_makeup", "comp_on" })
    {
        EXPECT_EQ (host.of (id).begins, 1) << id;
        EXPECT_EQ (host.of (id).ends, 1) << id;
    }
}

TEST_F (CompareAndUndo, AutomationCannotGrowTheHistoryWithoutBound)
{
    click ("drive", 15.0f);

    // Host automation: value changes with no gesture, flushed into the tree
    // as the parameter tree's timer would, and the splitter running about
    // once a second (every 1000 changes here).
    // Several parameters in turn: consecutive changes of one parameter would
    // be merged into one action by the undo manager.
    juce::RangedAudioParameter* automated[] = { processor.apvts.getParameter ("hf_gain"),
                                                processor.apvts.getParameter ("lf_gain"),
                                                processor.apvts.getParameter ("output") };
    for (int i = 0; i < 200000; ++i)
    {
        automated[i % 3]->setValueNotifyingHost ((float) (i % 100) / 99.0f);
        processor.apvts.copyState();
        if (i % 1000 == 999)
            processor.splitAutomationUndoStep();
    }

    // The undo manager keeps 30000 units, or at least 30 steps: about 30
    // steps of 1000 changes remain, not 200000 changes.
    const int units = processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands();
    const int unitsPerChange = unitsOfOneChange();
    EXPECT_LE (units, 32 * 1000 * unitsPerChange);
    EXPECT_GE (units, 29 * 1000 * unitsPerChange);
}

TEST_F (CompareAndUndo, SplitterNeverCutsThroughAHeldControl)
{
    auto* knob = processor.apvts.getParameter ("lf_gain");
    processor.beginUndoStep();
    knob->beginChangeGesture();
    knob->setValueNotifyingHost (knob->convertTo0to1 (3.0f));
    processor.apvts.copyState();
    processor.splitAutomationUndoStep();
    knob->setValueNotifyingHost (knob->convertTo0to1 (6.0f));
    processor.apvts.copyState();
    knob->endChangeGesture();

    undo(); // the whole drag is one step
    EXPECT_EQ (value ("lf_gain"), 0.0f);
}
} // namespace torvel
