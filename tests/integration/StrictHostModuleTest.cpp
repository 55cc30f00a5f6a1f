// The built Torvel.vst3 in a host of the test's own that ends the process on
// any X error it did not trap itself, as GTK 2 hosts do (Xlib's default
// handler does the same). The host opens the editor's view in a window of
// its own, sends the view the focus traffic an embedding host sends, and
// closes the view, hides its window or destroys it while the plug-in still
// has that traffic queued; meanwhile another program's windows take the
// focus and vanish. Cycle after cycle the process must live, and once the
// module is unloaded nothing of it may be left in charge of X errors.

#include "HostQuitsOnXErrors.h"
#include "OpenView.h"
#include "RunLoopFrame.h"
#include "TemporaryFolder.h"
#include "Vst3TestHost.h"
#include "XConnection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace torvel
{
namespace
{
enum class Ending
{
    viewClosed,     // the host closes the view, then its window goes
    windowHidden,   // the host hides its window first, then closes the view
    windowDestroyed // the host destroys its window, and the plug-in's with it, first
};

class StrictHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (home.exists());
        setenv ("HOME", home.path().c_str(), 1);

        test::quitOnXErrors();
        x = std::make_unique<test::XConnection>();
        host = std::make_unique<test::HostConnection>();
        ASSERT_TRUE (x->isOpen()) << "no X display: run under tests/run-under-x.sh";
        ASSERT_TRUE (host->isOpen());
        // The test host's connection installs a forgiving handler of its own.
        test::quitOnXErrors();
    }

    void TearDown() override
    {
        host.reset();
        x.reset();
    }

    // Serves the run loop until the plug-in has read everything the server
    // has sent it so far.
    void serveUntilQuiet (test::RunLoop& loop)
    {
        host->sync();
        ASSERT_TRUE (loop.runUntil ([&] { return ! loop.serve (0); }));
    }

    void runCycle (test::HostedPlugin& plugin, test::RunLoop& loop, Ending ending)
    {
        auto frame = std::make_unique<test::RunLoopFrame> (*x, loop, 60, 60, 260, 764);
        auto view = std::make_unique<test::OpenView> (*plugin.controller, *frame);
        ASSERT_TRUE (view->isOpen());

        test::XConnection::WindowId pluginWindow = 0;
        ASSERT_TRUE (loop.runUntil ([&] {
            pluginWindow = x->firstChild (frame->window());
            return pluginWindow != 0 && x->isViewable (pluginWindow);
        }));

        test::sendFocusTraffic (host->get(), pluginWindow, 40);
        serveUntilQuiet (loop);

        test::sendFocusTraffic (host->get(), pluginWindow, 40);
        host->sync();

        switch (ending)
        {
            case Ending::viewClosed:
                break;
            case Ending::windowHidden:
                host->hide (frame->window());
                serveUntilQuiet (loop);
                test::sendFocusTraffic (host->get(), pluginWindow, 10);
                break;
            case Ending::windowDestroyed:
                host->destroy (frame->window());
                serveUntilQuiet (loop);
                break;
        }

        view.reset();
        frame.reset();
        serveUntilQuiet (loop);
    }

    test::TemporaryFolder home { "torvel-strict-host" };
    std::unique_ptr<test::XConnection> x;
    std::unique_ptr<test::HostConnection> host;
};

TEST_F (StrictHost, TheProcessOutlivesEveryViewClosedHiddenOrDestroyedWithEventsQueued)
{
    constexpr int cyclesPerEnding = 8;
    test::LoadedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    int cycles = 0;

    {
        test::TestHostApplication hostApplication;
        test::HostedPlugin plugin (module, &hostApplication);
        ASSERT_TRUE (plugin.isReady());
        test::RunLoop loop;
        const test::VanishingFocusWindows otherProgram;

        for (int round = 0; round < cyclesPerEnding; ++round)
            for (auto ending : { Ending::viewClosed, Ending::windowHidden, Ending::windowDestroyed })
            {
                runCycle (plugin, loop, ending);
                if (HasFatalFailure())
                    return;
                ++cycles;
            }

        std::printf ("%d views opened and closed beside %d vanished focus windows\n", cycles, otherProgram.rounds());
    }

    module.unload();
    const auto owner = test::ownerOfTheXErrorHandler();
    EXPECT_NE (owner, "") << "the process's X error handler is code that has gone";
    EXPECT_EQ (owner.find ("Torvel.so"), std::string::npos) << "the unloaded module's handler is still in charge";
}
} // namespace
} // namespace torvel
