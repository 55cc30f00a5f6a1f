#pragma once

#include <juce_events/juce_events.h>

#include <pluginterfaces/gui/iplugview.h>

#include <map>
#include <memory>
#include <vector>

namespace torvel
{
// The run loop the host offers a plug-in's view on Linux: the view's file
// descriptors and timers are served by this program's own message loop,
// so the plug-in runs its interface on this program's main thread, as it
// does in a desktop host.
class HostRunLoop : public Steinberg::Linux::IRunLoop
{
public:
    HostRunLoop() = default;
    ~HostRunLoop();

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    // Owned by the frame that offers it: references are not counted.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct HandlerTimer : juce::Timer
    {
        explicit HandlerTimer (Steinberg::Linux::ITimerHandler* h) : handler (h) {}
        void timerCallback() override { handler->onTimer(); }
        Steinberg::Linux::ITimerHandler* handler;
    };

    std::map<int, std::vector<Steinberg::Linux::IEventHandler*>> handlers;
    std::vector<std::unique_ptr<HandlerTimer>> timers;

    JUCE_DECLARE_NON_COPYABLE (HostRunLoop)
};
} // namespace torvel
