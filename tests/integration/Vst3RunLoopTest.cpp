// Two editors of the built Torvel.vst3, each in a window of a small host of
// the test's own whose view frames offer the plug-in a Linux run loop, as the
// VST3 interfaces ask of a host. Some hosts hand every view the same run loop
// object, others one per view. Either way, closing one editor must leave the
// other served (it repaints and takes clicks) until it closes too, and the
// last one to close must leave nothing registered with any run loop.
//
// The plug-in's editors share one event handler, registered with one run
// loop at a time; the host side is plain VST3 and Xlib, with no JUCE.

#include "OpenView.h"
#include "RunLoopFrame.h"
#include "TemporaryFolder.h"
#include "Vst3TestHost.h"
#include "XConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace torvel
{
namespace
{
using test::RunLoop;

constexpr unsigned long magenta = 0xff00ff;

// An open editor: the instance's view in a top-level window of the host.
class OpenEditor
{
public:
    OpenEditor (const test::XConnection& xIn, test::HostedPlugin& pluginIn, RunLoop& loop, int left)
        : x (xIn),
          plugin (pluginIn),
          runLoop (loop),
          frame (std::make_unique<test::RunLoopFrame> (x, loop, left, 40, 260, 764)),
          view (std::make_unique<test::OpenView> (*plugin.controller, *frame))
    {
    }

    // As a host closes an editor: the view is removed and released, then the
    // window goes.
    ~OpenEditor()
    {
        view.reset();
        frame.reset();
    }

    bool isOpen() const { return view->isOpen(); }
    std::pair<int, int> size() const { return view->size(); }

    // Whether the plug-in's window is on the screen.
    bool isShown() const { return x.isViewable (pluginWindow()); }

    // The plug-in's own window inside the host's, once it made one.
    test::XConnection::WindowId pluginWindow() const { return x.firstChild (frame->window()); }

    // Paints the plug-in's window over in magenta behind its back, then tells
    // it that the window was uncovered, as the X server does.
    void paintOverAndExpose()
    {
        const auto [width, height] = size();
        x.fill (pluginWindow(), width, height, magenta);
        x.expose (pluginWindow(), width, height);
    }

    // Magenta pixels left in the plug-in's window.
    int magentaPixels() const
    {
        const auto [width, height] = size();
        return x.countPixels (pluginWindow(), width, height, magenta);
    }

    // A left click at a point of the view, sent to the plug-in's window.
    void click (int atX, int atY) { x.click (pluginWindow(), atX, atY); }

    const test::XConnection& x;
    test::HostedPlugin& plugin;
    RunLoop& runLoop;

private:
    std::unique_ptr<test::RunLoopFrame> frame;
    std::unique_ptr<test::OpenView> view;
};

enum class RunLoops
{
    sharedByAllViews,
    onePerView
};

struct Case
{
    RunLoops runLoops;
    bool firstOpenedClosesFirst;
};

std::string nameOf (const Case& c)
{
    return std::string (c.runLoops == RunLoops::sharedByAllViews ? "SharedRunLoop" : "RunLoopPerView")
           + (c.firstOpenedClosesFirst ? "_FirstOpenedClosesFirst" : "_LastOpenedClosesFirst");
}

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << nameOf (c);
}

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return nameOf (info.param);
}

class Vst3RunLoop : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // The plug-in's settings and themes start from their defaults.
        ASSERT_TRUE (home.exists());
        setenv ("HOME", home.path().c_str(), 1);

        x = std::make_unique<test::XConnection>();
        ASSERT_TRUE (x->isOpen()) << "no X display: run under tests/run-under-x.sh";
    }

    void TearDown() override { x.reset(); }

    // Serves every run loop the host still has, as its event loop would,
    // until `done` holds or only a hung test would still be waiting.
    template <typename Condition>
    static bool serveUntil (const std::vector<RunLoop*>& loops, Condition&& done)
    {
        return test::serveUntil (loops, std::forward<Condition> (done), test::hungAfter);
    }

    static size_t registrations (const std::vector<RunLoop*>& loops)
    {
        size_t count = 0;
        for (auto* loop : loops)
            count += loop->registrations();
        return count;
    }

    test::TemporaryFolder home { "torvel-run-loop" };
    std::unique_ptr<test::XConnection> x;
};

// Where the DELTA button sits in the compact view at its base size, which
// the editor opens at with a fresh home.
constexpr int deltaX = 205, deltaY = 603;

TEST_P (Vst3RunLoop, ClosingOneEditorLeavesTheOtherServed)
{
    test::LoadedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();

    test::TestHostApplication host;
    test::HostedPlugin instanceA (module, &host), instanceB (module, &host);
    ASSERT_TRUE (instanceA.isReady());
    ASSERT_TRUE (instanceB.isReady());

    RunLoop sharedLoop, loopOfB;
    const bool shared = GetParam().runLoops == RunLoops::sharedByAllViews;
    auto& loopA = sharedLoop;
    auto& loopB = shared ? sharedLoop : loopOfB;
    std::vector<RunLoop*> loops { &loopA };
    if (! shared)
        loops.push_back (&loopB);

    auto editorA = std::make_unique<OpenEditor> (*x, instanceA, loopA, 40);
    auto editorB = std::make_unique<OpenEditor> (*x, instanceB, loopB, 400);
    ASSERT_TRUE (editorA->isOpen());
    ASSERT_TRUE (editorB->isOpen());
    ASSERT_EQ (editorA->size(), std::make_pair (260, 764));
    ASSERT_EQ (editorB->size(), std::make_pair (260, 764));
    EXPECT_GT (registrations (loops), 0u);

    // Both windows shown before one goes.
    ASSERT_TRUE (serveUntil (loops, [&] { return editorA->isShown() && editorB->isShown(); }));

    auto& closing = GetParam().firstOpenedClosesFirst ? editorA : editorB;
    auto& staying = GetParam().firstOpenedClosesFirst ? editorB : editorA;
    auto* closedLoop = &closing->runLoop;
    closing.reset();

    // A host may drop the closed view's own run loop now; the plug-in must
    // have left it, and still be registered with the one that remains.
    std::vector<RunLoop*> remaining { &staying->runLoop };
    if (! shared)
    {
        EXPECT_EQ (closedLoop->registrations(), 0u);
    }
    EXPECT_GT (staying->runLoop.registrations(), 0u);

    // Uncovered, the remaining editor paints itself again.
    staying->paintOverAndExpose();
    EXPECT_GT (staying->magentaPixels(), 0);
    EXPECT_TRUE (serveUntil (remaining, [&] { return staying->magentaPixels() == 0; }))
        << staying->magentaPixels() << " pixels still show what was drawn over the editor";

    // And a click on its DELTA button reaches the parameter.
    const auto delta = staying->plugin.findParameter (u"Delta");
    ASSERT_NE (delta, Steinberg::Vst::kNoParamId);
    ASSERT_EQ (staying->plugin.controller->getParamNormalized (delta), 0.0);
    staying->plugin.handler.clear();
    staying->click (deltaX, deltaY);
    EXPECT_TRUE (serveUntil (remaining, [&] { return staying->plugin.controller->getParamNormalized (delta) == 1.0; }));
    EXPECT_EQ (staying->plugin.handler.performed(), (std::vector<std::pair<Steinberg::Vst::ParamID, double>> { { delta, 1.0 } }));

    // The last editor to close leaves every run loop.
    staying.reset();
    EXPECT_EQ (registrations (loops), 0u);
}

INSTANTIATE_TEST_SUITE_P (Hosts, Vst3RunLoop,
                          ::testing::Values (Case { RunLoops::sharedByAllViews, false },
                                             Case { RunLoops::sharedByAllViews, true },
                                             Case { RunLoops::onePerView, false },
                                             Case { RunLoops::onePerView, true }),
                          caseName);
} // namespace
} // namespace torvel
