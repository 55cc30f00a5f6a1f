#pragma once

// The plug-in's editor view in a frame of the host's, open until closed or
// destroyed. Attaching it gives JUCE the frame's run loop.

#include "RunLoopFrame.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <utility>

namespace torvel::test
{
class OpenView
{
public:
    OpenView (Steinberg::Vst::IEditController& controller, RunLoopFrame& frame)
        : view (controller.createView (Steinberg::Vst::ViewType::kEditor))
    {
        if (view == nullptr || view->isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultOk)
            return;
        view->setFrame (&frame);
        attached = view->attached (frame.parentWindow(), Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultOk;
    }

    ~OpenView() { close(); }

    bool isOpen() const noexcept { return attached && view != nullptr; }

    // As a host closes an editor: the view is removed and released.
    void close()
    {
        if (view == nullptr)
            return;
        if (attached)
            view->removed();
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
        attached = false;
    }

    // The view's size as it reports it; (-1, -1) when it is closed.
    std::pair<int, int> size() const
    {
        Steinberg::ViewRect rect;
        if (view == nullptr || view->getSize (&rect) != Steinberg::kResultOk)
            return { -1, -1 };
        return { rect.getWidth(), rect.getHeight() };
    }

private:
    Steinberg::IPlugView* view;
    bool attached = false;

    OpenView (const OpenView&) = delete;
    OpenView& operator= (const OpenView&) = delete;
};
} // namespace torvel::test
