#include "StripEmbed.h"

#include "BitmapChecks.h"
#include "EmbedPainting.h"
#include "FakeReaperHost.h"
#include "JuceAssertionCatcher.h"
#include "MeterBallistics.h"
#include "MessagePump.h"
#include "StripRenderer.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace torvel
{
namespace
{
using reaper::EmbedDrawInfo;
using reaper::EmbedSizeHints;
using reaper::EmbedValue;
using test::FakeBitmap;

EmbedValue address (void* p) { return reinterpret_cast<EmbedValue> (p); }

EmbedDrawInfo mixerInfo (int width, bool optional = false)
{
    auto info = test::abFilled<EmbedDrawInfo>();
    info.context = 0;
    info.dpi = 256;
    info.width = width;
    info.flags = optional ? EmbedDrawInfo::optionalPaintFlag : 0;
    return info;
}

EmbedDrawInfo trackPanelInfo (int dpi, bool optional = false)
{
    auto info = mixerInfo (0, optional);
    info.context = EmbedDrawInfo::trackPanelContext;
    info.dpi = dpi;
    return info;
}

// One instance in REAPER: on track 2 of the current project, with the host
// context its controller received.
struct StripEmbedTest : ::testing::Test
{
    test::FakeReaperWorld world;
    test::FakeProject& project = world.addProject ("first");
    test::FakeTrack& track = world.addTrack (2.0, "Bass");
    test::FakeReaperHost host { world, &track, &project };
    std::unique_ptr<TorvelAudioProcessor> processor = std::make_unique<TorvelAudioProcessor>();

    StripEmbed& embed() { return *processor->getStripEmbed(); }

    // The embedded interface as REAPER gets it: through the processor's
    // client extensions, which JUCE's VST3 client asks for the controller.
    reaper::IReaperUIEmbedInterface* embeddedInterface()
    {
        void* obj = nullptr;
        EXPECT_EQ (processor->queryIEditController (reaper::IReaperUIEmbedInterface::iid, &obj), Steinberg::kResultOk);
        return static_cast<reaper::IReaperUIEmbedInterface*> (obj);
    }

    EmbedValue paint (FakeBitmap& bitmap, EmbedDrawInfo info)
    {
        return embed().handleEmbedMessage (reaper::embedPaint, address (&bitmap), address (&info));
    }

    // The compact strip as a renderer of its own draws it at that width.
    juce::Image referenceImage (int width)
    {
        MeterBallistics meters;
        StripRenderer reference (*processor, &meters, StripRenderer::compact);
        reference.render (width);
        return reference.getImage().createCopy();
    }
};

//==============================================================================
TEST_F (StripEmbedTest, OnlyTheEmbeddedInterfaceIsAnswered)
{
    auto* ui = embeddedInterface();
    ASSERT_NE (ui, nullptr);
    EXPECT_EQ (ui->addRef(), 3u); // its own, the query's, this one
    EXPECT_EQ (ui->release(), 2u);

    for (const auto* iid : { &Steinberg::FUnknown_iid, &ReaperHostInterface::iid })
    {
        void* obj = &host;
        EXPECT_EQ (processor->queryIEditController (*iid, &obj), Steinberg::kNoInterface);
        EXPECT_EQ (obj, nullptr);

        obj = &host;
        EXPECT_EQ (ui->queryInterface (*iid, &obj), Steinberg::kNoInterface);
        EXPECT_EQ (obj, nullptr);
    }

    void* again = nullptr;
    EXPECT_EQ (ui->queryInterface (reaper::IReaperUIEmbedInterface::iid, &again), Steinberg::kResultOk);
    EXPECT_EQ (again, ui);
    EXPECT_EQ (ui->release(), 2u);
    EXPECT_EQ (ui->release(), 1u);
    EXPECT_EQ (ui->release(), 0u); // counted, never freed
    EXPECT_EQ (ui->dispatch (reaper::embedSupported, 0, 0), 1);
}

TEST_F (StripEmbedTest, HostInterfaceReferenceIsGivenBack)
{
    test::FakeReaperHost other (world, &track, &project);

    processor->setIHostApplication (&host);
    EXPECT_EQ (host.references, 2);

    processor->setIHostApplication (&other);
    EXPECT_EQ (host.references, 1);
    EXPECT_EQ (other.references, 2);

    processor->setIHostApplication (nullptr);
    EXPECT_EQ (other.references, 1);
    EXPECT_EQ (embed().getTrackInfo(), TrackInfo {});

    processor->setIHostApplication (&host);
    processor.reset();
    EXPECT_EQ (host.references, 1);
}

TEST_F (StripEmbedTest, OutsideReaperNothingIsAskedOfTheHost)
{
    host.offersReaperInterface = false;
    processor->setIHostApplication (&host);
    EXPECT_EQ (host.references, 1);

    EXPECT_EQ (embed().getTrackInfo(), TrackInfo {});
    EXPECT_TRUE (embed().isInCurrentProject());
    auto info = trackPanelInfo (256);
    EXPECT_EQ (embed().handleEmbedMessage (reaper::embedLeftButtonDown, 0, address (&info)), 1);
    EXPECT_TRUE (host.functionRequests.empty());
    EXPECT_TRUE (world.calls.empty());
}

TEST_F (StripEmbedTest, TrackInformationAndProjectComeFromTheHost)
{
    processor->setIHostApplication (&host);
    EXPECT_EQ (embed().getTrackInfo(), (TrackInfo { "Bass", 2, TrackInfo {}.colour }));
    EXPECT_TRUE (embed().isInCurrentProject());

    world.currentProject = &world.addProject ("second");
    EXPECT_FALSE (embed().isInCurrentProject());
}

//==============================================================================
TEST_F (StripEmbedTest, MessageTable)
{
    FakeBitmap bitmap (60, 100);
    auto info = mixerInfo (60);
    auto hints = test::abFilled<EmbedSizeHints>();
    const auto hintsBefore = hints;

    struct Case
    {
        const char* what;
        Steinberg::int32 message;
        EmbedValue parm2, parm3, expected;
    };
    const Case cases[] {
        { "supported", reaper::embedSupported, 0, 0, 1 },
        { "size hints without a record", reaper::embedSizeHints, 0, 0, 0 },
        { "size hints", reaper::embedSizeHints, 0, address (&hints), 1 },
        { "paint without a bitmap", reaper::embedPaint, 0, address (&info), 0 },
        { "paint without draw info", reaper::embedPaint, address (&bitmap), 0, 0 },
        { "paint", reaper::embedPaint, address (&bitmap), address (&info), 1 },
        { "move without draw info", reaper::embedMouseMove, 0, 0, 0 },
        { "down without draw info", reaper::embedLeftButtonDown, 0, 0, 0 },
        { "up without draw info", reaper::embedLeftButtonUp, 0, 0, 0 },
        { "double-click without draw info", reaper::embedLeftDoubleClick, 0, 0, 0 },
        { "wheel without draw info", reaper::embedMouseWheel, 0, 0, 0 },
        { "right button", 0x204, 0, address (&info), 0 },
        { "unknown", 0x7777, address (&bitmap), address (&info), 0 },
        { "negative", -1, 0, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (embed().handleEmbedMessage (c.message, c.parm2, c.parm3), c.expected) << c.what;

    EXPECT_EQ (hints.preferredAspect, 20480);
    EXPECT_EQ (hints.minimumAspect, 10240);
    EXPECT_EQ (hints.minWidth, 40);
    EXPECT_EQ (hints.minHeight, 40);
    EXPECT_EQ (hints.maxWidth, 500);
    EXPECT_EQ (hints.maxHeight, 2000);
    EXPECT_EQ (std::memcmp (hints.unused, hintsBefore.unused, sizeof hints.unused), 0);
}

TEST_F (StripEmbedTest, TrackPanelAnswersOnlyTheButtonDown)
{
    track.effects = { "VST3: Torvel (Pelvandrisco)" };
    processor->setIHostApplication (&host);

    auto info = trackPanelInfo (256);
    for (auto message : { reaper::embedMouseMove, reaper::embedLeftButtonUp, reaper::embedLeftDoubleClick, reaper::embedMouseWheel })
        EXPECT_EQ (embed().handleEmbedMessage (message, 0, address (&info)), 0) << message;
    EXPECT_TRUE (world.calls.empty());

    EXPECT_EQ (embed().handleEmbedMessage (reaper::embedLeftButtonDown, 0, address (&info)), 1);
    EXPECT_EQ (world.calls.back(), "TrackFX_Show 0 3");
}

//==============================================================================
TEST_F (StripEmbedTest, MixerPaintCopiesTheStripRowByRow)
{
    for (bool flipped : { false, true })
        for (auto [width, height] : { std::pair { 125, 400 }, { 125, 530 }, { 250, 300 }, { 90, 288 } })
        {
            SCOPED_TRACE (testing::Message() << width << " x " << height << (flipped ? " flipped" : ""));
            FakeBitmap bitmap (width, height, width + 3, flipped);
            ASSERT_EQ (paint (bitmap, mixerInfo (width)), 1);
            test::expectBitmapShows (bitmap, referenceImage (width));
        }
}

TEST_F (StripEmbedTest, UndrawableBitmapsGetNothing)
{
    FakeBitmap shortRows (125, 400, 124);
    EXPECT_EQ (paint (shortRows, mixerInfo (125)), 0);
    EXPECT_TRUE (shortRows.untouched());
    EXPECT_TRUE (shortRows.guardsIntact());

    FakeBitmap noPixels (125, 400);
    noPixels.nullPixels = true;
    EXPECT_EQ (paint (noPixels, mixerInfo (125)), 0);

    FakeBitmap empty (0, 400);
    EXPECT_EQ (paint (empty, mixerInfo (0)), 0);
    EXPECT_EQ (paint (empty, trackPanelInfo (256)), 0);
}

TEST_F (StripEmbedTest, OptionalPaintsAreSkippedWhenNothingChanged)
{
    FakeBitmap bitmap (125, 400);
    EXPECT_EQ (paint (bitmap, mixerInfo (125, true)), 1);
    EXPECT_EQ (paint (bitmap, mixerInfo (125, true)), 0);
    EXPECT_EQ (paint (bitmap, mixerInfo (125)), 1); // not optional: always drawn

    FakeBitmap taller (125, 420);
    EXPECT_EQ (paint (taller, mixerInfo (125, true)), 1);
    EXPECT_EQ (paint (taller, mixerInfo (125, true)), 0);

    processor->apvts.getParameter ("drive")->setValueNotifyingHost (0.9f);
    EXPECT_EQ (paint (taller, mixerInfo (125, true)), 1);
    test::expectBitmapShows (taller, referenceImage (125));
}

TEST_F (StripEmbedTest, MixerAndTrackPanelCachesResetEachOther)
{
    FakeBitmap mixer (125, 400), panel (200, 24);
    ASSERT_EQ (paint (mixer, mixerInfo (125, true)), 1);
    ASSERT_EQ (paint (mixer, mixerInfo (125, true)), 0);

    EXPECT_EQ (paint (panel, trackPanelInfo (256, true)), 1);
    EXPECT_EQ (paint (panel, trackPanelInfo (256, true)), 0);
    EXPECT_EQ (paint (panel, trackPanelInfo (384, true)), 1); // another scale

    EXPECT_EQ (paint (mixer, mixerInfo (125, true)), 1); // the panel paint reset the mixer's
    EXPECT_EQ (paint (panel, trackPanelInfo (384, true)), 1); // and the mixer paint the panel's
}

TEST_F (StripEmbedTest, TrackPanelIsDrawnAtTheDisplayScale)
{
    for (auto [dpi, scale] : { std::pair { 384, 1.5f }, { 0, 1.0f } })
    {
        SCOPED_TRACE (dpi);
        FakeBitmap bitmap (180, 30, 190, true);
        ASSERT_EQ (paint (bitmap, trackPanelInfo (dpi)), 1);
        test::expectBitmapShows (bitmap, EmbedPainting::drawTrackPanelBar (180, 30, scale));
    }
}

// On Linux JUCE may run its own message thread while REAPER calls from
// another. A message that needs JUCE's thread (here the first paint of a
// new strip, which makes its emblem, a drawable made of components) makes
// the sending thread the message thread for the message (so the message
// manager counts as locked by it), and the message thread is the message
// thread again afterwards.
TEST_F (StripEmbedTest, MessageThatNeedsJucesThreadRunsThereAsTheMessageThread)
{
    FakeBitmap bitmap (125, 400);
    std::atomic<bool> lockedWhileDrawing { false }, messageThreadWhileDrawing { false };
    bitmap.onPixels = [&] {
        auto* messageManager = juce::MessageManager::getInstance();
        lockedWhileDrawing = messageManager->currentThreadHasLockedMessageManager();
        messageThreadWhileDrawing = messageManager->isThisTheMessageThread();
    };

    std::atomic<EmbedValue> result { -1 };
    std::thread host ([&] { result = paint (bitmap, mixerInfo (125)); });
    test::runMessageLoopUntil ([&] { return result.load() != -1; });
    host.join();

    EXPECT_EQ (result.load(), 1);
    EXPECT_TRUE (lockedWhileDrawing.load());
    EXPECT_TRUE (messageThreadWhileDrawing.load());
    EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    test::expectBitmapShows (bitmap, referenceImage (125));
}

// The paints REAPER sends many times a second, the hover moves it sends
// whenever the pointer crosses a strip, and the other messages that edit
// nothing, run on the sending thread at once, beside JUCE's thread,
// whatever that thread is doing: here it does nothing at all until they
// are done. What edits still waits for it, and edits as the message thread.
TEST_F (StripEmbedTest, MessagesThatEditNothingRunAtOnceBesideJucesThread)
{
    FakeBitmap first (125, 400);
    ASSERT_EQ (paint (first, mixerInfo (125)), 1); // the strip's emblem is made here, on the message thread

    FakeBitmap mixer (250, 900), panel (180, 30);
    std::atomic<bool> drewAsMessageThread { false };
    mixer.onPixels = [&] { drewAsMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); };
    EmbedSizeHints hints {};

    // On the MIX page's gate threshold knob, at (25, 195.625) in strip units.
    const auto mouseAt = [] (int x, int y, EmbedDrawInfo info = mixerInfo (125)) {
        info.mouseX = x;
        info.mouseY = y;
        return info;
    };
    auto onKnob = mouseAt (25, 196), offKnob = mouseAt (62, 5), onPanel = mouseAt (20, 10, trackPanelInfo (256));
    const auto send = [&] (Steinberg::int32 message, EmbedDrawInfo& info) {
        return embed().handleEmbedMessage (message, 0, address (&info));
    };

    std::promise<std::vector<EmbedValue>> results;
    auto done = results.get_future();
    std::thread host ([&] {
        results.set_value ({ paint (mixer, mixerInfo (250)), paint (mixer, mixerInfo (250, true)),
                             paint (panel, trackPanelInfo (256)),
                             embed().handleEmbedMessage (reaper::embedSizeHints, 0, address (&hints)),
                             embed().handleEmbedMessage (reaper::embedSupported, 0, 0),
                             send (reaper::embedMouseMove, onKnob), send (reaper::embedMouseMove, onKnob),
                             send (reaper::embedMouseMove, offKnob), send (reaper::embedMouseMove, onPanel),
                             send (reaper::embedLeftButtonUp, onPanel) });
    });

    const bool finished = done.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    test::runMessageLoopUntil ([&] { return done.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
    host.join();
    ASSERT_TRUE (finished) << "the messages waited for JUCE's thread";

    // A hover onto the knob and off it redraws; staying on it does not.
    const auto redraw = reaper::embedHandledRedraw;
    EXPECT_EQ (done.get(), (std::vector<EmbedValue> { 1, 0, 1, 1, 1, redraw, 0, redraw, 0, 0 }));
    EXPECT_FALSE (drewAsMessageThread.load());
    test::expectBitmapShows (mixer, referenceImage (250));
    test::expectBitmapShows (panel, EmbedPainting::drawTrackPanelBar (180, 30, 1.0f));

    // What edits waits for JUCE's thread, and edits as it: the wheel, and a
    // drag's press, moves and release.
    struct EditThread : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override
        {
            ++edits;
            asMessageThread = asMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> edits { 0 };
        std::atomic<bool> asMessageThread { true };
    } editThread;
    auto* gateThreshold = processor->apvts.getParameter ("gate_thresh");
    gateThreshold->addListener (&editThread);

    auto wheel = onKnob;
    wheel.wheelAmount = 120;
    auto draggedUp = mouseAt (25, 186);
    const std::vector<std::pair<Steinberg::int32, EmbedDrawInfo*>> edits {
        { reaper::embedMouseWheel, &wheel },
        { reaper::embedLeftButtonDown, &onKnob },
        { reaper::embedMouseMove, &draggedUp },
        { reaper::embedLeftButtonUp, &draggedUp },
    };
    std::vector<EmbedValue> editResults;
    for (const auto& [message, info] : edits)
    {
        std::atomic<EmbedValue> result { -1 };
        std::thread editHost ([&] { result = send (message, *info); });
        test::runMessageLoopUntil ([&] { return result.load() != -1; });
        editHost.join();
        editResults.push_back (result.load());
    }
    gateThreshold->removeListener (&editThread);

    EXPECT_EQ (editResults, (std::vector<EmbedValue> (edits.size(), redraw)));
    EXPECT_EQ (editThread.edits.load(), 2); // the wheel's notch and the drag's move
    EXPECT_TRUE (editThread.asMessageThread.load());
}

TEST (StripEmbedThreads, AnInstanceMadeOffTheMessageThreadTouchesNoComponent)
{
    // Hosts make instances on threads of their own. The strip must not build
    // anything of the interface there (its emblem is a drawable, made of
    // components): JUCE asserts on a component touched off the message thread.
    const JuceAssertionCatcher assertions;
    std::unique_ptr<TorvelAudioProcessor> processor;
    std::thread host ([&] { processor = std::make_unique<TorvelAudioProcessor>(); });
    host.join();
    EXPECT_EQ (assertions.caught(), 0);
}
} // namespace
} // namespace torvel
