/*
 * Passes descriptor and timer events from JUCE's Linux message loop on to the handlers a plug-in's
 * view registers. Each descriptor has one JUCE callback, shared by its handlers: it is added with
 * the first and removed with the last. Handlers are kept as plain pointers, so they must stay
 * alive until they are unregistered.
 */
#include "HostRunLoop.h"

#include <algorithm>

namespace torvel
{
using namespace Steinberg;

// The JUCE callbacks capture this, so one left registered would run on a destroyed object.
HostRunLoop::~HostRunLoop()
{
    for (const auto& entry : handlers)
        juce::LinuxEventLoop::unregisterFdCallback (entry.first);
}

tresult PLUGIN_API HostRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    auto& forDescriptor = handlers[fd];
    if (forDescriptor.empty())
        juce::LinuxEventLoop::registerFdCallback (fd, [this] (int ready) {
            const auto found = handlers.find (ready);
            if (found == handlers.end())
                return;
            // A handler may unregister itself while it is served.
            const auto toCall = found->second;
            for (auto* h : toCall)
                h->onFDIsSet (ready);
        });
    forDescriptor.push_back (handler);
    return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    if (handler == nullptr)
        return kInvalidArgument;

    // A handler may be listed under several descriptors, so the whole map is searched. An unknown
    // handler still returns kResultTrue.
    for (auto it = handlers.begin(); it != handlers.end();)
    {
        auto& list = it->second;
        list.erase (std::remove (list.begin(), list.end(), handler), list.end());
        if (list.empty())
        {
            juce::LinuxEventLoop::unregisterFdCallback (it->first);
            it = handlers.erase (it);
        }
        else
            ++it;
    }
    return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    // Held by pointer, so a running timer keeps its address when the vector grows.
    timers.push_back (std::make_unique<HandlerTimer> (handler));
    timers.back()->startTimer ((int) milliseconds);
    return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    const auto before = timers.size();
    // Removes every timer of this handler; destroying a juce::Timer stops it. The change in size
    // then tells whether there was one.
    timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t->handler == handler; }),
                  timers.end());
    return timers.size() < before ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API HostRunLoop::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
    {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace torvel
