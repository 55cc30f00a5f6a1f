#pragma once

// What a Linux host gives a plug-in view: an X window to live in, and a
// frame that offers the host's run loop. JUCE registers its file
// descriptors (its message queue, its X connection) with the run loop and
// from then on runs as the message thread on the thread that serves the
// loop, here the test's own. Some hosts hand every view the same run loop,
// others one per view: a frame refers to a loop it does not own.

#include "HostObject.h"
#include "HungAfter.h"
#include "XConnection.h"

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

namespace torvel::test
{
// A host's run loop: it calls each registered handler when its descriptor
// is readable, and each timer when it is due, whenever the host serves it.
class RunLoop : public HostObject<Steinberg::Linux::IRunLoop>
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        return answer (iid, Steinberg::Linux::IRunLoop_iid, obj);
    }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    // Descriptors and timers registered with this loop now.
    size_t registrations() const noexcept { return handlers.size() + timers.size(); }
    bool hasHandlers() const noexcept { return ! handlers.empty(); }

    // Waits up to `milliseconds` for a registered descriptor to become
    // readable and calls the handlers of those that are, then the due timers.
    // A handler may register and unregister while it runs. True when a
    // descriptor was readable.
    bool serve (int milliseconds);

    // Serves the loop until the condition holds, by default until only a
    // hung test would still be waiting; true when it holds.
    template <typename Condition>
    bool runUntil (Condition&& condition, std::chrono::milliseconds limit = hungAfter);

private:
    using Clock = std::chrono::steady_clock;
    using Handler = std::pair<Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor>;

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    bool isRegistered (const Handler& handler) const;
    bool isRegistered (Steinberg::Linux::ITimerHandler* handler) const;

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

// Serves every loop in turn, as a host's event loop would, until the
// condition holds, at most for the time given; true when it holds.
template <typename Condition>
bool serveUntil (const std::vector<RunLoop*>& loops, Condition&& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        for (auto* loop : loops)
            loop->serve (5);
    }
    return true;
}

template <typename Condition>
bool RunLoop::runUntil (Condition&& condition, std::chrono::milliseconds limit)
{
    return serveUntil ({ this }, std::forward<Condition> (condition), limit);
}

// The frame of a plug-in view in a top-level window of the host's, which it
// makes and destroys: it answers the run loop the host chose for the view and
// resizes the window when the view asks.
class RunLoopFrame : public HostObject<Steinberg::IPlugFrame>
{
public:
    RunLoopFrame (const XConnection& x, RunLoop& loop, int left = 0, int top = 0, int width = 900, int height = 700);
    ~RunLoopFrame();

    // The X window the view goes into.
    XConnection::WindowId window() const noexcept { return parent; }
    void* parentWindow() const noexcept { return reinterpret_cast<void*> (parent); }

    RunLoop& runLoop() const noexcept { return loop; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

private:
    const XConnection& connection;
    RunLoop& loop;
    XConnection::WindowId parent;

    RunLoopFrame (const RunLoopFrame&) = delete;
    RunLoopFrame& operator= (const RunLoopFrame&) = delete;
};
} // namespace torvel::test
