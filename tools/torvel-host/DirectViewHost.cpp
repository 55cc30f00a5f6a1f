/*
 * Acts as a small VST3 host for one plug-in instance: it makes a component and a controller from
 * the bundle's library, connects them and embeds the controller's view in an X window. load()
 * comes before the state and view calls, and the view is closed before the rest is unloaded. Sizes
 * pass through giveSize() in both directions, whether this host resizes the view or the view asks
 * through resizeView(). The interface pointers are counted by hand, so each one is released and
 * then set to null.
 */
#include "DirectViewHost.h"

#include <public.sdk/source/common/memorystream.h>

#include <cstring>

#include <dlfcn.h>

namespace torvel
{
using namespace Steinberg;

namespace
{
// A successful queryInterface() adds a reference, so the caller owns the result and has to release
// it.
template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* obj = nullptr;
    if (object == nullptr || object->queryInterface (iid, &obj) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (obj);
}

// Takes the pointer by reference and leaves it null, so that closing or unloading twice releases
// nothing twice.
template <typename Interface>
void releaseAndClear (Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

// A plain top-level window holding the X window the view embeds itself in.
struct DirectViewHost::Window : juce::Component
{
    Window()
    {
        setOpaque (true);
        addAndMakeVisible (embedded);
    }

    // An opaque component promises to draw all of its area, so the fill has to cover the whole
    // window.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void resized() override
    {
        embedded.setBounds (getLocalBounds());
        // The embedded X window does not follow JUCE's layout by itself and has to be told its new
        // bounds.
        embedded.updateEmbeddedBounds();
    }

    // Takes the keyboard focus, but does not let the client resize it: sizes change through
    // giveSize().
    juce::XEmbedComponent embedded { true, false };
};

// Defined here because the header only declares Window, and the unique_ptr needs the complete type
// to delete it.
DirectViewHost::DirectViewHost() = default;

juce::Component* DirectViewHost::getWindow() const noexcept
{
    return window.get();
}

// The view goes first, since it came from the controller that unload() terminates.
DirectViewHost::~DirectViewHost()
{
    closeView();
    unload();
}

// Stops at the first step that fails. What was made until then stays in the members, and unload()
// lets go of it later.
bool DirectViewHost::load (const juce::File& bundle, juce::String& error)
{
    // For a bundle /x/Foo.vst3 this is /x/Foo.vst3/Contents/x86_64-linux/Foo.so.
    const auto binary = bundle.getChildFile ("Contents/x86_64-linux/" + bundle.getFileNameWithoutExtension() + ".so");
    // The host's own loader opened the same file already: this takes
    // another reference on it, so its module entry has run.
    library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = "cannot open " + binary.getFullPathName();
        return false;
    }

    using GetFactory = IPluginFactory* (*) ();
    // Without this entry point factory stays null, the loop below is skipped and the null
    // component leads to the error.
    if (auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory")))
        factory = getFactory();

    for (int32 i = 0; factory != nullptr && i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info;
        // The first audio effect class that yields a component is taken; the loop ends once
        // component is set.
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
    }

    TUID controllerId {};
    // The order matters: the component is initialised before it is asked for its controller's
    // class, and the controller is made from that ID. The first failure skips the rest.
    if (component == nullptr || component->initialize (nullptr) != kResultOk
        || component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&controller)) != kResultOk
        || controller == nullptr || controller->initialize (nullptr) != kResultOk)
    {
        error = "cannot make the plug-in's component and controller";
        return false;
    }

    // Connected directly, as most hosts do: the controller finds the
    // processor through the component.
    componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    if (componentPoint == nullptr || controllerPoint == nullptr)
    {
        error = "the plug-in's component and controller cannot be connected";
        return false;
    }
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
    return true;
}

void DirectViewHost::unload()
{
    // Undone in the reverse order of load(), while both ends are still alive.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        controllerPoint->disconnect (componentPoint);
        componentPoint->disconnect (controllerPoint);
    }
    releaseAndClear (componentPoint);
    releaseAndClear (controllerPoint);

    // terminate() has to come before the last release. All objects, the factory included, go
    // before dlclose(), because their code lives in the library.
    if (controller != nullptr)
        controller->terminate();
    if (component != nullptr)
        component->terminate();
    releaseAndClear (controller);
    releaseAndClear (component);
    releaseAndClear (factory);

    // The module stays loaded: the host's own loader still holds it.
    if (library != nullptr)
        dlclose (library);
    library = nullptr;
}

juce::MemoryBlock DirectViewHost::getState() const
{
    juce::MemoryBlock state;
    auto* stream = new MemoryStream();
    if (component != nullptr && component->getState (stream) == kResultOk)
        state.append (stream->getData(), (size_t) stream->getSize());
    stream->release();
    return state;
}

bool DirectViewHost::setState (const juce::MemoryBlock& state)
{
    if (component == nullptr)
        return false;

    auto* stream = new MemoryStream();
    int32 written = 0;
    stream->write (const_cast<void*> (state.getData()), (int32) state.getSize(), &written);
    // Writing left the position at the end, and the component would find nothing to read from
    // there.
    stream->seek (0, IBStream::kIBSeekSet, nullptr);
    bool ok = component->setState (stream) == kResultOk;
    stream->seek (0, IBStream::kIBSeekSet, nullptr);
    // The controller reads the same bytes from the start. Its call stands left of "&& ok" so that
    // it still gets the state when the component refused it.
    ok = controller->setComponentState (stream) == kResultOk && ok;
    stream->release();
    return ok;
}

bool DirectViewHost::openView (juce::String& error)
{
    closeView();
    view = controller != nullptr ? controller->createView (Vst::ViewType::kEditor) : nullptr;
    if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        error = "the plug-in offers no X11 view";
        return false;
    }

    // Set before attached(), because a view on Linux looks for the run loop through its frame, by
    // way of queryInterface().
    view->setFrame (this);

    window = std::make_unique<Window>();
    const auto size = getViewSize();
    // A view that reports no size gives 0 x 0, which becomes a 1 x 1 window.
    window->setBounds (40, 40, juce::jmax (1, size.x), juce::jmax (1, size.y));
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window->setVisible (true);

    // The window is on the desktop by now, so there is an X window to embed in. The result is
    // kept, since closeView() calls removed() only after a successful attach.
    attached = view->attached (reinterpret_cast<void*> (window->embedded.getHostWindowID()),
                               kPlatformTypeX11EmbedWindowID)
               == kResultOk;
    if (! attached)
        error = "the view would not attach to the window";
    return attached;
}

// Works in any state, even after an openView() that failed halfway, because each part is tested
// before use.
void DirectViewHost::closeView()
{
    // Let go of the view's X window before the view destroys it.
    if (window != nullptr)
        window->embedded.removeClient();

    if (view != nullptr)
    {
        if (attached)
            view->removed();
        view->setFrame (nullptr);
    }
    attached = false;
    releaseAndClear (view);
    window.reset();
}

juce::Point<int> DirectViewHost::getViewSize() const
{
    ViewRect rect;
    if (view == nullptr || view->getSize (&rect) != kResultTrue)
        return {};
    return { rect.getWidth(), rect.getHeight() };
}

// Needs an open view and its window. The window is resized first, so the embedding area already
// has the new size when the view lays itself out.
void DirectViewHost::giveSize (juce::Point<int> size)
{
    // The window cannot be empty; the view is told the size as it is.
    window->setSize (juce::jmax (1, size.x), juce::jmax (1, size.y));
    ViewRect rect (0, 0, size.x, size.y);
    view->onSize (&rect);
}

void DirectViewHost::requestSize (juce::Point<int> size)
{
    // checkSizeConstraint() changes rect in place: if 1000 x 700 is answered with 960 x 640, the
    // view is given 960 x 640. For a view that cannot be resized, rect becomes its current size,
    // so the request changes nothing.
    ViewRect rect (0, 0, size.x, size.y);
    if (view->canResize() == kResultTrue)
        view->checkSizeConstraint (&rect);
    else
        view->getSize (&rect);
    giveSize ({ rect.getWidth(), rect.getHeight() });
}

void DirectViewHost::imposeSize (juce::Point<int> size)
{
    giveSize (size);
}

tresult PLUGIN_API DirectViewHost::resizeView (IPlugView* requester, ViewRect* newSize)
{
    // Refuses requests from anything but the current view, and those that come without a window,
    // which giveSize() needs.
    if (requester != view || newSize == nullptr || window == nullptr)
        return kInvalidArgument;

    // onSize() is called before this returns, so the view gets its new size inside its own
    // request.
    giveSize ({ newSize->getWidth(), newSize->getHeight() });
    return kResultTrue;
}

tresult PLUGIN_API DirectViewHost::queryInterface (const TUID iid, void** obj)
{
    // The run loop is a separate member that answers for itself, though the view asks the frame
    // for it.
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop_iid))
        return runLoop.queryInterface (iid, obj);

    if (FUnknownPrivate::iidEqual (iid, IPlugFrame_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
    {
        *obj = static_cast<IPlugFrame*> (this);
        // No reference is counted: addRef() and release() return a fixed 1, and the owner of the
        // DirectViewHost decides how long it lives.
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace torvel
