/*
 * Keeps two unlocked lists, of descriptors and of timers, that a plug-in fills through the host
 * interfaces and serve() works through on its caller's thread, so registering and serving belong
 * on one thread. The frame keeps no lists: it passes run loop queries on to the loop it was given
 * and handles only its window.
 */
#include "RunLoopFrame.h"

#include <poll.h>

#include <algorithm>
#include <thread>

namespace torvel::test
{
Steinberg::tresult PLUGIN_API RunLoop::registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                             Steinberg::Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return Steinberg::kInvalidArgument;
    handlers.emplace_back (handler, fd);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RunLoop::unregisterEventHandler (Steinberg::Linux::IEventHandler* handler)
{
    // One handler may be registered for several descriptors; all its entries go, and finding none
    // still counts as success.
    std::erase_if (handlers, [handler] (const Handler& entry) { return entry.first == handler; });
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RunLoop::registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                      Steinberg::Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return Steinberg::kInvalidArgument;
    const auto interval = std::chrono::milliseconds (milliseconds);
    // First due a full interval from now, not on the next serve().
    timers.push_back ({ handler, interval, Clock::now() + interval });
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RunLoop::unregisterTimer (Steinberg::Linux::ITimerHandler* handler)
{
    std::erase_if (timers, [handler] (const Timer& timer) { return timer.handler == handler; });
    return Steinberg::kResultOk;
}

bool RunLoop::serve (int milliseconds)
{
    bool anyReadable = false;
    // Handlers may change the list while they run, so the loop walks a copy whose indices match
    // those of fds. isRegistered() then skips entries removed by an earlier handler.
    const auto waiting = handlers;
    std::vector<pollfd> fds;
    for (const auto& [handler, fd] : waiting)
        fds.push_back ({ fd, POLLIN, 0 });

    if (fds.empty())
        std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
    else if (poll (fds.data(), fds.size(), milliseconds) > 0)
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents != 0 && isRegistered (waiting[i]))
            {
                anyReadable = true;
                waiting[i].first->onFDIsSet (waiting[i].second);
            }

    const auto now = Clock::now();
    for (auto& timer : std::vector (timers))
        if (timer.due <= now && isRegistered (timer.handler))
        {
            timer.handler->onTimer();
            // Looked up again because onTimer() may have changed the list. Missed ticks are not
            // made up: with a 10 ms interval due at 100 and served at 135, it fires once and is
            // next due at 145.
            for (auto& registered : timers)
                if (registered.handler == timer.handler)
                    registered.due = now + registered.interval;
        }

    // Timers don't count, so a caller waiting for quiet isn't held up by a repeating one.
    return anyReadable;
}

bool RunLoop::isRegistered (const Handler& handler) const
{
    return std::find (handlers.begin(), handlers.end(), handler) != handlers.end();
}

bool RunLoop::isRegistered (Steinberg::Linux::ITimerHandler* handler) const
{
    return std::any_of (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; });
}

//==============================================================================
RunLoopFrame::RunLoopFrame (const XConnection& x, RunLoop& loopIn, int left, int top, int width, int height)
    : connection (x), loop (loopIn), parent (x.createWindow (left, top, width, height))
{
}

// The connection is only referenced, so it must outlive the frame.
RunLoopFrame::~RunLoopFrame() { connection.destroyWindow (parent); }

Steinberg::tresult PLUGIN_API RunLoopFrame::queryInterface (const Steinberg::TUID iid, void** obj)
{
    // The reference is counted on the loop, not on this frame.
    if (sameIid (iid, Steinberg::Linux::IRunLoop_iid))
        return loop.queryInterface (iid, obj);
    return answer (iid, Steinberg::IPlugFrame_iid, obj);
}

Steinberg::tresult PLUGIN_API RunLoopFrame::resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return Steinberg::kInvalidArgument;
    connection.resizeWindow (parent, newSize->getWidth(), newSize->getHeight());
    return view->onSize (newSize);
}
} // namespace torvel::test
