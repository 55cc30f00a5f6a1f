#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace torvel
{
class TorvelAudioProcessor;

// The registry of every plug-in instance in this process, and the console
// window that shows the instances of REAPER's current project side by side.
// Each instance's embedding holds a share; the console goes with the last
// one, and a later instance starts a new one.
//
// Hosts may create and destroy instances on any thread: the instance list is
// guarded by the registry's lock, and the window and its columns are only
// ever deleted on the message thread.
class StripConsole
{
public:
    // The live console, or a new empty one.
    static std::shared_ptr<StripConsole> getShared();

    ~StripConsole();

    void addInstance (TorvelAudioProcessor& instance);

    // Takes the instance off the list and deletes its console columns at once
    // (they draw with the instance's meters); deletes the window when no
    // instance is left.
    void removeInstance (TorvelAudioProcessor& instance);

    // The registered instances, in registration order.
    std::vector<TorvelAudioProcessor*> getInstances() const;

    // The instances the console shows: those of REAPER's current project
    // whose embedding is in place, ordered by track number (registration
    // order among equal numbers). Off the host's thread, by what REAPER
    // last told there (see StripEmbed::getTrackInfo).
    std::vector<TorvelAudioProcessor*> findInstances() const;

    // Creates the window when there is none, brings its columns up to date and
    // shows it in front with keyboard focus.
    void showWindow();

    class Window;
    Window* getWindow() const noexcept { return window.get(); }

    //==============================================================================
    // The host's user-interface thread is the thread that sends REAPER's
    // embedded-UI messages; every embedding records it with each message.
    // REAPER's API may only be called there, and only there does REAPER
    // accept parameter edits. JUCE's message thread, where the console's
    // timer and mouse run, is that thread only while the host has attached
    // its run loop (a plug-in view is open); otherwise it is JUCE's own.
    void setHostThread (juce::Thread::ThreadID thread) noexcept { hostThread = thread; }

    // True on the host's thread, and while no host thread is known (nothing
    // sent a message yet, so there is no REAPER to ask either).
    bool isHostThread() const noexcept;

    // Called with an embedded-UI message, on the host's thread while it
    // holds JUCE's message-thread role: the console does there what it must
    // not do on another thread (see Window::serveHost).
    void serveHost();

    // Whether the console has something waiting for serveHost: edits made
    // in its columns, or a new listing. Set on the message thread when the
    // window leaves such work for the host's thread, cleared by serveHost;
    // read on the host's thread, which lends itself the message-thread role
    // for a message that edits nothing only when this is set.
    bool hasWorkForHost() const noexcept { return workForHost.load(); }
    void noteWorkForHost() noexcept { workForHost = true; }

    // The console's columns show each instance's track as REAPER last told
    // it on the host's thread. The window asks on every tick (message
    // thread); the host's next embedded-UI message of any kind reads every
    // registered instance's track there and then (host's thread), without
    // waiting for JUCE's thread: the answers are kept by each embedding
    // (StripEmbed::getTrackInfo), under its own guard.
    void askForTracks() noexcept { tracksAsked = true; }
    void readTracksIfAsked();

private:
    StripConsole() = default;

    std::vector<TorvelAudioProcessor*> instances;
    std::unique_ptr<Window> window;
    std::atomic<juce::Thread::ThreadID> hostThread { nullptr };
    std::atomic<bool> workForHost { false };
    std::atomic<bool> tracksAsked { false };

    JUCE_DECLARE_NON_COPYABLE (StripConsole)
};
} // namespace torvel
