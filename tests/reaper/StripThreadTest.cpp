// REAPER sends its embedded-UI messages on its user-interface thread, which
// on Linux is not JUCE's message thread while no plug-in view is open. Here
// the test's main thread is JUCE's message thread and a thread of the
// test's own plays REAPER's: it paints the mixer strip and the track panel,
// hovers and turns knobs (which borrow the message thread), opens the
// console and serves what the console leaves for it. Meanwhile the message
// thread changes parameters and themes (chosen and live), closes and opens
// the editor and draws the instance's console column, which shares the
// strip's meters, and an audio thread fills those meters.
//
// Built with ThreadSanitizer, any unguarded access stops the program; in
// the other builds the pictures and edits must still come out right.

#include "BuiltInThemes.h"
#include "CurrentTheme.h"
#include "FakeReaperHost.h"
#include "MessagePump.h"
#include "StripConsoleWindow.h"
#include "StripEmbed.h"
#include "StripRenderer.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace torvel
{
namespace
{
using reaper::EmbedDrawInfo;
using reaper::EmbedValue;
using test::FakeBitmap;

EmbedValue address (void* p) { return reinterpret_cast<EmbedValue> (p); }

EmbedDrawInfo drawInfo (int context, int width, int dpi, bool optional)
{
    auto info = test::abFilled<EmbedDrawInfo>();
    info.context = context;
    info.dpi = dpi;
    info.width = width;
    info.flags = optional ? EmbedDrawInfo::optionalPaintFlag : 0;
    return info;
}

// Fills the engine's meters the way a host's audio thread does, until
// destroyed.
class AudioThread
{
public:
    explicit AudioThread (TorvelAudioProcessor& processor)
        : thread ([this, &processor] {
              juce::AudioBuffer<float> buffer (2, 256);
              juce::MidiBuffer midi;
              std::mt19937 rng (7);
              std::uniform_real_distribution<float> noise (-1.2f, 1.2f);
              while (running.load())
              {
                  for (int channel = 0; channel < 2; ++channel)
                      for (int i = 0; i < buffer.getNumSamples(); ++i)
                          buffer.setSample (channel, i, noise (rng));
                  processor.processBlock (buffer, midi);
              }
          })
    {
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    std::atomic<bool> running { true };
    std::thread thread;
};

struct StripThreads : ::testing::Test
{
    TorvelAudioProcessor processor;
    StripEmbed& embed = *processor.getStripEmbed();

    // The mixer strip at three widths, so that pictures are drawn anew.
    std::array<FakeBitmap, 3> mixers { FakeBitmap (125, 400), FakeBitmap (250, 800), FakeBitmap (180, 600) };
    FakeBitmap panel { 180, 30 };

    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        paint (0, false); // the first strip of the process loads the theme, on the message thread
    }

    EmbedValue send (Steinberg::int32 message, EmbedValue parm2, EmbedDrawInfo info)
    {
        return embed.handleEmbedMessage (message, parm2, address (&info));
    }

    EmbedValue paint (int step, bool optional)
    {
        auto& bitmap = mixers[(size_t) step % mixers.size()];
        return send (reaper::embedPaint, address (&bitmap), drawInfo (0, bitmap.width(), 256, optional));
    }

    // The mouse at a point in strip units of the 125-pixel strip.
    EmbedValue mouse (Steinberg::int32 message, juce::Point<float> at, int wheelAmount = 0)
    {
        auto info = drawInfo (0, 125, 256, false);
        info.mouseX = juce::roundToInt (at.x);
        info.mouseY = juce::roundToInt (at.y);
        info.wheelAmount = wheelAmount;
        return send (message, 0, info);
    }

    // What REAPER's thread does while the strip is on screen.
    void hostStep (int step)
    {
        const auto& mix = referenceLayout.getPage (StripRenderer::mixPage);
        const auto& knob = mix.knobs[(size_t) step % mix.knobs.size()];

        const bool optional = step % 2 == 1;
        const auto drawn = paint (step, optional);
        EXPECT_TRUE (drawn == 1 || (optional && drawn == 0)) << step;
        const bool optionalPanel = step % 4 != 0;
        const auto panelDrawn = send (reaper::embedPaint, address (&panel),
                                      drawInfo (EmbedDrawInfo::trackPanelContext, 0, 256 + 128 * (step % 2), optionalPanel));
        EXPECT_TRUE (panelDrawn == 1 || (optionalPanel && panelDrawn == 0)) << step;

        if (step % 3 == 0)
            mouse (reaper::embedMouseMove, { knob.x, knob.y });
        if (step % 5 == 0)
            mouse (reaper::embedMouseWheel, { knob.x, knob.y }, step % 10 == 0 ? 120 : -120);

        reaper::EmbedSizeHints hints {};
        EXPECT_EQ (embed.handleEmbedMessage (reaper::embedSizeHints, 0, address (&hints)), 1);
    }

    // What JUCE's thread does meanwhile, one piece a call.
    void messageThreadStep (int step, StripRenderer& column)
    {
        auto& parameters = processor.getParameters();
        auto* parameter = parameters[step % parameters.size()];
        parameter->setValueNotifyingHost (values (rng));

        if (step % 8 == 0)
            column.render (170);

        if (step % 12 == 0)
            applyFamilyTheme ((step / 12) % numFamilyThemes);
        else if (step % 5 == 0)
            liveEdit (step);
        else if (step % 19 == 0)
            loadSavedTheme();

        if (step % 30 == 0)
            toggleEditor();
    }

    // As the theme editor's picker does: the palette changes, the counter
    // does not.
    static void liveEdit (int step)
    {
        auto theme = getCurrentThemeColours();
        theme.colours[3] = juce::Colour::fromHSV ((float) (step % 100) / 100.0f, 0.6f, 0.8f, 1.0f);
        ThemePalette::applyColours (theme);
    }

    void toggleEditor()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
        else
        {
            editor.reset (processor.createEditorIfNeeded());
        }
    }

    StripRenderer referenceLayout { processor, nullptr, StripRenderer::compact };
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::mt19937 rng { 3 };
    std::uniform_real_distribution<float> values { 0.0f, 1.0f };
};

TEST_F (StripThreads, StripDrawnOnTheHostThreadWhileJucesThreadChangesParametersThemesAndMeters)
{
    // The console's column of this instance, with the same meter record.
    StripRenderer column (processor, embed.getMeterBallistics(), StripRenderer::wide);

    // The editor's texts are laid out once before the host's thread starts:
    // with a view open the editor runs on the host's thread, never beside it.
    toggleEditor();
    ASSERT_NE (editor, nullptr);
    editor->createComponentSnapshot (editor->getLocalBounds());

    const AudioThread audio (processor);
    constexpr int hostSteps = 40;
    std::atomic<int> hostStepsDone { 0 };
    std::thread host ([&] {
        for (int step = 0; step < hostSteps; ++step, ++hostStepsDone)
            hostStep (step);
    });

    int step = 0;
    EXPECT_TRUE (test::runMessageLoopUntil ([&] {
        messageThreadStep (step++, column);
        return hostStepsDone.load() == hostSteps;
    }, 240000));
    host.join();

    if (editor != nullptr)
        toggleEditor();

    EXPECT_GT (step, 0);
    for (auto& bitmap : mixers)
        EXPECT_TRUE (bitmap.guardsIntact());
    EXPECT_TRUE (panel.guardsIntact());
}

// The console takes clicks on JUCE's thread; what they edit reaches the host
// on its thread with its next message, a paint included.
TEST_F (StripThreads, ConsoleWorkForTheHostIsServedByTheHostsPaints)
{
    const StripRenderer wideLayout (processor, nullptr, StripRenderer::wide);
    const auto& toggle = wideLayout.getPage (StripRenderer::widePage).toggles[0];
    auto* switchParameter = toggle.parameter;
    const auto before = switchParameter->getValue();
    const auto toggleCentre = toggle.hitBounds.getCentre() * (170.0f / StripRenderer::logicalWidth);

    // In REAPER: the console's columns read the track's name and number,
    // which the host's thread reads for them beside JUCE's.
    test::FakeReaperWorld world;
    auto& project = world.addProject ("first");
    auto& track = world.addTrack (1.0, "Vocals");
    test::FakeReaperHost reaperHost (world, &track, &project);
    processor.setIHostApplication (&reaperHost);
    const auto& mix = referenceLayout.getPage (StripRenderer::mixPage);

    // 1: the console is open; 2: a click on its column waits for the host;
    // 3: the host's paints have served it. The pointer crosses the mixer
    // strip meanwhile.
    std::atomic<int> phase { 0 };
    std::thread::id hostId;
    std::thread host ([&] {
        hostId = std::this_thread::get_id();
        mouse (reaper::embedLeftButtonDown, StripRenderer::stripsButtonBounds().getCentre()); // opens the console
        phase = 1;
        for (int step = 0; phase.load() < 3 && step < 20000; ++step)
        {
            paint (step, true);
            const auto& knob = mix.knobs[(size_t) step % mix.knobs.size()];
            mouse (reaper::embedMouseMove, { knob.x + (float) (step % 3) * 20.0f, knob.y });
            if (phase.load() == 2 && switchParameter->getValue() != before)
                phase = 3;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    const AudioThread audio (processor);
    int step = 0;
    EXPECT_TRUE (test::runMessageLoopUntil ([&] {
        auto* window = StripConsole::getShared()->getWindow();
        if (phase.load() == 1 && window != nullptr && ! window->getColumns().isEmpty())
        {
            // A click on the first column's switch, handed over as the
            // column's own mouseDown hands it.
            window->runWhereHostAccepts (*window->getColumns()[0], [toggleCentre] (StripRenderer& strip, int width) {
                return strip.mouseDown (toggleCentre, width, {});
            }, false);
            phase = 2;
        }
        else if (phase.load() == 2)
        {
            // Other parameters move meanwhile, as automation moves them.
            auto* other = processor.getParameters()[++step % processor.getParameters().size()];
            if (other != switchParameter)
                other->setValueNotifyingHost (values (rng));
        }
        return phase.load() == 3;
    }, 120000));
    host.join();
    processor.setIHostApplication (nullptr);

    EXPECT_NE (switchParameter->getValue(), before);
    EXPECT_GT (world.countCalls ("GetMediaTrackInfo_Value IP_TRACKNUMBER"), 0);
    for (const auto& thread : world.callThreads())
        EXPECT_EQ (thread, hostId);
}
} // namespace
} // namespace torvel
