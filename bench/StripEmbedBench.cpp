// What REAPER's mixer costs its user-interface thread: every frame it sends
// each visible embedded strip an optional paint, and mostly nothing has
// changed. Through the built Torvel.vst3, 20 instances, one frame of
// optional paints per iteration, timed on the host's thread (wall time:
// waiting counts), first with no plug-in view open (on Linux JUCE then runs
// a message thread of its own beside the host's) and then with one view
// open in a frame that offers the host's run loop (JUCE then runs on the
// host's thread). The two should cost about the same; the ratio is printed
// at the end.
//
// It opens a view, so it needs an X server:
//     tests/run-under-x.sh build/release/bench/torvel_strip_embed_bench

#include "FakeReaperHost.h"
#include "OpenView.h"
#include "RunLoopFrame.h"
#include "Vst3TestHost.h"
#include "XConnection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace torvel
{
namespace
{
constexpr int instanceCount = 20;
constexpr int stripWidth = 125;

reaper::EmbedValue address (void* p) { return reinterpret_cast<reaper::EmbedValue> (p); }

// Twenty instances in the mixer, each with its embedded interface and the
// bitmap REAPER paints it into.
struct Mixer
{
    Mixer()
    {
        for (int i = 0; i < instanceCount; ++i)
        {
            auto& strip = strips.emplace_back (std::make_unique<Strip> (module, host));
            if (strip->embedded == nullptr)
                return;
            strip->paint (false); // the first picture of each
        }
        ready = true;
    }

    ~Mixer()
    {
        view.reset();
        frame.reset();
    }

    // One frame of REAPER's mixer timer.
    void frameOfOptionalPaints()
    {
        for (auto& strip : strips)
            benchmark::DoNotOptimize (strip->paint (true));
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
        Strip (const test::LoadedModule& module, test::TestHostApplication& host) : plugin (module, &host)
        {
            if (plugin.isReady())
                embedded = test::queryFrom<reaper::IReaperUIEmbedInterface> (plugin.controller,
                                                                             reaper::IReaperUIEmbedInterface::iid);
        }

        ~Strip()
        {
            if (embedded != nullptr)
                embedded->release();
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

        test::HostedPlugin plugin;
        reaper::IReaperUIEmbedInterface* embedded = nullptr;
        test::FakeBitmap bitmap { stripWidth, 400 };
    };

    test::LoadedModule module;
    test::TestHostApplication host;
    std::vector<std::unique_ptr<Strip>> strips;
    bool ready = false;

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
void timeFrames (benchmark::State& state)
{
    auto& m = mixer();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        m.frameOfOptionalPaints();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());

        if (m.view.has_value())
            m.runLoop.serve (0);
    }
    state.counters["paints"] = benchmark::Counter ((double) instanceCount * (double) state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

void optionalPaintsNoViewOpen (benchmark::State& state)
{
    if (! mixer().ready)
        return state.SkipWithError ("the module or an instance could not be made");
    timeFrames (state);
}

void optionalPaintsViewOpen (benchmark::State& state)
{
    if (! mixer().ready || (! mixer().view.has_value() && ! mixer().openView()))
        return state.SkipWithError ("no view could be opened (run under tests/run-under-x.sh)");
    timeFrames (state);
}

// The order matters: the view stays open once opened.
BENCHMARK (optionalPaintsNoViewOpen)->UseManualTime()->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (optionalPaintsViewOpen)->UseManualTime()->Unit (benchmark::kMicrosecond)->MinTime (2.0);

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
    const auto noView = times.find ("optionalPaintsNoViewOpen"), viewOpen = times.find ("optionalPaintsViewOpen");
    if (noView != times.end() && viewOpen != times.end() && viewOpen->second > 0.0)
        std::printf ("host thread per frame of %d optional paints: %.1f us with no view open, %.1f us with the view open; "
                     "ratio %.2f\n",
                     torvel::instanceCount, noView->second, viewOpen->second, noView->second / viewOpen->second);

    torvel::mixerHolder().reset();
    benchmark::Shutdown();
    return 0;
}
