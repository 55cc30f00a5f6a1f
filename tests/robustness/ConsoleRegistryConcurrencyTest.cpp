// A host may build and destroy plug-in instances on a thread of its own
// while the console, on the message thread, lists them. Built with
// ThreadSanitizer, any unguarded access to the instance list stops the
// program, and a listed instance that was already gone would be read after
// its destruction.

#include "MessagePump.h"
#include "StripConsole.h"
#include "StripEmbed.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace torvel
{
namespace
{
TEST (ConsoleRegistryConcurrency, InstancesComeAndGoWhileTheConsoleListsThem)
{
    TorvelAudioProcessor resident; // keeps the console alive throughout
    auto console = StripConsole::getShared();

    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < 12; ++i)
        {
            auto a = std::make_unique<TorvelAudioProcessor>();
            auto b = std::make_unique<TorvelAudioProcessor>();
            a.reset();
            b.reset();
        }
        done = true;
    });

    // The console's timer on the message thread: list, then read each
    // instance's track. An instance being destroyed meanwhile waits for the
    // message thread before its embedding goes.
    long listings = 0, trackReads = 0;
    test::runMessageLoopUntil ([&] {
        for (auto* instance : console->findInstances())
            if (auto* embed = instance->getStripEmbed())
                trackReads += embed->getTrackInfo().name == "Torvel" ? 1 : 0;
        ++listings;
        return done.load();
    }, 120000);
    host.join();

    EXPECT_TRUE (done.load());
    EXPECT_GT (listings, 0);
    EXPECT_GT (trackReads, 0);
    EXPECT_EQ (console->getInstances(), std::vector<TorvelAudioProcessor*> { &resident });
}
} // namespace
} // namespace torvel
