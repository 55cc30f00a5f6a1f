/*
 * Checks the console that all plug-in instances share: how long it lives and which instances it
 * lists. Creating a processor puts it on the list and destroying it takes it off. getInstances
 * gives the whole list in order of creation, while findInstances narrows it to the current project
 * and sorts it by track.
 */
#include "StripConsole.h"

#include "ReaperInstances.h"
#include "StripEmbed.h"
#include "TorvelAudioProcessor.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using ConsoleWorld = test::ReaperInstances;

TEST (StripConsole, OneConsoleWhileAnyInstanceLives)
{
    // Weak, so that the test does not itself keep the console alive past the instances.
    std::weak_ptr<StripConsole> firstConsole;
    {
        ConsoleWorld w;
        auto& a = w.addInstance (1);
        auto& b = w.addInstance (2);
        firstConsole = StripConsole::getShared();
        EXPECT_EQ (firstConsole.lock()->getInstances(), (std::vector<TorvelAudioProcessor*> { &a, &b }));
    }
    EXPECT_TRUE (firstConsole.expired());

    ConsoleWorld w;
    auto& c = w.addInstance (1);
    auto console = StripConsole::getShared();
    EXPECT_EQ (console->getInstances(), std::vector<TorvelAudioProcessor*> { &c });
}

TEST (StripConsole, FindsTheCurrentProjectsInstancesOrderedByTrack)
{
    ConsoleWorld w;
    auto& other = w.world.addProject ("other");
    auto& a = w.addInstance (3);
    auto& b = w.addInstance (1);
    auto& elsewhere = w.addInstance (1, &other);
    auto& c = w.addInstance (1);
    auto& noTrack = w.addInstance (0);

    auto console = StripConsole::getShared();
    // Track 0 sorts first, and b and c, both on track 1, keep their order of creation.
    EXPECT_EQ (console->findInstances(), (std::vector<TorvelAudioProcessor*> { &noTrack, &b, &c, &a }));

    w.world.currentProject = &other;
    EXPECT_EQ (console->findInstances(), std::vector<TorvelAudioProcessor*> { &elsewhere });

    // Without "EnumProjects" nothing can be told apart: every instance shows.
    w.world.missingFunctions.insert ("EnumProjects");
    EXPECT_EQ (console->findInstances().size(), 5u);
}

TEST (StripConsole, InstancesOutsideReaperAreAlwaysListed)
{
    // Neither is given a host, so no project can rule them out.
    TorvelAudioProcessor first, second;
    auto console = StripConsole::getShared();
    EXPECT_EQ (console->findInstances(), (std::vector<TorvelAudioProcessor*> { &first, &second }));
}

TEST (StripConsole, RemovalTakesTheInstanceOffTheList)
{
    ConsoleWorld w;
    w.addInstance (1);
    auto& b = w.addInstance (2);
    auto console = StripConsole::getShared();

    // The reference to b stays valid: the vector moves its pointers, not the processors.
    w.instances.erase (w.instances.begin());
    EXPECT_EQ (console->getInstances(), std::vector<TorvelAudioProcessor*> { &b });
    // No window was opened, and the removal must not create one.
    EXPECT_EQ (console->getWindow(), nullptr);
}
} // namespace
} // namespace torvel
