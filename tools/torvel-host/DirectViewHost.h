#pragma once

#include "HostRunLoop.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <memory>

namespace torvel
{
// The plug-in's editor reached through its VST3 view directly, the way a
// desktop host on Linux reaches it: a component and an edit controller made
// from the bundle's own factory, a window of this program that the view is
// embedded in, and a frame that offers this program's run loop. Unlike
// JUCE's hosted editor, it can hand the view a size without asking the
// view's constraint first, as some hosts do.
class DirectViewHost : private Steinberg::IPlugFrame
{
public:
    DirectViewHost();
    ~DirectViewHost();

    // Makes and connects a component and a controller from the bundle's
    // factory; fills error and returns false when it cannot.
    bool load (const juce::File& bundle, juce::String& error);

    // The component's state (what a host saves), and restoring one into
    // the component and the controller.
    juce::MemoryBlock getState() const;
    bool setState (const juce::MemoryBlock& state);

    // Creates the view and shows it in a window of its size.
    bool openView (juce::String& error);
    void closeView();
    bool isViewOpen() const noexcept { return view != nullptr; }

    // The size the view reports.
    juce::Point<int> getViewSize() const;

    // The host's side of a resize: with the view's constraint asked first
    // (the size it answers is the one given), or imposed as it is.
    void requestSize (juce::Point<int> size);
    void imposeSize (juce::Point<int> size);

    // The window the view is embedded in, while the view is open.
    juce::Component* getWindow() const noexcept;

private:
    struct Window;

    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;
    HostRunLoop runLoop;
    std::unique_ptr<Window> window;

    void giveSize (juce::Point<int> size);
    void unload();

    // IPlugFrame: the view asks for a size; this host gives it as asked.
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* requester, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    JUCE_DECLARE_NON_COPYABLE (DirectViewHost)
};
} // namespace torvel
