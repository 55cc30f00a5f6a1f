#pragma once

#include "ReaperInterfaces.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace torvel
{
// What the console shows of the track that holds an instance.
struct TrackInfo
{
    juce::String name { "Torvel" };
    int trackNumber = 0;             // 0: no track (or not REAPER)
    std::uint32_t colour = 0xFF8A948E; // ARGB

    bool operator== (const TrackInfo&) const = default;
};

// Questions the plug-in asks REAPER about the track and project that hold an
// instance. Every call is guarded: with no host interface, or without a
// function it needs, each answers with its default or does nothing.
namespace ReaperTrack
{
    // The holding track's name, number and custom colour; the defaults for
    // whatever cannot be read.
    TrackInfo readTrackInfo (ReaperHostInterface* host);

    // True unless REAPER can tell that the instance's project is not the one
    // in front. Without a host, or without "EnumProjects", always true.
    bool isInCurrentProject (ReaperHostInterface* host);

    // Opens the floating window of this plug-in on the holding track when the
    // track (its effect chain and its input chain together) holds exactly one
    // instance of it. True when a window was opened.
    bool showOnlyInstanceOnTrack (ReaperHostInterface* host);

    // REAPER's doubles as the int it means: truncated, with what fits no int
    // (not-a-number, out of range) read as 0.
    int truncateToInt (double value) noexcept;

    // Text from a fixed buffer that the host filled and need not have
    // terminated: its last byte is made the terminator and nothing past it is
    // read.
    juce::String terminatedText (char* buffer, size_t size);
} // namespace ReaperTrack
} // namespace torvel
