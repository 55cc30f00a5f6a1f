#pragma once

#include "ReaperInterfaces.h"
#include "ReaperTrack.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace torvel
{
class TorvelAudioProcessor;
struct MeterBallistics;

// The per-instance object that answers REAPER: it hands REAPER the embedded-UI
// interface when REAPER asks the edit controller for it, draws the instance's
// compact strip into REAPER's mixer panel and a placeholder bar into its track
// panel, passes REAPER's mouse messages to the strip, and tells the console
// which track holds the instance. Outside REAPER nobody asks, and every REAPER
// call is skipped.
//
// Created last by the processor and destroyed first; registers the instance
// with the console while it lives.
class StripEmbed
{
public:
    explicit StripEmbed (TorvelAudioProcessor& processor);
    ~StripEmbed();

    // What the processor hands JUCE's VST3 client.
    juce::VST3ClientExtensions* getClientExtensions() noexcept;

    // The holding track and whether its project is the one in front. REAPER
    // is asked only on the host's thread (StripConsole::isHostThread), and
    // the answer is remembered; on any other thread the answer is the one
    // last read there. Any thread: what was read is guarded.
    TrackInfo getTrackInfo() const;
    bool isInCurrentProject() const;

    // The instance's meter record, shared by its mixer strip and its console
    // column.
    MeterBallistics* getMeterBallistics() noexcept;

    // One embedded-UI message, on the host's user-interface thread. Off
    // JUCE's message thread, a message that may edit (a press, a drag, a
    // release, a double click, the wheel), or that finds edits the console
    // left for the host, makes the sending thread the message thread for the
    // whole message (see MessageThreadLoan), so that the edits reach the
    // host on that thread; the others (paints, hover moves, size hints, and
    // the console's reading of REAPER) run at once beside JUCE's thread.
    reaper::EmbedValue handleEmbedMessage (Steinberg::int32 message, reaper::EmbedValue parm2, reaper::EmbedValue parm3);

    class Impl;

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (StripEmbed)
};
} // namespace torvel
