#pragma once

// Plug-in instances inside the stand-in for REAPER, each with the host
// context its controller received.

#include "FakeReaperHost.h"
#include "TorvelAudioProcessor.h"

#include <deque>
#include <memory>
#include <vector>

namespace torvel::test
{
struct ReaperInstances
{
    FakeReaperWorld world;
    FakeProject& first = world.addProject ("first");
    std::deque<FakeReaperHost> hosts;
    std::vector<std::unique_ptr<TorvelAudioProcessor>> instances;

    // A new instance on a new track of that number (on no track for 0), in
    // the first project unless another is given.
    TorvelAudioProcessor& addInstance (double trackNumber, FakeProject* project = nullptr)
    {
        auto* track = trackNumber > 0 ? &world.addTrack (trackNumber, std::string ("Track ").append (std::to_string ((int) trackNumber)))
                                      : nullptr;
        auto& host = hosts.emplace_back (world, track, project != nullptr ? project : &first);
        auto& instance = *instances.emplace_back (std::make_unique<TorvelAudioProcessor>());
        instance.setIHostApplication (&host);
        return instance;
    }
};
} // namespace torvel::test
