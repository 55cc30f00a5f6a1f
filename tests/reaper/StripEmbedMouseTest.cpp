// REAPER's mouse messages on the mixer strip. They read the keyboard's
// modifier keys from the X server, so these run under the test X server.

#include "StripConsoleWindow.h"
#include "StripEmbed.h"
#include "TorvelAudioProcessor.h"

#include "FakeReaperHost.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using reaper::EmbedDrawInfo;
using reaper::EmbedValue;

// Each test gets a fresh processor and talks to its strip directly through handleEmbedMessage; no
// host interface is set, so no fake REAPER world is needed.
struct StripEmbedMouseTest : ::testing::Test
{
    TorvelAudioProcessor processor;
    int width = 125;

    // A message at a point given in strip units (125 across).
    EmbedValue send (Steinberg::int32 message, float x, float y, int wheelAmount = 0)
    {
        // Fields not assigned below, such as dpi and flags, keep the filler that abFilled gave
        // them.
        auto info = test::abFilled<EmbedDrawInfo>();
        info.context = 0;
        info.width = width;
        // Strip units become whole bitmap pixels: the knob at (25, 195.625) is sent as (25, 196)
        // at width 125 and as (50, 391) at width 250.
        const float scale = (float) width / 125.0f;
        info.mouseX = juce::roundToInt (x * scale);
        info.mouseY = juce::roundToInt (y * scale);
        info.wheelAmount = wheelAmount;
        // The record is a local passed by address, so it is valid only until this call returns.
        return processor.getStripEmbed()->handleEmbedMessage (message, 0, reinterpret_cast<EmbedValue> (&info));
    }

    float value (const char* id) { return processor.apvts.getParameter (id)->getValue(); }
    void set (const char* id, float v) { processor.apvts.getParameter (id)->setValueNotifyingHost (v); }
};

// The MIX page's gate threshold knob sits at (25, 195.625); below the last
// knob row nothing is hit.
constexpr float knobX = 25.0f, knobY = 195.625f;

TEST_F (StripEmbedMouseTest, WheelTurnsTheKnobUnderTheMouse)
{
    for (int w : { 125, 250 })
    {
        width = w;
        // Starting from 0.5 again at each width shows that the wheel step doesn't depend on the
        // strip's scale.
        set ("gate_thresh", 0.5f);
        EXPECT_EQ (send (reaper::embedMouseWheel, knobX, knobY, 240), reaper::embedHandledRedraw) << w;
        // An amount of 240 adds 0.02 to the normalised value, 0.01 for each 120.
        EXPECT_NEAR (value ("gate_thresh"), 0.52f, 1e-5f) << w;
        EXPECT_EQ (send (reaper::embedMouseWheel, 62.0f, 3.0f, 120), 0) << w; // the title plate
    }
}

TEST_F (StripEmbedMouseTest, MoveReportsOnlyAChangeOfHover)
{
    // The order matters: the pointer enters the knob, shifts within it, then leaves, and only the
    // first and last steps change the hover.
    EXPECT_EQ (send (reaper::embedMouseMove, knobX, knobY), reaper::embedHandledRedraw);
    EXPECT_EQ (send (reaper::embedMouseMove, knobX + 1.0f, knobY), 0);
    EXPECT_EQ (send (reaper::embedMouseMove, 62.0f, 3.0f), reaper::embedHandledRedraw);
}

TEST_F (StripEmbedMouseTest, DragMovesTheKnobAndTheButtonUpEndsIt)
{
    set ("gate_thresh", 0.5f);
    EXPECT_EQ (send (reaper::embedLeftButtonUp, 0, 0), 0); // no drag yet
    EXPECT_EQ (send (reaper::embedLeftButtonDown, knobX, knobY), reaper::embedHandledRedraw);
    EXPECT_EQ (send (reaper::embedMouseMove, knobX, knobY - 20.0f), reaper::embedHandledRedraw);
    // Both heights round up (196 and 176), so the drag is exactly 20 pixels, and 20 up adds 0.1 to
    // the normalised value.
    EXPECT_NEAR (value ("gate_thresh"), 0.6f, 1e-3f);
    // The release is sent at (0, 0), away from the knob: the drag in progress decides the answer,
    // not the position.
    EXPECT_EQ (send (reaper::embedLeftButtonUp, 0, 0), reaper::embedHandledRedraw);
}

TEST_F (StripEmbedMouseTest, DoubleClickResetsTheKnob)
{
    set ("gate_thresh", 0.9f);
    EXPECT_EQ (send (reaper::embedLeftDoubleClick, knobX, knobY), reaper::embedHandledRedraw);
    EXPECT_FLOAT_EQ (value ("gate_thresh"), processor.apvts.getParameter ("gate_thresh")->getDefaultValue());
    EXPECT_EQ (send (reaper::embedLeftDoubleClick, 62.0f, 3.0f), 0);
}

TEST_F (StripEmbedMouseTest, StripsButtonOpensTheConsole)
{
    auto console = StripConsole::getShared();
    // The console is shared, so a window left open earlier in the same process would stop the test
    // here.
    ASSERT_EQ (console->getWindow(), nullptr);

    EXPECT_EQ (send (reaper::embedLeftButtonDown, 100.0f, 9.0f), reaper::embedHandledRedraw);
    // An ASSERT, because the lines below dereference the window.
    ASSERT_NE (console->getWindow(), nullptr);
    EXPECT_TRUE (console->getWindow()->isVisible());
    EXPECT_EQ (console->getWindow()->getColumns().size(), 1);
}
} // namespace
} // namespace torvel
