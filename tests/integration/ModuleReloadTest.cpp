// A host may unload the module once its last instance is gone and load it
// again, any number of times. Nothing the module opens may outlive it: the
// X server takes only so many clients, for every program on its display.
// Each round loads the built module, makes an instance as a host does,
// clicks its mixer strip as REAPER does (the click reads the modifier keys
// from the X server), releases everything and unloads the module.

#include "ReaperInterfaces.h"
#include "Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace torvel
{
namespace
{
// The process's sockets, its X connections among them.
int openSockets()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd"))
    {
        std::error_code error;
        const auto target = std::filesystem::read_symlink (entry.path(), error);
        if (! error && target.string().rfind ("socket:", 0) == 0)
            ++count;
    }
    return count;
}

reaper::EmbedValue sendMouse (reaper::IReaperUIEmbedInterface& embedded, Steinberg::int32 message, int x, int y)
{
    reaper::EmbedDrawInfo info {};
    info.context = 0;
    info.width = 125;
    info.mouseX = x;
    info.mouseY = y;
    return embedded.dispatch (message, 0, reinterpret_cast<reaper::EmbedValue> (&info));
}

TEST (ModuleReload, EveryLoadTakesItsXConnectionsAwayWithIt)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under tests/run-under-x.sh";
    constexpr int rounds = 6;
    int afterFirstRound = -1;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        test::LoadedModule module;
        ASSERT_NE (module.factory, nullptr) << dlerror();
        {
            test::TestHostApplication host;
            test::HostedPlugin plugin (module, &host);
            ASSERT_TRUE (plugin.isReady());
            auto* embedded = test::queryFrom<reaper::IReaperUIEmbedInterface> (plugin.controller,
                                                                               reaper::IReaperUIEmbedInterface::iid);
            ASSERT_NE (embedded, nullptr);

            // A hover leaves the X server alone; a press asks it which keys
            // are held, through a connection of the instance's.
            const int beforeClick = openSockets();
            sendMouse (*embedded, reaper::embedMouseMove, 60, 60);
            EXPECT_EQ (openSockets(), beforeClick);
            sendMouse (*embedded, reaper::embedLeftButtonDown, 60, 60);
            sendMouse (*embedded, reaper::embedLeftButtonUp, 60, 60);
            EXPECT_EQ (openSockets(), beforeClick + 1);

            embedded->release();
        }
        module.unload();

        const int sockets = openSockets();
        if (round == 0)
            afterFirstRound = sockets;
        else
            EXPECT_EQ (sockets, afterFirstRound);
    }
}
} // namespace
} // namespace torvel
