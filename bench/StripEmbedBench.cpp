// What REAPER's mixer costs its user-interface thread, through the built
// Torvel.vst3 with 20 instances, timed on the host's thread (wall time:
// waiting counts):
//  - every frame REAPER sends each visible embedded strip an optional
//    paint, and mostly nothing has changed: one frame of optional paints
//    per iteration;
//  - the pointer crossing the mixer sends each strip it passes a move: one
//    move to each strip per iteration, onto a knob and off it in turn;
// each first with no plug-in view open (on Linux JUCE then runs a message
// thread of its own beside the host's) and then with one view open in a
// frame that offers the host's run loop (JUCE then runs on the host's
// thread). Each pair should cost about the same.
//  - With no view open, an audio thread playing through every instance (the
//    meters move) and a frame of paints every 33 ms: the host thread's time
//    inside the plug-in per second, with the console window closed and then
//    open. The console draws on JUCE's thread; the host's thread only reads
//    REAPER's tracks for it, so the two should cost about the same.
// The ratios are printed at the end.
//
// It opens a view, so it needs an X server:
//     tests/run-under-x.sh build/release/bench/torvel_strip_embed_bench

#include "FakeReaperHost.h"
#include "OpenView.h"
#include "RunLoopFrame.h"
#include "Vst3TestHost.h"
#include "XConnection.h"

#include <benchmark/benchmark.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace torvel
{
namespace
{
constexpr int instanceCount = 20;
constexpr int stripWidth = 125;
constexpr int blockSize = 256;
constexpr auto frameInterval = std::chrono::milliseconds (33);

// Where the hovering pointer goes, in pixels of the 125-pixel strip (one a
// strip unit): the MIX page's gate threshold knob, and the meters above it.
constexpr int onKnobX = 25, onKnobY = 196, offKnobX = 62, offKnobY = 5;

reaper::EmbedValue address (void* p) { return reinterpret_cast<reaper::EmbedValue> (p); }

// Twenty instances in the mixer, each with its embedded interface and the
// bitmap REAPER paints it into.
struct Mixer
{
    Mixer()
    {
        project = &world.addProject ("song");
        for (int i = 0; i < instanceCount; ++i)
        {
            auto& track = world.addTrack ((double) i + 1.0, "Track " + std::to_string (i + 1));
            auto& strip = strips.emplace_back (std::make_unique<Strip> (module, world, track, *project));
            if (strip->embedded == nullptr)
                return;
            strip->paint (false); // the first picture of each
        }
        ready = strips.size() == (size_t) instanceCount && strips.back()->audio != nullptr;
    }

    ~Mixer()
    {
        stopAudio();
        view.reset();
        frame.reset();
    }

    // One frame of REAPER's mixer timer.
    void frameOfOptionalPaints()
    {
        for (auto& strip : strips)
            benchmark::DoNotOptimize (strip->paint (true));
    }

    // The pointer passing over every strip, onto the knob or off it.
    void frameOfHoverMoves (bool ontoKnob)
    {
        for (auto& strip : strips)
            benchmark::DoNotOptimize (ontoKnob ? strip->move (onKnobX, onKnobY) : strip->move (offKnobX, offKnobY));
    }

    void closeView()
    {
        view.reset();
        frame.reset();
    }

    // A click on the first strip's STRIPS button, then REAPER's frames until
    // the console's window is on the screen and a second more, while JUCE's
    // thread draws every column for the first time. (Those first pictures
    // take some milliseconds each, and the host's paints wait for the one
    // being drawn: once, when the console opens.)
    bool openConsole()
    {
        if (! x.isOpen())
            return false;
        strips.front()->press (104, 9);
        int settling = 0;
        for (int i = 0; i < 300 && settling < 30; ++i)
        {
            if (settling > 0 || x.findTopLevel ("Torvel") != 0)
                ++settling;
            frameOfOptionalPaints();
            std::this_thread::sleep_for (frameInterval);
        }
        return settling == 30;
    }

    // An audio thread that plays a block of noise through every instance
    // every 5 ms, at a level that swells and fades, so that the meters move.
    void startAudio()
    {
        if (audioThread.joinable())
            return;
        for (auto& strip : strips)
            strip->startProcessing();
        playing = true;
        audioThread = std::thread ([this] {
            for (int block = 0; playing.load(); ++block)
            {
                const float level = 0.5f + 0.45f * std::sin ((float) block * 0.05f);
                for (auto& strip : strips)
                    strip->process (level, block);
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });
    }

    void stopAudio()
    {
        if (! audioThread.joinable())
            return;
        playing = false;
        audioThread.join();
        for (auto& strip : strips)
            strip->stopProcessing();
    }

    bool openView()
    {
        if (! x.isOpen())
            return false;
        frame.emplace (x, runLoop);
        view.emplace (*strips.front()->plugin.controller, *frame);
        runLoop.serve (0);
        return view->isOpen();
    }

    struct Strip
    {
        Strip (const test::LoadedModule& module, test::FakeReaperWorld& world, test::FakeTrack& track,
               test::FakeProject& project)
            : host (world, &track, &project), plugin (module, &host)
        {
            if (! plugin.isReady())
                return;
            embedded = test::queryFrom<reaper::IReaperUIEmbedInterface> (plugin.controller,
                                                                         reaper::IReaperUIEmbedInterface::iid);
            audio = test::queryFrom<Steinberg::Vst::IAudioProcessor> (plugin.component,
                                                                      Steinberg::Vst::IAudioProcessor_iid);
        }

        ~Strip()
        {
            if (audio != nullptr)
                audio->release();
            if (embedded != nullptr)
                embedded->release();
        }

        reaper::EmbedValue mouse (Steinberg::int32 message, int x, int y)
        {
            auto info = test::abFilled<reaper::EmbedDrawInfo>();
            info.context = 0;
            info.dpi = 256;
            info.width = stripWidth;
            info.mouseX = x;
            info.mouseY = y;
            return embedded->dispatch (message, 0, address (&info));
        }

        reaper::EmbedValue move (int x, int y) { return mouse (reaper::embedMouseMove, x, y); }

        void press (int x, int y)
        {
            mouse (reaper::embedLeftButtonDown, x, y);
            mouse (reaper::embedLeftButtonUp, x, y);
        }

        // As a host starts playing: set up, activated, processing.
        void startProcessing()
        {
            Steinberg::Vst::ProcessSetup setup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, blockSize, 48000.0 };
            audio->setupProcessing (setup);
            plugin.component->setActive (true);
            audio->setProcessing (true);
        }

        void stopProcessing()
        {
            audio->setProcessing (false);
            plugin.component->setActive (false);
        }

        // One stereo block of noise at that level, in place.
        void process (float level, int block)
        {
            for (auto& channel : samples)
                for (size_t i = 0; i < channel.size(); ++i)
                    channel[i] = level * (float) (((unsigned) (block * 7919 + (int) i * 104729) % 2001u) / 1000.0 - 1.0);

            float* channels[2] = { samples[0].data(), samples[1].data() };
            Steinberg::Vst::AudioBusBuffers input {}, output {};
            input.numChannels = output.numChannels = 2;
            input.channelBuffers32 = output.channelBuffers32 = channels;

            Steinberg::Vst::ProcessData data;
            data.processMode = Steinberg::Vst::kRealtime;
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
            data.numSamples = blockSize;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &input;
            data.outputs = &output;
            audio->process (data);
        }

        reaper::EmbedValue paint (bool optional)
        {
            auto info = test::abFilled<reaper::EmbedDrawInfo>();
            info.context = 0;
            info.dpi = 256;
            info.width = stripWidth;
            info.flags = optional ? reaper::EmbedDrawInfo::optionalPaintFlag : 0;
            return embedded->dispatch (reaper::embedPaint, address (&bitmap), address (&info));
        }

        test::FakeReaperHost host;
        test::HostedPlugin plugin;
        reaper::IReaperUIEmbedInterface* embedded = nullptr;
        Steinberg::Vst::IAudioProcessor* audio = nullptr;
        test::FakeBitmap bitmap { stripWidth, 400 };
        std::array<std::vector<float>, 2> samples { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    };

    // Declared before the module: the instances refer to the world's tracks.
    test::FakeReaperWorld world;
    test::FakeProject* project = nullptr;
    test::LoadedModule module;
    std::vector<std::unique_ptr<Strip>> strips;
    bool ready = false;

    std::thread audioThread;
    std::atomic<bool> playing { false };

    test::XConnection x;
    test::RunLoop runLoop;
    std::optional<test::RunLoopFrame> frame;
    std::optional<test::OpenView> view;
};

// Made at the first benchmark, and destroyed before the program ends,
// while the module's threads are still there.
std::unique_ptr<Mixer>& mixerHolder()
{
    static std::unique_ptr<Mixer> instance;
    return instance;
}

Mixer& mixer()
{
    if (mixerHolder() == nullptr)
        mixerHolder() = std::make_unique<Mixer>();
    return *mixerHolder();
}

// Times one frame a iteration. Between frames the host's run loop is
// served, untimed, as a host serves it between its timer's frames.
template <typename Frame>
void timeFrames (benchmark::State& state, const char* counter, Frame&& frame)
{
    auto& m = mixer();
    int frames = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        frame (m, frames++);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());

        if (m.view.has_value())
            m.runLoop.serve (0);
    }
    state.counters[counter] = benchmark::Counter ((double) instanceCount * (double) state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

void timePaints (benchmark::State& state)
{
    timeFrames (state, "paints", [] (Mixer& m, int) { m.frameOfOptionalPaints(); });
}

void timeHoverMoves (benchmark::State& state)
{
    timeFrames (state, "moves", [] (Mixer& m, int frame) { m.frameOfHoverMoves (frame % 2 == 0); });
}

bool skipWithoutMixer (benchmark::State& state)
{
    if (mixer().ready)
        return false;
    state.SkipWithError ("the module or an instance could not be made");
    return true;
}

bool skipWithoutView (benchmark::State& state)
{
    if (skipWithoutMixer (state))
        return true;
    if (mixer().view.has_value() || mixer().openView())
        return false;
    state.SkipWithError ("no view could be opened (run under tests/run-under-x.sh)");
    return true;
}

void optionalPaintsNoViewOpen (benchmark::State& state)
{
    if (! skipWithoutMixer (state))
        timePaints (state);
}

void hoverMovesNoViewOpen (benchmark::State& state)
{
    if (! skipWithoutMixer (state))
        timeHoverMoves (state);
}

void optionalPaintsViewOpen (benchmark::State& state)
{
    if (! skipWithoutView (state))
        timePaints (state);
}

void hoverMovesViewOpen (benchmark::State& state)
{
    if (! skipWithoutView (state))
        timeHoverMoves (state);
}

// Seconds of REAPER's mixer with the audio playing and no view open: a
// frame of optional paints every 33 ms. The iteration's time is the host
// thread's time inside the plug-in per second.
void timeHostThreadPerSecond (benchmark::State& state)
{
    auto& m = mixer();
    m.closeView();
    m.startAudio();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        std::chrono::duration<double> inside {};
        while (next - start < std::chrono::seconds (2))
        {
            const auto frameStart = std::chrono::steady_clock::now();
            m.frameOfOptionalPaints();
            inside += std::chrono::steady_clock::now() - frameStart;
            next += frameInterval;
            std::this_thread::sleep_until (next);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (inside.count() / elapsed.count());
    }
}

void hostThreadPerSecondConsoleClosed (benchmark::State& state)
{
    if (! skipWithoutMixer (state))
        timeHostThreadPerSecond (state);
}

void hostThreadPerSecondConsoleOpen (benchmark::State& state)
{
    if (skipWithoutMixer (state))
        return;
    mixer().closeView();
    if (! mixer().openConsole())
        return state.SkipWithError ("the console did not open (run under tests/run-under-x.sh)");
    timeHostThreadPerSecond (state);
}

// The order matters: the view stays open once opened until the console's
// rows close it, and the console stays open once opened.
BENCHMARK (optionalPaintsNoViewOpen)->UseManualTime()->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (hoverMovesNoViewOpen)->UseManualTime()->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (optionalPaintsViewOpen)->UseManualTime()->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (hoverMovesViewOpen)->UseManualTime()->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (hostThreadPerSecondConsoleClosed)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (hostThreadPerSecondConsoleOpen)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);

// Keeps each benchmark's time per frame, to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (! run.error_occurred && run.run_type == Run::RT_Iteration)
                perFrame[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    std::map<std::string, double> perFrame;
};
} // namespace
} // namespace torvel

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    torvel::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto& times = reporter.perFrame;
    const auto printRatio = [&times] (const char* what, const char* first, const char* second, const char* unit) {
        const auto a = times.find (first), b = times.find (second);
        if (a != times.end() && b != times.end() && b->second > 0.0)
            std::printf ("%s: %.1f %s against %.1f %s; ratio %.2f\n", what, a->second, unit, b->second, unit,
                         a->second / b->second);
    };
    printRatio ("host thread per frame of 20 optional paints, no view open against the view open",
                "optionalPaintsNoViewOpen", "optionalPaintsViewOpen", "us");
    printRatio ("host thread per frame of 20 hover moves, no view open against the view open",
                "hoverMovesNoViewOpen", "hoverMovesViewOpen", "us");
    printRatio ("host thread per second, 20 instances playing, no view, the console open against closed",
                "hostThreadPerSecondConsoleOpen", "hostThreadPerSecondConsoleClosed", "ms");

    torvel::mixerHolder().reset();
    benchmark::Shutdown();
    return 0;
}
