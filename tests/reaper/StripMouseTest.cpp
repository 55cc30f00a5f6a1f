/*
 * Sends mouse events to StripRenderer and checks what they hit, which page shows afterwards and
 * what the host is told. A position goes in together with the width the strip is shown at, and the
 * two must use the same scale. Where a test sets a start value and counts events, it attaches the
 * HostRecorder after setting the value, so that the setup is not counted. Knobs are identified by
 * their index on the current page, with -1 for none. Some tests leave out the mouse-up on purpose
 * to see that the gesture is still closed.
 */
#include "StripTestHelpers.h"

#include "MeterBallistics.h"
#include "StripRenderer.h"

#include <gtest/gtest.h>

#include <optional>

namespace torvel::test
{
namespace
{
const juce::ModifierKeys none;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

// Members are destroyed in reverse order, so the strips go before the processor and meters they
// were given. Keep the clock first and the strips last.
class StripMouseTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id) { return parameter (processor, id); }

    ScopedStripClock clock;
    TorvelAudioProcessor processor;
    MeterBallistics meters;
    StripRenderer strip { processor, &meters, StripRenderer::compact };
    StripRenderer wide { processor, &meters, StripRenderer::wide };
};

// A click somewhere on a fresh compact strip showing MIX: what it hits.
struct ClickCase
{
    const char* what;
    juce::Point<float> at; // strip units
    bool hit;
    int pageAfter;
    const char* flipped = nullptr; // the switch it flips
    const char* dragged = nullptr; // the knob whose drag it begins
    bool opensConsole = false;
};

// Several points test overlaps and edges. (20, 95) lies inside the EQ link too, yet flips eq_on.
// OUTPUT is pressed 19.6 units below its centre, outside the radius of 12, and still counts.
// (62.5, 260) is between HPF and LPF, 22.5 units across from both centres.
const ClickCase compactClicks[] {
    { "STRIPS", { 100.0f, 8.0f }, true, 0, nullptr, nullptr, true },
    { "MIX tab", { 20.0f, 80.0f }, true, 0 },
    { "DYN tab", { 60.0f, 80.0f }, true, 1 },
    { "EQ tab", { 100.0f, 80.0f }, true, 2 },
    { "EQ title row", { 20.0f, 95.0f }, true, 0, "eq_on" },
    { "EQ curve", { 60.0f, 130.0f }, true, 2 },
    { "GATE switch", { 70.0f, 172.0f }, true, 0, "gate_on" },
    { "COMP switch", { 110.0f, 172.0f }, true, 0, "comp_on" },
    { "DYNAMICS title row", { 20.0f, 172.0f }, true, 1 },
    { "THRESH knob", { 62.5f, 195.625f }, true, 0, nullptr, "comp_thresh" },
    { "CONSOLE title row", { 20.0f, 290.0f }, true, 0, "console" },
    { "MONO", { 85.0f, 318.0f }, true, 0, "mono" },
    { "polarity", { 62.5f, 376.0f }, true, 0, "polarity" },
    { "OUTPUT knob", { 100.0f, 390.0f }, true, 0, nullptr, "output" },
    { "meter plate", { 60.0f, 50.0f }, false, 0 },
    { "empty FILTERS row", { 62.5f, 260.0f }, false, 0 },
    { "below the strip", { 60.0f, 399.5f }, false, 0 },
};

// Each row gets its own processor and strip, so a page change or flipped switch cannot leak into
// the next. Point and width grow together: at 2.0 the point (100, 8) is sent as (200, 16) with
// width 250.
void runClicks (float scale)
{
    for (const auto& c : compactClicks)
    {
        SCOPED_TRACE (c.what);
        ScopedStripClock clock;
        TorvelAudioProcessor processor;
        MeterBallistics meters;
        StripRenderer strip (processor, &meters, StripRenderer::compact);
        HostRecorder log (processor);

        int consoleCalls = 0;
        strip.onOpenConsole = [&] { ++consoleCalls; };

        const auto before = c.flipped != nullptr ? parameter (processor, c.flipped).getValue() : 0.0f;
        EXPECT_EQ (strip.mouseDown (c.at * scale, juce::roundToInt (125.0f * scale), none), c.hit);
        EXPECT_EQ (strip.getCurrentPage(), c.pageAfter);
        EXPECT_EQ (consoleCalls, c.opensConsole ? 1 : 0);

        if (c.flipped != nullptr)
        {
            EXPECT_EQ (parameter (processor, c.flipped).getValue(), before >= 0.5f ? 0.0f : 1.0f);
            // The order in Counts is begins, ends, changes: one switch click is a complete gesture
            // with one change.
            EXPECT_EQ (log.of (c.flipped), (HostRecorder::Counts { 1, 1, 1 }));
        }
        else if (c.dragged != nullptr)
        {
            // Pressing a knob opens the gesture without changing the value; the end comes with
            // mouseUp.
            EXPECT_EQ (log.of (c.dragged), (HostRecorder::Counts { 1, 0, 0 }));
            EXPECT_TRUE (strip.mouseUp());
            EXPECT_EQ (log.of (c.dragged).ends, 1);
        }
        else
        {
            EXPECT_EQ (log.totalChanges(), 0);
        }

        EXPECT_EQ (log.openGestures(), 0);
    }
}

TEST (StripClicks, CompactStripAtItsLogicalWidth) { runClicks (1.0f); }
TEST (StripClicks, CompactStripAtTwiceTheWidth) { runClicks (2.0f); }

TEST_F (StripMouseTest, StripsButtonWithoutCallbackStillHits)
{
    EXPECT_TRUE (strip.mouseDown ({ 100.0f, 8.0f }, 125, none));
}

TEST_F (StripMouseTest, WideStripMissesOutsideKnobsAndSwitches)
{
    EXPECT_FALSE (wide.mouseDown ({ 100.0f, 8.0f }, 125, none)); // where the compact strip has STRIPS
    EXPECT_FALSE (wide.mouseDown ({ 60.0f, 50.0f }, 125, none)); // the meter plate
    EXPECT_EQ (wide.getCurrentPage(), StripRenderer::widePage);

    // The title row runs from y = 75 to 90 and works as a switch over its whole width. The check
    // below relies on the gate being off at first.
    EXPECT_TRUE (wide.mouseDown ({ 20.0f, 78.0f }, 125, none)); // the GATE title row
    EXPECT_EQ (param ("gate_on").getValue(), 1.0f);
}

// 200 units of movement cover the whole range, or 2000 with Shift. The last case goes 200 units
// down with Shift, so 0.2 becomes 0.2 - 0.1 = 0.1.
TEST_F (StripMouseTest, DragRangesWithAndWithoutShift)
{
    struct Case
    {
        juce::ModifierKeys modifiers;
        float start, upward, expected;
    };

    const Case cases[] {
        { none, 0.0f, 100.0f, 0.5f },
        { none, 0.0f, 200.0f, 1.0f },
        { none, 0.5f, 400.0f, 1.0f },   // stops at the top
        { none, 0.5f, -300.0f, 0.0f },  // and at the bottom
        { shift, 0.0f, 100.0f, 0.05f }, // a tenth as far
        { shift, 0.2f, -200.0f, 0.1f },
    };

    auto& gate = param ("gate_thresh");
    const juce::Point<float> knob { 25.0f, 195.625f };

    for (const auto& c : cases)
    {
        gate.setValueNotifyingHost (c.start);
        HostRecorder log (processor);

        // Pressed without a modifier, since Alt on the press resets the knob; Shift is passed with
        // the moves.
        ASSERT_TRUE (strip.mouseDown (knob, 125, none));
        EXPECT_EQ (strip.getDragKnob(), 0);

        // In four moves, to show that the steps add up.
        for (int step = 1; step <= 4; ++step)
            EXPECT_TRUE (strip.mouseMove (knob - juce::Point<float> (0.0f, c.upward * (float) step / 4.0f), 125,
                                          c.modifiers));

        EXPECT_NEAR (gate.getValue(), c.expected, 1.0e-4f);
        EXPECT_TRUE (strip.mouseUp());
        EXPECT_FALSE (strip.mouseUp());
        // Four changes are expected even where the value has hit its end. From 0.5, the 400-unit
        // drag reaches 1.0 with its first move of 100, and the other three still count.
        EXPECT_EQ (log.of ("gate_thresh"), (HostRecorder::Counts { 1, 1, 4 }));
    }
}

TEST_F (StripMouseTest, ResetsWheelStepsAndSwitchesAreOneGestureEach)
{
    auto& ratio = param ("comp_ratio");
    const juce::Point<float> knob { 100.0f, 195.625f };

    struct Case
    {
        const char* what;
        std::function<bool()> action;
        float start, expected;
    };

    const auto defaultValue = ratio.getDefaultValue();

    // A wheel delta of 1.0 is worth 0.01 of the range, and Shift makes it a fifth, not a tenth as
    // in drags: -2.0 gives -0.02 / 5 = -0.004, so 0.5 becomes 0.496.
    const Case cases[] {
        { "Alt-click", [&] { return strip.mouseDown (knob, 125, alt); }, 0.9f, defaultValue },
        { "double-click", [&] { return strip.mouseDoubleClick (knob, 125); }, 0.1f, defaultValue },
        { "wheel up", [&] { return strip.mouseWheelMove (knob, 125, 1.0f, none); }, 0.5f, 0.51f },
        { "wheel down, fine", [&] { return strip.mouseWheelMove (knob, 125, -2.0f, shift); }, 0.5f, 0.496f },
        { "wheel past the top", [&] { return strip.mouseWheelMove (knob, 125, 5.0f, none); }, 0.99f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ratio.setValueNotifyingHost (c.start);
        HostRecorder log (processor);

        EXPECT_TRUE (c.action());
        EXPECT_NEAR (ratio.getValue(), c.expected, 1.0e-5f);
        EXPECT_EQ (log.of ("comp_ratio"), (HostRecorder::Counts { 1, 1, 1 }));
        // None of these actions leaves a knob held, not even the Alt-click, which arrives as a
        // mouse-down.
        EXPECT_EQ (strip.getDragKnob(), -1);
    }

    // Away from the knobs nothing is reset or turned.
    EXPECT_FALSE (strip.mouseDoubleClick ({ 60.0f, 50.0f }, 125));
    EXPECT_FALSE (strip.mouseWheelMove ({ 60.0f, 50.0f }, 125, 1.0f, none));
}

// Exactly 0.5 is on, so the click switches it off; a strict comparison would give 1.0 here.
TEST_F (StripMouseTest, SwitchCountsHalfAsOn)
{
    auto& mono = param ("mono");
    mono.setValueNotifyingHost (0.5f);
    EXPECT_TRUE (strip.mouseDown ({ 85.0f, 318.0f }, 125, none));
    EXPECT_EQ (mono.getValue(), 0.0f);
}

// mouseMove returns true when the hovered knob changes, so a move within HPF, index 3 on MIX,
// gives false.
TEST_F (StripMouseTest, HoverFollowsTheKnobUnderTheMouse)
{
    EXPECT_TRUE (strip.mouseMove ({ 40.0f, 253.875f }, 125, none));
    EXPECT_EQ (strip.getHoverKnob(), 3);
    EXPECT_FALSE (strip.mouseMove ({ 41.0f, 255.0f }, 125, none)); // the same knob

    EXPECT_TRUE (strip.mouseMove ({ -1.0f, -1.0f }, 125, none)); // the mouse left
    EXPECT_EQ (strip.getHoverKnob(), -1);

    strip.mouseMove ({ 40.0f, 253.875f }, 125, none);
    strip.mouseDown ({ 60.0f, 80.0f }, 125, none); // a tab clears it
    EXPECT_EQ (strip.getHoverKnob(), -1);
}

TEST_F (StripMouseTest, MouseDownDuringALostDragEndsItFirst)
{
    HostRecorder log (processor);
    auto& threshold = param ("comp_thresh");
    auto& ratio = param ("comp_ratio");
    const auto ratioBefore = ratio.getValue();

    // The host lost the mouse-up after this drag.
    ASSERT_TRUE (strip.mouseDown ({ 62.5f, 195.625f }, 125, none));
    strip.mouseMove ({ 62.5f, 215.625f }, 125, none);
    ASSERT_TRUE (strip.mouseDown ({ 100.0f, 195.625f }, 125, none));

    EXPECT_EQ (log.of ("comp_thresh").begins, 1);
    EXPECT_EQ (log.of ("comp_thresh").ends, 1);
    EXPECT_EQ (log.of ("comp_ratio").begins, 1);
    EXPECT_EQ (strip.getDragKnob(), 2);

    // The new drag moves the new knob only.
    const auto thresholdAfter = threshold.getValue();
    strip.mouseMove ({ 100.0f, 175.625f }, 125, none);
    EXPECT_EQ (threshold.getValue(), thresholdAfter);
    // 20 units up add 20 / 200 = 0.1. This holds while the ratio starts at 0.9 or less; above that
    // the end of the range would cut it short.
    EXPECT_NEAR (ratio.getValue(), ratioBefore + 0.1f, 1.0e-4f);

    EXPECT_TRUE (strip.mouseUp());
    EXPECT_EQ (log.openGestures(), 0);
}

TEST_F (StripMouseTest, TabClickDuringALostDragNeverMovesTheOtherPagesKnobs)
{
    // The last knob of DYN has an index that MIX does not have.
    strip.mouseDown ({ 60.0f, 80.0f }, 125, none);
    ASSERT_EQ (strip.getCurrentPage(), StripRenderer::dynamicsPage);
    ASSERT_TRUE (strip.mouseDown ({ 85.0f, 358.75f }, 125, none));
    // Index 10 is SUSTAIN. MIX has knobs 0 to 7, so a drag index kept across the page change would
    // point past its list.
    ASSERT_EQ (strip.getDragKnob(), 10);

    // Attached while the drag is already running, so its begin is not counted and its end brings
    // the balance to -1 below.
    HostRecorder log (processor);
    EXPECT_TRUE (strip.mouseDown ({ 20.0f, 80.0f }, 125, none)); // MIX, with no mouse-up before it
    EXPECT_EQ (strip.getCurrentPage(), StripRenderer::mixPage);
    EXPECT_EQ (log.of ("tr_sustain").ends, 1);
    EXPECT_EQ (strip.getDragKnob(), -1);

    EXPECT_TRUE (strip.mouseMove ({ 100.0f, 370.0f }, 125, none)); // now just a hover
    EXPECT_EQ (log.totalChanges(), 0);
    EXPECT_FALSE (strip.mouseUp());
    EXPECT_EQ (log.openGestures(), -1); // only the stale drag's end
}
TEST_F (StripMouseTest, StripDestroyedDuringADragClosesItsGesture)
{
    HostRecorder log (processor);

    {
        // The inner block destroys the strip while the recorder still listens, so the end it
        // counts comes from the strip's destruction and not from a mouse-up.
        StripRenderer column (processor, &meters, StripRenderer::wide);
        ASSERT_TRUE (column.mouseDown ({ 25.0f, 103.0f }, 125, none));
    }

    EXPECT_EQ (log.of ("gate_thresh"), (HostRecorder::Counts { 1, 1, 0 }));
}
} // namespace
} // namespace torvel::test
