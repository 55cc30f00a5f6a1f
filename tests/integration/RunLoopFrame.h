#pragma once

// What a Linux host gives a plug-in view: an X window to live in, and a
// frame that offers the host's run loop. JUCE registers its file
// descriptors (its message queue, its X connection) with the run loop and
// from then on runs as the message thread on the thread that calls the
// handlers, here the test's own. Also the X plumbing the tests use to reach
// the plug-in's windows the way a user's mouse does. (Xlib's headers stay
// in the .cpp: their macros clash with everything.)

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace torvel::test
{
// A connection of the test's own to the X server the plug-in uses.
class XConnection
{
public:
    using WindowId = unsigned long;

    XConnection();
    ~XConnection();

    bool isOpen() const noexcept { return display != nullptr; }

    // The top-level window (as the window manager lists them) with that
    // title; 0 when there is none.
    WindowId findTopLevel (const std::string& title) const;

    // A left-button click at (x, y) of the window, as the X server would
    // deliver it.
    void click (WindowId window, int x, int y) const;

    // Has the server send the window's owner an event that means nothing
    // (a property of the test's own changes).
    void nudge (WindowId window) const;

    // A window of the test's own, mapped, for a view to go into.
    WindowId createWindow (int width, int height) const;
    void destroyWindow (WindowId window) const;

private:
    void* display;

    XConnection (const XConnection&) = delete;
    XConnection& operator= (const XConnection&) = delete;
};

// The frame of a plug-in view, with the host's run loop: the handlers of
// readable descriptors are called by whoever runs the loop, on that thread.
class RunLoopFrame : public Steinberg::IPlugFrame,
                     public Steinberg::Linux::IRunLoop
{
public:
    explicit RunLoopFrame (const XConnection& x);
    virtual ~RunLoopFrame();

    // The X window the view goes into.
    void* parentWindow() const noexcept { return reinterpret_cast<void*> (parent); }

    // Runs the loop until the condition holds, at most for the time given;
    // true when it holds.
    template <typename Condition>
    bool runUntil (Condition&& condition, std::chrono::milliseconds limit = std::chrono::seconds (10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            runOnce (5);
        }
        return true;
    }

    // Waits up to the time given for a descriptor to be readable, and calls
    // the handlers of those that are.
    void runOnce (int timeoutMs);

    bool hasHandlers() const noexcept { return ! handlers.empty(); }

    //==============================================================================
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

    int references = 1;

private:
    using Handler = std::pair<Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor>;

    const XConnection& connection;
    XConnection::WindowId parent;
    std::vector<Handler> handlers;
};
} // namespace torvel::test
