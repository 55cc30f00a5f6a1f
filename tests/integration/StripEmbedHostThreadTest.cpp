// REAPER sends its embedded-UI messages on its user-interface thread, and
// accepts parameter edits and API calls only there. On Linux that thread is
// JUCE's message thread only while a plug-in view is open with the host's
// run loop; otherwise JUCE runs a message thread of its own. Through the
// built module, with this test's main thread as the host's thread: every
// edit of the mixer strip and of the console reaches the host's component
// handler as one begin, its edits and one end, on the host's thread, and
// REAPER is asked nothing from any other thread.

#include "FakeReaperHost.h"
#include "MeterBallistics.h"
#include "OpenView.h"
#include "RunLoopFrame.h"
#include "StripRenderer.h"
#include "TorvelAudioProcessor.h"
#include "Vst3TestHost.h"
#include "WindowManagerRequests.h"
#include "XConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace torvel
{
namespace
{
using reaper::EmbedValue;
using Steinberg::Vst::ParamID;

EmbedValue address (void* p) { return reinterpret_cast<EmbedValue> (p); }

// Until the condition holds, or only a hung test would still be waiting;
// true when it holds.
template <typename Condition>
bool pollUntil (Condition&& condition)
{
    const auto end = std::chrono::steady_clock::now() + test::hungAfter;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

// A key held on the keyboard for the object's life. REAPER's mixer is not a
// window of the plug-in's, so only the X server knows of it.
class HeldKey
{
public:
    HeldKey (const test::XConnection& connection, const char* keyName) : x (connection), name (keyName)
    {
        held = x.setKey (name, true);
    }
    ~HeldKey()
    {
        if (held)
            x.setKey (name, false);
    }
    bool isHeld() const noexcept { return held; }

private:
    const test::XConnection& x;
    const char* name;
    bool held = false;
};

// One message of the mixer strip, at a point in strip units.
struct Step
{
    Steinberg::int32 message;
    juce::Point<float> at;
    int wheelAmount = 0;
};

struct Gesture
{
    const char* what;
    std::vector<Step> setup;   // brings the strip there; its edits are not looked at
    std::vector<Step> gesture; // one user gesture
    const juce::RangedAudioParameter* parameter;
    int edits; // performEdit calls between its begin and end
};

// One instance in REAPER's mixer, on track 1 of the current project.
struct StripHostThreadTest : ::testing::Test
{
    test::FakeReaperWorld world;
    test::FakeProject& project = world.addProject ("first");
    test::FakeTrack& track = world.addTrack (1.0, "Vocals");
    test::FakeReaperHost host { world, &track, &project };
    test::LoadedModule module;
    test::HostedPlugin plugin { module, &host };
    reaper::IReaperUIEmbedInterface* embedded = nullptr;
    const std::thread::id hostThread = std::this_thread::get_id();

    // The strips' layout as the renderer builds it, for where to point.
    TorvelAudioProcessor reference;
    MeterBallistics referenceMeters;
    StripRenderer compact { reference, &referenceMeters, StripRenderer::compact };
    StripRenderer wide { reference, &referenceMeters, StripRenderer::wide };

    test::FakeBitmap bitmap { 125, 400 };

    // The test's own way to the plug-in's windows, and the host's window for
    // the plug-in's view with the host's run loop.
    test::XConnection x;
    test::RunLoop runLoop;
    std::optional<test::RunLoopFrame> frame;
    std::optional<test::OpenView> view;

    void SetUp() override
    {
        ASSERT_TRUE (plugin.isReady());
        embedded = test::queryFrom<reaper::IReaperUIEmbedInterface> (plugin.controller, reaper::IReaperUIEmbedInterface::iid);
        ASSERT_NE (embedded, nullptr);
    }

    void TearDown() override
    {
        view.reset();
        frame.reset();
        if (embedded != nullptr)
            embedded->release();
    }

    // Opens the plug-in's view in the host's window: from then on JUCE runs
    // on this thread whenever the run loop is served.
    void openView()
    {
        ASSERT_TRUE (x.isOpen());
        frame.emplace (x, runLoop);
        view.emplace (*plugin.controller, *frame);
        ASSERT_TRUE (view->isOpen());
    }

    // At the mixer's width of 125 pixels: one pixel a strip unit.
    EmbedValue send (const Step& step)
    {
        auto info = test::abFilled<reaper::EmbedDrawInfo>();
        info.context = 0;
        info.width = 125;
        info.mouseX = juce::roundToInt (step.at.x);
        info.mouseY = juce::roundToInt (step.at.y);
        info.wheelAmount = step.wheelAmount;
        return embedded->dispatch (step.message, 0, address (&info));
    }

    // What REAPER sends all the time while the strip is visible.
    void optionalPaint()
    {
        auto info = test::abFilled<reaper::EmbedDrawInfo>();
        info.context = 0;
        info.flags = reaper::EmbedDrawInfo::optionalPaintFlag;
        embedded->dispatch (reaper::embedPaint, address (&bitmap), address (&info));
    }

    ParamID idOf (const juce::RangedAudioParameter& parameter) const
    {
        const auto title = parameter.getName (128);
        return plugin.findParameter (reinterpret_cast<const char16_t*> (title.toUTF16().getAddress()));
    }

    bool handlerHasAnEnd() const
    {
        for (const auto& edit : plugin.handler.edits())
            if (edit.kind == 'e')
                return true;
        return false;
    }

    // The handler's record is exactly one gesture of the parameter, all of
    // it on the host's thread, and the controller holds its last value.
    void expectOneGestureOnTheHostThread (ParamID id, int edits)
    {
        const auto recorded = plugin.handler.edits();
        std::string kinds;
        for (const auto& edit : recorded)
        {
            kinds += edit.kind;
            EXPECT_EQ (edit.id, id);
            EXPECT_EQ (edit.thread, hostThread);
        }
        std::string expected ((size_t) edits + 2, 'p');
        expected.front() = 'b';
        expected.back() = 'e';
        EXPECT_EQ (kinds, expected);

        if (recorded.size() >= 2)
        {
            EXPECT_EQ (plugin.controller->getParamNormalized (id), recorded[recorded.size() - 2].value);
        }
    }

    std::vector<Gesture> mixerGestures() const
    {
        const auto& mix = compact.getPage (StripRenderer::mixPage);
        const auto& eq = compact.getPage (StripRenderer::eqPage);
        const auto centre = [] (const StripRenderer::Knob& knob) { return juce::Point<float> (knob.x, knob.y); };
        const Step showMix { reaper::embedLeftButtonDown, StripRenderer::tabBounds (StripRenderer::mixPage).getCentre() };
        const Step showEq { reaper::embedLeftButtonDown, StripRenderer::tabBounds (StripRenderer::eqPage).getCentre() };
        const Step release { reaper::embedLeftButtonUp, {} };
        const auto dragged = centre (mix.knobs[1]);

        return {
            { "wheel notch", { showMix }, { { reaper::embedMouseWheel, centre (mix.knobs[0]), 120 } }, mix.knobs[0].parameter, 1 },
            { "drag",
              { showMix },
              { { reaper::embedLeftButtonDown, dragged },
                { reaper::embedMouseMove, dragged.translated (0.0f, 10.0f) },
                { reaper::embedMouseMove, dragged.translated (0.0f, 20.0f) },
                release },
              mix.knobs[1].parameter,
              2 },
            { "double-click reset",
              { showMix, { reaper::embedMouseWheel, centre (mix.knobs[2]), -600 } },
              { { reaper::embedLeftDoubleClick, centre (mix.knobs[2]) } },
              mix.knobs[2].parameter,
              1 },
            { "switch click", { showMix }, { { reaper::embedLeftButtonDown, mix.toggles[0].hitBounds.getCentre() }, release },
              mix.toggles[0].parameter, 1 },
            { "wheel on the EQ page", { showEq }, { { reaper::embedMouseWheel, centre (eq.knobs[0]), -240 } },
              eq.knobs[0].parameter, 1 },
        };
    }

    void expectEveryMixerGestureReachesTheHost()
    {
        for (const auto& g : mixerGestures())
        {
            SCOPED_TRACE (g.what);
            const auto id = idOf (*g.parameter);
            ASSERT_NE (id, Steinberg::Vst::kNoParamId);

            for (const auto& step : g.setup)
                send (step);
            const auto before = plugin.controller->getParamNormalized (id);
            plugin.handler.clear();

            for (const auto& step : g.gesture)
                send (step);

            // Before dispatch returned, and not a message later.
            expectOneGestureOnTheHostThread (id, g.edits);
            EXPECT_NE (plugin.controller->getParamNormalized (id), before);
        }
    }

    // With Alt held a click on a knob sets its default, in one gesture; with
    // Shift held a drag moves it a tenth as far (0.0005 a strip unit).
    void expectAltAndShiftReachTheStrip()
    {
        ASSERT_TRUE (x.isOpen());
        const auto& knob = compact.getPage (StripRenderer::mixPage).knobs[1];
        const juce::Point<float> centre (knob.x, knob.y);
        const Step release { reaper::embedLeftButtonUp, {} };
        const auto id = idOf (*knob.parameter);
        ASSERT_NE (id, Steinberg::Vst::kNoParamId);

        send ({ reaper::embedLeftButtonDown, StripRenderer::tabBounds (StripRenderer::mixPage).getCentre() });
        send ({ reaper::embedMouseWheel, centre, 1200 }); // away from the default

        {
            SCOPED_TRACE ("Alt-click");
            const HeldKey alt (x, "Alt_L");
            ASSERT_TRUE (alt.isHeld());
            plugin.handler.clear();
            send ({ reaper::embedLeftButtonDown, centre });
            send (release);

            expectOneGestureOnTheHostThread (id, 1);
            const auto performed = plugin.handler.performed();
            ASSERT_EQ (performed.size(), 1u);
            EXPECT_NEAR (performed[0].second, knob.parameter->getDefaultValue(), 1e-6);
        }
        {
            SCOPED_TRACE ("Shift drag");
            const HeldKey shift (x, "Shift_L");
            ASSERT_TRUE (shift.isHeld());
            const auto before = plugin.controller->getParamNormalized (id);
            const float up = before < 0.5 ? 1.0f : -1.0f; // towards the middle, away from the ends
            plugin.handler.clear();
            send ({ reaper::embedLeftButtonDown, centre });
            send ({ reaper::embedMouseMove, centre.translated (0.0f, -10.0f * up) });
            send ({ reaper::embedMouseMove, centre.translated (0.0f, -20.0f * up) });
            send (release);

            expectOneGestureOnTheHostThread (id, 2);
            const auto performed = plugin.handler.performed();
            ASSERT_EQ (performed.size(), 2u);
            EXPECT_NEAR (performed[0].second - before, 0.005 * up, 1e-5);
            EXPECT_NEAR (performed[1].second - performed[0].second, 0.005 * up, 1e-6);
        }
    }

    // A click on the STRIPS button, which opens the console.
    void openConsole()
    {
        EXPECT_EQ (send ({ reaper::embedLeftButtonDown, StripRenderer::stripsButtonBounds().getCentre() }),
                   reaper::embedHandledRedraw);
    }

    // Polls as REAPER's mixer does while nothing happens: an optional
    // paint each time.
    template <typename Condition>
    bool pollPainting (Condition&& condition)
    {
        return pollUntil ([&] {
            optionalPaint();
            return condition();
        });
    }

    // REAPER's optional paints of the strip, a frame every 10 ms.
    void paintFrames (int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            optionalPaint();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    // Polls painting until the condition holds, stirring the screen now and
    // then, so that JUCE's requests for its windows cannot wait unsent.
    template <typename Condition>
    bool pollStirring (Condition&& condition)
    {
        int polls = 0;
        return pollPainting ([&] {
            if (++polls % 20 == 0)
                x.stirScreen();
            return condition();
        });
    }

    // The console's window once the window manager lists it, waiting as
    // `wait` waits; 0 when it never comes. Until then the screen is stirred
    // now and then, so that JUCE's requests for the window cannot wait
    // unsent.
    template <typename Wait>
    test::XConnection::WindowId findConsole (Wait&& wait)
    {
        test::XConnection::WindowId console = 0;
        int polls = 0;
        wait ([&] {
            if (++polls % 20 == 0)
                x.stirScreen();
            return (console = x.findTopLevel ("Torvel")) != 0;
        });
        return console;
    }

    // The wide strip's first switch (the gate's, its whole title row) in
    // the console's first column, 170 pixels wide.
    juce::Point<int> firstColumnSwitch() const
    {
        const float scale = 170.0f / StripRenderer::logicalWidth;
        return (wide.getPage (StripRenderer::widePage).toggles[0].hitBounds.getCentre() * scale).roundToInt();
    }

    // Clicks the first column's switch; true once the handler has heard of
    // it, waiting as `wait` waits. Xlib may have read the click into its
    // queue while answering another request, where JUCE's run loop, which
    // watches the connection's socket, does not look until the server sends
    // more: a real pointer always does, and so does a nudge here.
    template <typename Wait>
    bool clickFirstColumnSwitch (test::XConnection::WindowId console, Wait&& wait)
    {
        x.click (console, firstColumnSwitch().x, firstColumnSwitch().y);
        int waited = 0;
        return wait ([&] {
            if (++waited % 10 == 0)
                x.nudge (console);
            return handlerHasAnEnd();
        });
    }

    ParamID firstColumnSwitchId() const { return idOf (*wide.getPage (StripRenderer::widePage).toggles[0].parameter); }

    void expectEveryReaperCallOnTheHostThread()
    {
        const auto threads = world.callThreads();
        EXPECT_FALSE (threads.empty());
        for (const auto& thread : threads)
            EXPECT_EQ (thread, hostThread);
    }
};

constexpr const char* trackNumberRead = "GetMediaTrackInfo_Value IP_TRACKNUMBER";

TEST_F (StripHostThreadTest, MixerEditsReachTheHostOnItsThreadWhileJuceRunsItsOwn)
{
    expectEveryMixerGestureReachesTheHost();
}

TEST_F (StripHostThreadTest, MixerEditsReachTheHostWithThePluginViewOpenAndAfterItCloses)
{
    ASSERT_NO_FATAL_FAILURE (openView());
    EXPECT_TRUE (runLoop.hasHandlers()); // JUCE now runs on this thread
    runLoop.serve (0);

    {
        SCOPED_TRACE ("view open");
        expectEveryMixerGestureReachesTheHost();
    }

    view->close();
    EXPECT_FALSE (runLoop.hasHandlers()); // and on its own thread again

    {
        SCOPED_TRACE ("view closed");
        expectEveryMixerGestureReachesTheHost();
    }
}

TEST_F (StripHostThreadTest, AltAndShiftHeldOnTheKeyboardReachTheStrip)
{
    {
        SCOPED_TRACE ("no view open");
        expectAltAndShiftReachTheStrip();
    }

    ASSERT_NO_FATAL_FAILURE (openView());
    runLoop.serve (0);
    {
        SCOPED_TRACE ("view open");
        expectAltAndShiftReachTheStrip();
    }

    view->close();
    {
        SCOPED_TRACE ("view closed");
        expectAltAndShiftReachTheStrip();
    }
}

// With JUCE on its own thread the click is taken there; the host hears of
// it with its next message to the plug-in.
TEST_F (StripHostThreadTest, ConsoleEditReachesTheHostOnItsThreadWithItsNextMessage)
{
    ASSERT_TRUE (x.isOpen());
    openConsole();
    const auto console = findConsole ([&] (auto condition) { return pollPainting (condition); });
    ASSERT_NE (console, 0u);

    const auto id = firstColumnSwitchId();
    const auto before = plugin.controller->getParamNormalized (id);
    plugin.handler.clear();

    ASSERT_TRUE (clickFirstColumnSwitch (console, [&] (auto condition) { return pollPainting (condition); }));
    expectOneGestureOnTheHostThread (id, 1);
    EXPECT_NE (plugin.controller->getParamNormalized (id), before);
}

TEST_F (StripHostThreadTest, ReaperIsAskedOnlyOnTheHostThreadWhileTheConsoleRuns)
{
    ASSERT_TRUE (x.isOpen());
    openConsole();
    ASSERT_NE (findConsole ([&] (auto condition) { return pollPainting (condition); }), 0u);

    // Every tick of the console's timer wants the track afresh; five reads
    // are five ticks at least.
    const int reads = world.countCalls (trackNumberRead);
    ASSERT_TRUE (pollPainting ([&] { return world.countCalls (trackNumberRead) >= reads + 5; }));
    expectEveryReaperCallOnTheHostThread();
}

// The console as a user first sees it, in a fresh process as a fresh
// REAPER has it: the window settles at its full size with the window
// manager's frame around it, the whole frame inside the screen's usable
// area and about centred there, however late the window manager answers.
TEST_F (StripHostThreadTest, TheConsoleOpensWholeAndCentredOnTheScreen)
{
    ASSERT_TRUE (x.isOpen());
    openConsole();
    const auto console = findConsole ([&] (auto condition) { return pollPainting (condition); });
    ASSERT_NE (console, 0u);

    const auto area = test::usableAreaOf (x.getDisplay());
    const auto wholeAndCentred = [&] {
        const auto bounds = x.screenBoundsOf (console);
        const auto frame = test::frameBoundsOf (x.getDisplay(), console);
        if (! bounds || ! frame || bounds->width != 1200 || bounds->height != 940 || ! area.contains (*frame))
            return false;
        const int offCentreX = frame->x + frame->width / 2 - (area.x + area.width / 2);
        const int offCentreY = frame->y + frame->height / 2 - (area.y + area.height / 2);
        return std::abs (offCentreX) <= 8 && std::abs (offCentreY) <= 24;
    };
    ASSERT_TRUE (pollPainting (wholeAndCentred));

    // A late answer of the window manager comes within moments.
    paintFrames (30);
    const auto settled = x.screenBoundsOf (console);
    ASSERT_TRUE (settled.has_value());
    EXPECT_TRUE (wholeAndCentred()) << "the console is at " << settled->x << " " << settled->y << " "
                                    << settled->width << " " << settled->height;
}

// Closed through the window manager, as by its close button, and opened
// again from the strip's STRIPS button, the console comes back where it
// was: after a moment, after long enough for JUCE to drop its picture (3 s),
// and after the window manager moved and resized it.
TEST_F (StripHostThreadTest, TheConsoleComesBackWhereItWasClosed)
{
    ASSERT_TRUE (x.isOpen());
    openConsole();
    const auto console = findConsole ([&] (auto condition) { return pollPainting (condition); });
    ASSERT_NE (console, 0u);

    const auto isFramed = [&] {
        const auto bounds = x.screenBoundsOf (console);
        const auto frame = test::frameBoundsOf (x.getDisplay(), console);
        return bounds && frame && (frame->x != bounds->x || frame->y != bounds->y);
    };
    const auto placeOnScreen = [&] {
        const auto bounds = x.screenBoundsOf (console);
        return bounds ? juce::Rectangle<int> (bounds->x, bounds->y, bounds->width, bounds->height)
                      : juce::Rectangle<int>();
    };
    ASSERT_TRUE (pollStirring ([&] { return x.isViewable (console) && isFramed(); }));
    paintFrames (30);
    auto place = placeOnScreen();

    const auto closeAndReopen = [&] (int pauseMs) {
        SCOPED_TRACE ("hidden for " + std::to_string (pauseMs) + " ms");
        // Asked again now and then while the window still shows, as a user
        // clicks again: a window manager may let a request to close a
        // window it has just shown pass.
        int polls = 0;
        ASSERT_TRUE (pollStirring ([&] {
            if (polls++ % 200 == 0 && x.isViewable (console))
                test::askWindowManagerToClose (x.getDisplay(), console);
            return ! x.isViewable (console) && ! isFramed();
        }));
        const auto reopening = std::chrono::steady_clock::now() + std::chrono::milliseconds (pauseMs);
        pollPainting ([&] { return std::chrono::steady_clock::now() >= reopening; });

        openConsole();
        // The same window, once the window manager has it again.
        ASSERT_TRUE (pollStirring ([&] { return x.findTopLevel ("Torvel") == console && x.isViewable (console) && isFramed(); }));
        paintFrames (30);
        EXPECT_EQ (placeOnScreen(), place);
    };

    for (const int pauseMs : { 150, 3500, 150 })
        closeAndReopen (pauseMs);

    const auto frame = test::frameBoundsOf (x.getDisplay(), console);
    ASSERT_TRUE (frame.has_value());
    const auto moved = place.translated (40, 30).withSize (place.getWidth() - 100, place.getHeight() - 80);
    test::askWindowManagerToMove (x.getDisplay(), console, frame->x + 40, frame->y + 30, moved.getWidth(),
                                  moved.getHeight());
    ASSERT_TRUE (pollStirring ([&] { return placeOnScreen() == moved; }));
    paintFrames (30);
    EXPECT_EQ (placeOnScreen(), moved) << "moved on after the move";
    place = moved;

    closeAndReopen (150);
    closeAndReopen (3500);
}

// With the view open JUCE runs on the host's thread: the click reaches the
// host while the host's run loop runs, with no message of its own.
TEST_F (StripHostThreadTest, WithThePluginViewOpenConsoleEditsAndReaperCallsStayOnTheHostThread)
{
    ASSERT_NO_FATAL_FAILURE (openView());

    openConsole();
    const auto console = findConsole ([&] (auto condition) { return runLoop.runUntil (condition); });
    ASSERT_NE (console, 0u);

    const auto id = firstColumnSwitchId();
    plugin.handler.clear();
    ASSERT_TRUE (clickFirstColumnSwitch (console, [&] (auto condition) { return runLoop.runUntil (condition); }));
    expectOneGestureOnTheHostThread (id, 1);

    const int reads = world.countCalls (trackNumberRead);
    ASSERT_TRUE (runLoop.runUntil ([&] { return world.countCalls (trackNumberRead) >= reads + 5; }));
    expectEveryReaperCallOnTheHostThread();
}
} // namespace
} // namespace torvel
