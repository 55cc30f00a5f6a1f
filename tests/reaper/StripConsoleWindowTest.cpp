#include "StripConsoleWindow.h"

#include "DesktopPanel.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "ReaperInstances.h"
#include "StripEmbed.h"
#include "TorvelAudioProcessor.h"
#include "XTestInput.h"
#include "XWindowObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace torvel
{
namespace
{
// REAPER's user-interface thread, apart from JUCE's message thread (the
// test's, standing for the one JUCE runs of its own when no plug-in view is
// open): it runs what it is given while the test's thread serves JUCE's
// messages.
class ReaperThread
{
public:
    ReaperThread() : thread ([this] { serve(); }) {}

    ~ReaperThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run (std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            pending = std::move (job);
            done = false;
        }
        wake.notify_all();
        EXPECT_TRUE (test::runMessageLoopUntil ([this] {
            const std::lock_guard<std::mutex> lock (mutex);
            return done;
        }));
    }

    std::thread::id getId() const { return thread.get_id(); }

private:
    void serve()
    {
        std::unique_lock<std::mutex> lock (mutex);
        for (;;)
        {
            wake.wait (lock, [this] { return quit || pending != nullptr; });
            if (quit)
                return;
            auto job = std::exchange (pending, nullptr);
            lock.unlock();
            job();
            lock.lock();
            done = true;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> pending;
    bool done = false, quit = false;
    std::thread thread;
};

// A parameter's gestures and changes as they happen: 'b', 'v' and 'e', each
// with its thread and whether that was the message thread then.
struct ParameterThreadLog : juce::AudioProcessorParameter::Listener
{
    explicit ParameterThreadLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterThreadLog() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { note ('v'); }
    void parameterGestureChanged (int, bool starting) override { note (starting ? 'b' : 'e'); }

    void note (char kind)
    {
        kinds += kind;
        threads.push_back (std::this_thread::get_id());
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    juce::AudioProcessorParameter& parameter;
    std::string kinds;
    std::vector<std::thread::id> threads;
    bool onMessageThread = true;
};

struct StripConsoleWindowTest : ::testing::Test, test::ReaperInstances
{
    std::shared_ptr<StripConsole> console = StripConsole::getShared();

    StripConsole::Window& window()
    {
        EXPECT_NE (console->getWindow(), nullptr);
        return *console->getWindow();
    }

    std::vector<TorvelAudioProcessor*> columnInstances()
    {
        std::vector<TorvelAudioProcessor*> result;
        for (auto* column : window().getColumns())
            result.push_back (column->instance);
        return result;
    }

    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            window().timerCallback();
    }

    void TearDown() override
    {
        instances.clear();
        console.reset();
    }

    // A mouse-down on the wide strip's first switch (the gate's) of a
    // column, 170 pixels wide.
    static void pressFirstSwitch (Column& column)
    {
        const auto at = column.strip.getPage (StripRenderer::widePage).toggles[0].hitBounds.getCentre() * 1.36f;
        column.mouseDown (test::mouseEventAt (column, at, 1, juce::ModifierKeys()));
    }

    // One of REAPER's messages to the instance, from REAPER's thread.
    static void sendFrom (ReaperThread& reaper, TorvelAudioProcessor& instance)
    {
        reaper.run ([&] { instance.getStripEmbed()->handleEmbedMessage (reaper::embedSupported, 0, 0); });
    }
};

TEST_F (StripConsoleWindowTest, ColumnsFollowTheTrackOrderLeftToRight)
{
    auto& a = addInstance (3);
    auto& b = addInstance (1);
    auto& c = addInstance (1);
    console->showWindow();

    EXPECT_TRUE (window().isVisible());
    EXPECT_EQ (window().getName(), "Torvel");
    EXPECT_EQ (columnInstances(), (std::vector<TorvelAudioProcessor*> { &b, &c, &a }));

    int x = 0;
    for (auto* column : window().getColumns())
    {
        EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (x, 0, 170, 925));
        x += 172;
    }
    EXPECT_EQ (window().getContent().getBounds(), juce::Rectangle<int> (0, 0, 172 * 3 - 2, 925));
}

TEST_F (StripConsoleWindowTest, TitlesShowTheTrackNumberBeforeTheName)
{
    EXPECT_EQ (Column::makeTitle (12, "Keys"), "12  Keys");
    EXPECT_EQ (Column::makeTitle (1, "Torvel"), "1  Torvel");
    EXPECT_EQ (Column::makeTitle (0, "Torvel"), "Torvel");
    EXPECT_EQ (Column::makeTitle (-1, "Master"), "Master");
}

TEST_F (StripConsoleWindowTest, EmptyConsoleHasAOnePixelContent)
{
    addInstance (1, &world.addProject ("other"));
    console->showWindow();
    EXPECT_TRUE (window().getColumns().isEmpty());
    EXPECT_EQ (window().getContent().getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
}

TEST_F (StripConsoleWindowTest, CloseHidesAndShowingAgainBringsTheSameWindow)
{
    addInstance (1);
    console->showWindow();
    auto* shown = &window();
    auto* column = window().getColumns()[0];

    window().closeButtonPressed();
    EXPECT_FALSE (window().isVisible());
    tick (30); // hidden: nothing happens
    EXPECT_EQ (window().getColumns()[0], column);

    console->showWindow();
    EXPECT_EQ (console->getWindow(), shown);
    EXPECT_TRUE (window().isVisible());
    EXPECT_EQ (window().getColumns()[0], column);
}

TEST_F (StripConsoleWindowTest, RemovingAnInstanceDeletesItsColumnAndTheLastOneTheWindow)
{
    addInstance (1);
    addInstance (2);
    console->showWindow();
    ASSERT_EQ (window().getColumns().size(), 2);

    instances.erase (instances.begin());
    ASSERT_NE (console->getWindow(), nullptr);
    EXPECT_EQ (columnInstances(), std::vector<TorvelAudioProcessor*> { instances[0].get() });

    instances.clear();
    EXPECT_EQ (console->getWindow(), nullptr);
}

// The rebuild that follows finds the same list as the columns left and
// moves nothing, so the removal itself must close the gap.
TEST_F (StripConsoleWindowTest, RemovingAMiddleInstanceClosesUpTheColumnsAtOnce)
{
    auto& left = addInstance (1);
    addInstance (2);
    auto& right = addInstance (3);
    console->showWindow();
    ASSERT_EQ (window().getColumns().size(), 3);

    instances.erase (instances.begin() + 1);
    const auto expectClosedUp = [&] (const char* when) {
        ASSERT_EQ (columnInstances(), (std::vector<TorvelAudioProcessor*> { &left, &right })) << when;
        EXPECT_EQ (window().getColumns()[0]->getBounds(), juce::Rectangle<int> (0, 0, 170, 925)) << when;
        EXPECT_EQ (window().getColumns()[1]->getBounds(), juce::Rectangle<int> (172, 0, 170, 925)) << when;
        EXPECT_EQ (window().getContent().getBounds(), juce::Rectangle<int> (0, 0, 172 * 2 - 2, 925)) << when;
    };
    expectClosedUp ("right after the removal");

    tick (StripConsole::Window::ticksPerRebuild);
    expectClosedUp ("after the next rebuild");
}

// A host may destroy an instance on a thread of its own: the columns still
// go on the message thread.
TEST_F (StripConsoleWindowTest, InstanceDestroyedOffTheMessageThreadLosesItsColumnOnTheMessageThread)
{
    addInstance (1);
    addInstance (2);
    console->showWindow();

    struct DeletionWatch : juce::ComponentListener
    {
        std::atomic<bool> deleted { false }, onMessageThread { false };
        void componentBeingDeleted (juce::Component&) override
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            deleted = true;
        }
    } watch;
    window().getColumns()[0]->addComponentListener (&watch);

    auto doomed = std::move (instances[0]);
    instances.erase (instances.begin());
    std::atomic<bool> done { false };
    std::thread host ([&] { doomed.reset(); done = true; });
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return done.load(); }));
    host.join();

    EXPECT_TRUE (watch.deleted.load());
    EXPECT_TRUE (watch.onMessageThread.load());
    EXPECT_EQ (window().getColumns().size(), 1);
}

TEST_F (StripConsoleWindowTest, ProjectSwitchIsFollowedWithinFifteenTicks)
{
    auto& other = world.addProject ("other");
    auto& here = addInstance (1);
    auto& there = addInstance (1, &other);
    console->showWindow();
    ASSERT_EQ (columnInstances(), std::vector<TorvelAudioProcessor*> { &here });

    world.currentProject = &other;
    tick (14);
    EXPECT_EQ (columnInstances(), std::vector<TorvelAudioProcessor*> { &here });
    tick (1);
    EXPECT_EQ (columnInstances(), std::vector<TorvelAudioProcessor*> { &there });
}

TEST_F (StripConsoleWindowTest, UnchangedListKeepsItsColumns)
{
    addInstance (2);
    addInstance (1);
    console->showWindow();
    const auto before = std::vector<Column*> (window().getColumns().begin(), window().getColumns().end());

    tick (45);
    window().rebuildColumns();
    EXPECT_EQ (std::vector<Column*> (window().getColumns().begin(), window().getColumns().end()), before);
}

TEST_F (StripConsoleWindowTest, IdleTicksPaintNothing)
{
    addInstance (1);
    console->showWindow();
    auto* column = window().getColumns()[0];

    tick (2); // the first picture
    const int repaints = column->repaintRequests;
    tick (20);
    EXPECT_EQ (column->repaintRequests, repaints);

    instances[0]->apvts.getParameter ("drive")->setValueNotifyingHost (0.8f);
    tick (1);
    EXPECT_EQ (column->repaintRequests, repaints + 1);
}

TEST_F (StripConsoleWindowTest, CtrlWheelTurnsAKnobWhileThePlainWheelScrolls)
{
    auto& instance = addInstance (1);
    console->showWindow();
    window().setSize (400, 500);
    auto* column = window().getColumns()[0];
    auto& viewport = window().getViewport();
    auto* gateThreshold = instance.apvts.getParameter ("gate_thresh");
    gateThreshold->setValueNotifyingHost (0.5f);
    const float before = gateThreshold->getValue();

    // The wide page's first knob, the gate threshold, at (25, 103.18) units:
    // 170 pixels wide is a scale of 1.36.
    const juce::Point<float> knob (25.0f * 1.36f, 103.18f * 1.36f);
    auto wheelAt = [&] (juce::ModifierKeys mods) {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = -0.5f;
        column->mouseWheelMove (test::mouseEventAt (*column, knob, 0, mods), wheel);
    };

    wheelAt (juce::ModifierKeys());
    EXPECT_EQ (gateThreshold->getValue(), before);
    EXPECT_GT (viewport.getViewPositionY(), 0);

    const int scrolled = viewport.getViewPositionY();
    wheelAt (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR (gateThreshold->getValue(), before - 0.5f * 4.0f * 0.01f, 1e-5f);
    EXPECT_EQ (viewport.getViewPositionY(), scrolled);
}

// JUCE's VST3 client tells the host of an edit only on the message thread,
// and REAPER takes it, and answers its API, only on its own thread. While
// the two differ, a column's edit and the console's questions to REAPER
// wait for REAPER's next message and are made there.
TEST_F (StripConsoleWindowTest, OffReapersThreadColumnEditsAndReaperReadsWaitForItsNextMessage)
{
    auto& instance = addInstance (1);
    console->showWindow();
    ReaperThread reaper;
    sendFrom (reaper, instance); // REAPER's thread is known by its messages

    auto& gateOn = *instance.apvts.getParameter ("gate_on");
    const ParameterThreadLog log (gateOn);
    const float before = gateOn.getValue();
    const auto asked = world.callThreads().size();

    pressFirstSwitch (*window().getColumns()[0]);
    tick (StripConsole::Window::ticksPerRebuild); // with a listing
    EXPECT_EQ (gateOn.getValue(), before);
    EXPECT_EQ (world.callThreads().size(), asked);

    sendFrom (reaper, instance);
    EXPECT_NE (gateOn.getValue(), before);
    EXPECT_EQ (log.kinds, "bve");
    EXPECT_TRUE (log.onMessageThread);
    for (const auto& thread : log.threads)
        EXPECT_EQ (thread, reaper.getId());

    const auto threads = world.callThreads();
    ASSERT_GT (threads.size(), asked); // what the ticks asked for
    for (size_t i = asked; i < threads.size(); ++i)
        EXPECT_EQ (threads[i], reaper.getId());
}

// The console's ticks ask for the tracks afresh, and the host's next
// message of any kind reads them there and then: it does not wait for
// JUCE's thread (here that thread does nothing until the message is done),
// nor does it draw the columns, which JUCE's thread draws on its next tick
// from what was read.
TEST_F (StripConsoleWindowTest, HostsMessagesReadTheTracksWithoutWaitingForJucesThreadOrDrawing)
{
    auto& track = world.addTrack (3.0, "Bass");
    auto& host = hosts.emplace_back (world, &track, &first);
    auto& instance = *instances.emplace_back (std::make_unique<TorvelAudioProcessor>());
    instance.setIHostApplication (&host);
    console->showWindow();
    auto& column = *window().getColumns()[0];

    // One message from a thread of its own, which becomes the host's thread;
    // false when it was not done while this thread served nothing, until
    // only a hung test would still be waiting.
    std::thread::id hostThread;
    const auto sendWithoutServingJuce = [&] {
        std::promise<void> sent;
        auto done = sent.get_future();
        std::thread reaperThread ([&] {
            instance.getStripEmbed()->handleEmbedMessage (reaper::embedSupported, 0, 0);
            sent.set_value();
        });
        hostThread = reaperThread.get_id();
        const bool finished = done.wait_for (test::hungAfter) == std::future_status::ready;
        test::runMessageLoopUntil ([&] { return done.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
        reaperThread.join();
        return finished;
    };

    ASSERT_TRUE (sendWithoutServingJuce());
    tick (2); // the first picture
    track.name = "Fretless";
    track.number = 4.0;
    instance.apvts.getParameter ("drive")->setValueNotifyingHost (0.8f); // the picture is out of date
    const int repaints = column.repaintRequests;
    tick (1);
    EXPECT_EQ (column.repaintRequests, repaints + 1); // drawn here
    instance.apvts.getParameter ("drive")->setValueNotifyingHost (0.2f);
    const auto asked = world.callThreads().size();

    ASSERT_TRUE (sendWithoutServingJuce()) << "the host's message waited for JUCE's thread";
    EXPECT_EQ (column.repaintRequests, repaints + 1); // not drawn there
    const auto threads = world.callThreads();
    ASSERT_GT (threads.size(), asked);
    for (size_t i = asked; i < threads.size(); ++i)
        EXPECT_EQ (threads[i], hostThread);

    const auto read = instance.getStripEmbed()->getTrackInfo(); // here, what was read there
    EXPECT_EQ (read.name, "Fretless");
    EXPECT_EQ (read.trackNumber, 4);

    tick (1);
    EXPECT_EQ (column.repaintRequests, repaints + 2);
}

// The pointer crossing the console only lights knobs: a hover runs at once
// here and leaves the host nothing to serve, so that the host's messages do
// not wait for this thread. A press, and the drag that follows it, still
// wait for the host's next message and edit there, in order.
TEST_F (StripConsoleWindowTest, HoverNeedsNoHostWhileAPressAndItsDragWaitForIt)
{
    auto& instance = addInstance (1);
    console->showWindow();
    ReaperThread reaper;
    sendFrom (reaper, instance); // REAPER's thread is known by its messages
    auto& column = *window().getColumns()[0];
    auto& gateThreshold = *instance.apvts.getParameter ("gate_thresh");
    gateThreshold.setValueNotifyingHost (0.5f);
    const ParameterThreadLog log (gateThreshold);

    // The wide page's gate threshold knob, at (25, 103.18) units, 1.36
    // pixels a unit.
    const juce::Point<float> knob (25.0f * 1.36f, 103.18f * 1.36f);
    const auto at = [&] (float dy, int clicks) { return test::mouseEventAt (column, knob.translated (0.0f, dy), clicks, {}); };

    column.mouseMove (at (0.0f, 0));
    EXPECT_GE (column.strip.getHoverKnob(), 0);
    column.mouseExit (at (0.0f, 0));
    EXPECT_EQ (column.strip.getHoverKnob(), -1);
    EXPECT_FALSE (console->hasWorkForHost());

    column.mouseDown (at (0.0f, 1));
    column.mouseDrag (at (-20.0f, 1)); // after a waiting press: waits too
    EXPECT_TRUE (console->hasWorkForHost());
    EXPECT_EQ (log.kinds, "");

    sendFrom (reaper, instance);
    EXPECT_EQ (log.kinds, "bv");
    column.mouseDrag (at (-40.0f, 1)); // with the knob held: waits
    column.mouseUp (at (-40.0f, 1));
    EXPECT_TRUE (console->hasWorkForHost());
    EXPECT_EQ (log.kinds, "bv");

    sendFrom (reaper, instance);
    EXPECT_EQ (log.kinds, "bvve");
    EXPECT_TRUE (log.onMessageThread);
    for (const auto& thread : log.threads)
        EXPECT_EQ (thread, reaper.getId());
}

TEST_F (StripConsoleWindowTest, AnEditStillWaitingWhenItsInstanceGoesIsDropped)
{
    addInstance (1);
    auto& staying = addInstance (2);
    console->showWindow();
    ReaperThread reaper;
    sendFrom (reaper, staying);

    pressFirstSwitch (*window().getColumns()[0]); // the first instance's
    instances.erase (instances.begin());
    const auto before = staying.apvts.getParameter ("gate_on")->getValue();

    sendFrom (reaper, staying);
    EXPECT_EQ (staying.apvts.getParameter ("gate_on")->getValue(), before);
    EXPECT_EQ (columnInstances(), std::vector<TorvelAudioProcessor*> { &staying });
}

//==============================================================================
// The console window as the X server shows it under a real window manager,
// opened as a user opens it: a click on a mixer strip's STRIPS button, sent
// from REAPER's thread. What JUCE holds for the window is not enough: a
// window manager that answers late can leave the window at another size or
// place while JUCE agrees with it.
struct StripConsoleOnScreen : StripConsoleWindowTest
{
    test::XWindowObserver server;
    test::XTestInput hand;
    ReaperThread reaper;

    // The click, as REAPER sends it at its mixer's width of 125 pixels
    // (one pixel a strip unit). The strip borrows JUCE's thread to open the
    // console, which then goes straight on reading the window system's
    // events.
    void clickStripsButton (TorvelAudioProcessor& instance)
    {
        reaper.run ([&] {
            auto info = test::abFilled<reaper::EmbedDrawInfo>();
            info.context = 0;
            info.dpi = 256;
            info.width = 125;
            const auto at = StripRenderer::stripsButtonBounds().getCentre().roundToInt();
            info.mouseX = at.x;
            info.mouseY = at.y;
            instance.getStripEmbed()->handleEmbedMessage (reaper::embedLeftButtonDown, 0,
                                                          reinterpret_cast<reaper::EmbedValue> (&info));
        });
    }

    // Placed, and still placed a moment later: a window manager frames a
    // window in steps, and a late answer, or JUCE sending back a place it
    // read at the wrong moment, comes within moments.
    ::testing::AssertionResult settled (juce::Component& shown)
    {
        if (auto placed = server.waitUntilPlaced (shown, hand); ! placed)
            return placed;

        test::runMessageLoopUntil ([] { return false; }, 60);
        return server.waitUntilPlaced (shown, hand);
    }

    // Where the server has a new console: the whole frame inside the
    // screen's usable area and about centred there (the window manager
    // tells its frame's size only once it has framed the window, so the
    // room left for it is an estimate); the full size where that leaves
    // room, else as large as fits.
    ::testing::AssertionResult wholeAndCentred (juce::Component& shown)
    {
        const auto frame = server.frameBoundsOf (shown);
        const auto onScreen = server.windowBoundsOf (shown);
        if (! frame || ! onScreen)
            return ::testing::AssertionFailure() << "the server has no window for the console";

        const auto area = server.usableArea();
        const auto where = [&] {
            return "the console is at " + onScreen->toString() + " in a frame at " + frame->toString()
                   + ", the usable area at " + area.toString();
        };
        if (! area.contains (*frame))
            return ::testing::AssertionFailure() << where() << ": the frame is not inside";

        const auto offCentre = frame->getCentre() - area.getCentre();
        if (std::abs (offCentre.x) > 8 || std::abs (offCentre.y) > 24)
            return ::testing::AssertionFailure() << where() << ": not centred";

        using Window = StripConsole::Window;
        const bool roomToSpare = area.getWidth() >= Window::fullWidth + 100 && area.getHeight() >= Window::fullHeight + 100;
        if (roomToSpare && onScreen->getWidth() == Window::fullWidth && onScreen->getHeight() == Window::fullHeight)
            return ::testing::AssertionSuccess();

        // As large as fits: no more room left on a short side than the
        // estimate of the frame takes beyond a real one.
        const bool fillsWidth = onScreen->getWidth() == Window::fullWidth || area.getWidth() - frame->getWidth() <= 16;
        const bool fillsHeight = onScreen->getHeight() == Window::fullHeight || area.getHeight() - frame->getHeight() <= 48;
        if (! roomToSpare && fillsWidth && fillsHeight)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << where() << ": not as large as fits";
    }

    // Closed as a user closes it, through the window manager (its close
    // button and close key ask the window's owner the same way); it is
    // done once the window manager has let the window go. fluxbox now and
    // then lets a request to close a window it has just shown pass: asked
    // again, as a user clicks again, while the window still shows.
    ::testing::AssertionResult closeAsAUserDoes (juce::Component& shown)
    {
        // JUCE's own requests (the window hidden) can wait unsent until it
        // next talks with the server: a question sends them.
        const bool hidden = test::retryUntil (
            [&] {
                if (shown.isVisible())
                    server.askWindowManagerToClose (shown);
                juce::Desktop::getMousePosition();
            },
            [&] { return ! shown.isVisible() && ! server.isOnScreen (shown) && ! hand.isFramed (shown); },
            1000);
        if (! hidden)
            return ::testing::AssertionFailure() << "the console is still on the screen: "
                                                 << (shown.isVisible() ? "visible" : "hidden") << " for JUCE, "
                                                 << (server.isOnScreen (shown) ? "mapped" : "unmapped") << ", "
                                                 << (hand.isFramed (shown) ? "framed" : "not framed");

        return ::testing::AssertionSuccess();
    }

    // Whether JUCE holds the window's size limits for the window system
    // again, as it does once it has heard that the window manager shows the
    // window: the pointer moved over the window makes it read what came.
    bool holdsSizeLimits (StripConsole::Window& shown)
    {
        int attempt = 0;
        return test::retryUntil ([&] { ++attempt; hand.moveTo (shown, { 6 + attempt % 8, 6 + attempt % 8 }); },
                                 [&] { return shown.getPeer()->getConstrainer() == shown.getConstrainer(); },
                                 500);
    }

    // Whether the window manager has all of these states of the window
    // (present) or none of them (! present).
    bool hasStates (juce::Component& shown, const std::vector<std::string>& states, bool present)
    {
        const auto now = server.windowStatesOf (shown);
        return std::all_of (states.begin(), states.end(), [&] (const std::string& state) {
            return (std::find (now.begin(), now.end(), state) != now.end()) == present;
        });
    }

    // Asks the window manager, as its maximise button does, until the
    // window has the states (or has lost them) and JUCE has heard where the
    // window manager put it.
    ::testing::AssertionResult changeStates (juce::Component& shown, const std::vector<std::string>& states, bool add)
    {
        if (! test::retryUntil ([&] { server.askWindowManagerToChangeState (shown, add, states); },
                                [&] { return hasStates (shown, states, add); },
                                1000))
            return ::testing::AssertionFailure() << "the window manager did not " << (add ? "add" : "remove")
                                                 << " the states";
        return settled (shown);
    }

    // The first console of a fresh registry, opened from a strip's button:
    // whole and centred once it has settled. The console goes with the last
    // instance, so the next one is a new window again.
    void openANewConsoleAndCheckItsPlace()
    {
        auto& instance = addInstance (1);
        clickStripsButton (instance);
        ASSERT_NE (console->getWindow(), nullptr);
        auto& shown = window();
        ASSERT_TRUE (settled (shown));
        EXPECT_TRUE (wholeAndCentred (shown));

        instances.clear();
        ASSERT_EQ (console->getWindow(), nullptr);
    }
};

TEST_F (StripConsoleOnScreen, EveryNewWindowSettlesWholeAndCentred)
{
    ASSERT_TRUE (server.isAvailable());
    ASSERT_TRUE (hand.isAvailable());

    // The console goes with the last instance: each round makes a new
    // window, and a new window is what a late window manager caught.
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        openANewConsoleAndCheckItsPlace();
        if (HasFatalFailure())
            return;
    }
}

// A desktop's panel at any edge of the screen: a new console opens with its
// whole frame in what the panel leaves of the screen, about centred there,
// and as large as fits, never under the panel.
TEST_F (StripConsoleOnScreen, ANewWindowOpensWholeBesideADesktopPanel)
{
    ASSERT_TRUE (server.isAvailable());
    ASSERT_TRUE (hand.isAvailable());
    using Edge = test::DesktopPanel::Edge;
    const std::pair<Edge, int> panels[] = { { Edge::top, 32 }, { Edge::bottom, 40 }, { Edge::left, 200 },
                                            { Edge::right, 150 } };
    const auto withoutPanel = server.usableArea();

    for (const auto& [edge, thickness] : panels)
    {
        SCOPED_TRACE ("a panel of " + std::to_string (thickness) + " pixels at edge " + std::to_string ((int) edge));
        {
            const test::DesktopPanel panel (edge, thickness);
            ASSERT_TRUE (panel.isAvailable());
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return server.usableArea() != withoutPanel; }))
                << "the window manager left the work area at " << withoutPanel.toString();

            openANewConsoleAndCheckItsPlace();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return server.usableArea() == withoutPanel; }))
            << "the work area is still at " << server.usableArea().toString();
    }
}

// The window manager drops its state of a window that is hidden. A console
// closed while maximised or full screen comes back so, where it was in that
// state; leaving it then gives back the size and place from before.
TEST_F (StripConsoleOnScreen, ClosedMaximisedOrFullScreenItComesBackSoAndLeavesItForItsEarlierPlace)
{
    ASSERT_TRUE (server.isAvailable());
    ASSERT_TRUE (hand.isAvailable());
    const std::vector<std::string> maximised { "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" };
    const std::vector<std::string> fullScreen { "_NET_WM_STATE_FULLSCREEN" };

    for (const auto& states : { maximised, fullScreen })
    {
        SCOPED_TRACE (states.front());
        auto& instance = addInstance (1);
        clickStripsButton (instance);
        ASSERT_NE (console->getWindow(), nullptr);
        auto& shown = window();
        ASSERT_TRUE (settled (shown));

        // Made smaller first, as by a user's hand, so that its normal size is
        // not the one it opened at.
        const auto opened = server.windowBoundsOf (shown);
        const auto frame = server.frameBoundsOf (shown);
        ASSERT_TRUE (opened && frame);
        const auto normal = opened->translated (20, 10).withSize (opened->getWidth() - 200, opened->getHeight() - 100);
        ASSERT_TRUE (test::retryUntil (
            [&] { server.askWindowManagerToMove (shown, normal.withPosition (frame->getPosition().translated (20, 10))); },
            [&] { return server.windowBoundsOf (shown) == normal; },
            1000));
        ASSERT_TRUE (settled (shown));
        // Held there a moment, as a user leaves a window before reaching for
        // the window manager's button.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return shown.getNormalBounds() == normal; }))
            << "the console holds " << shown.getNormalBounds().toString() << " as its normal place";

        ASSERT_TRUE (changeStates (shown, states, true));
        const auto inState = server.windowBoundsOf (shown);
        ASSERT_TRUE (inState.has_value());
        ASSERT_NE (inState, normal);

        ASSERT_TRUE (closeAsAUserDoes (shown));
        test::runMessageLoopUntil ([] { return false; }, 150);
        clickStripsButton (instance);
        ASSERT_EQ (console->getWindow(), &shown);
        // The state is the window's own until the window manager takes the
        // window in: what counts is where the window manager shows it.
        int attempt = 0;
        ASSERT_TRUE (test::retryUntil ([&] { ++attempt; hand.moveTo (shown, { 6 + attempt % 8, 6 + attempt % 8 }); },
                                       [&] {
                                           return hasStates (shown, states, true) && hand.isFramed (shown)
                                                  && server.windowBoundsOf (shown) == inState;
                                       },
                                       1000))
            << "shown again at " << server.windowBoundsOf (shown).value_or (juce::Rectangle<int>()).toString()
            << (hasStates (shown, states, true) ? " in the state" : " without the state") << ", not at "
            << inState->toString();
        ASSERT_TRUE (settled (shown));
        EXPECT_EQ (server.windowBoundsOf (shown), inState);

        ASSERT_TRUE (changeStates (shown, states, false));
        EXPECT_EQ (server.windowBoundsOf (shown), normal);
        EXPECT_TRUE (holdsSizeLimits (shown));

        instances.clear();
        ASSERT_EQ (console->getWindow(), nullptr);
    }
}

// However late the window manager answers, it can only ever put the window
// back to the size and place it was made for: the window has no other
// before the window manager takes charge of it.
TEST_F (StripConsoleOnScreen, TheWindowSystemHearsOnlyOfTheWholeWindow)
{
    ASSERT_TRUE (server.isAvailable());
    ASSERT_TRUE (hand.isAvailable());
    clickStripsButton (addInstance (1));
    ASSERT_NE (console->getWindow(), nullptr);
    ASSERT_TRUE (settled (window()));

    // Made where it goes: the window system puts the frame's top-left at
    // the window's position until the window manager has framed it.
    const auto frame = server.frameBoundsOf (window());
    ASSERT_TRUE (frame.has_value());
    const auto configurations = server.unframedConfigurationsOf (window());
    ASSERT_FALSE (configurations.empty());
    for (const auto& configuration : configurations)
        EXPECT_EQ (configuration.toString(), frame->withSize (window().getWidth(), window().getHeight()).toString());
}

// A window manager lets go of a hidden window and leaves it where it likes;
// shown again, the console is where it was when it was closed, whether it
// was hidden for a moment or long enough for JUCE to drop its picture (3 s),
// and after the user moved and resized it.
TEST_F (StripConsoleOnScreen, ClosedAndOpenedAgainItComesBackWhereItWas)
{
    ASSERT_TRUE (server.isAvailable());
    ASSERT_TRUE (hand.isAvailable());
    auto& instance = addInstance (1);
    clickStripsButton (instance);
    ASSERT_NE (console->getWindow(), nullptr);
    auto& shown = window();
    ASSERT_TRUE (settled (shown));
    auto place = server.windowBoundsOf (shown);
    ASSERT_TRUE (place.has_value());

    const auto closeAndReopen = [&] (int pauseMs) {
        SCOPED_TRACE ("hidden for " + std::to_string (pauseMs) + " ms");
        ASSERT_TRUE (closeAsAUserDoes (shown));
        test::runMessageLoopUntil ([] { return false; }, pauseMs);
        clickStripsButton (instance);
        ASSERT_EQ (console->getWindow(), &shown); // the same window
        ASSERT_EQ (shown.getColumns().size(), 1);
        ASSERT_TRUE (settled (shown));
        EXPECT_EQ (server.windowBoundsOf (shown), place);

        // The window system holds the size limits again, once JUCE has heard
        // that the window manager shows the window.
        EXPECT_TRUE (holdsSizeLimits (shown));
    };

    for (const int pauseMs : { 150, 1200, 3500, 150, 3500 })
        closeAndReopen (pauseMs);

    // Moved and made smaller by the window manager, as by a user's hand:
    // the frame 40 pixels further right and 30 lower, and the window with
    // it, all still on the screen (a window manager may put a window that
    // is partly off the screen back on it when it shows it again).
    const auto frame = server.frameBoundsOf (shown);
    ASSERT_TRUE (frame.has_value());
    const auto moved = place->translated (40, 30).withSize (place->getWidth() - 100, place->getHeight() - 80);
    const auto frameMoved = frame->getPosition().translated (40, 30);
    ASSERT_TRUE (test::retryUntil ([&] { server.askWindowManagerToMove (shown, moved.withPosition (frameMoved)); },
                                   [&] { return server.windowBoundsOf (shown) == moved; },
                                   1000))
        << "asked to move from " << place->toString() << " (frame " << frame->toString() << "), the console is at "
        << server.windowBoundsOf (shown)->toString();
    ASSERT_TRUE (settled (shown));
    place = moved;

    for (const int pauseMs : { 150, 3500 })
        closeAndReopen (pauseMs);
}
} // namespace
} // namespace torvel
