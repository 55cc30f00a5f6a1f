// Loads the built Torvel.vst3 the way REAPER does: creates its component and
// edit controller, hands the controller a host context that offers REAPER's
// host-application interface, asks the controller for the embedded-UI
// interface and has the strip painted into a bitmap. The picture must be the
// one the strip renderer draws.

#include "BitmapChecks.h"
#include "FakeReaperHost.h"
#include "MeterBallistics.h"
#include "StripRenderer.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace torvel
{
namespace
{
using Steinberg::FUnknown;

template <typename Interface>
Interface* queryFrom (FUnknown* object, const Steinberg::TUID iid)
{
    void* obj = nullptr;
    if (object == nullptr || object->queryInterface (iid, &obj) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*> (obj);
}

// The module, loaded once for the whole test program and never unloaded:
// JUCE's message thread inside it lives until the process ends.
class LoadedModule
{
public:
    LoadedModule()
    {
        const std::string library = std::string (TORVEL_VST3_PATH) + "/Contents/x86_64-linux/Torvel.so";
        handle = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        using ModuleEntry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        auto entry = reinterpret_cast<ModuleEntry> (dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        if (entry != nullptr && getFactory != nullptr && entry (handle))
            factory = getFactory();
    }

    ~LoadedModule()
    {
        if (factory != nullptr)
            factory->release();
        using ModuleExit = bool (*)();
        if (auto exit = reinterpret_cast<ModuleExit> (dlsym (handle, "ModuleExit")))
            exit();
    }

    // The identifier of the class in that category ("Audio Module Class",
    // "Component Controller Class").
    bool findClass (const char* category, Steinberg::TUID cid) const
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && std::string (info.category) == category)
            {
                std::memcpy (cid, info.cid, sizeof (Steinberg::TUID));
                return true;
            }
        }
        return false;
    }

    template <typename Interface>
    Interface* create (const char* category, const Steinberg::TUID iid) const
    {
        Steinberg::TUID cid {};
        void* obj = nullptr;
        if (! findClass (category, cid) || factory->createInstance (cid, iid, &obj) != Steinberg::kResultOk)
            return nullptr;
        return static_cast<Interface*> (obj);
    }

    void* handle = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
};

TEST (StripEmbedModule, PaintsTheStripIntoReapersMixerBitmap)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();

    test::FakeReaperWorld world;
    auto& project = world.addProject ("first");
    auto& track = world.addTrack (1.0, "Vocals");
    test::FakeReaperHost host (world, &track, &project);

    auto* component = module.create<Steinberg::Vst::IComponent> (kVstAudioEffectClass, Steinberg::Vst::IComponent_iid);
    auto* controller = module.create<Steinberg::Vst::IEditController> (kVstComponentControllerClass,
                                                                       Steinberg::Vst::IEditController_iid);
    ASSERT_NE (component, nullptr);
    ASSERT_NE (controller, nullptr);
    ASSERT_EQ (component->initialize (&host), Steinberg::kResultOk);
    ASSERT_EQ (controller->initialize (&host), Steinberg::kResultOk);

    // Connecting the two hands the controller the processor, and with it the
    // host context.
    auto* componentPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (component, Steinberg::Vst::IConnectionPoint_iid);
    auto* controllerPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (controller, Steinberg::Vst::IConnectionPoint_iid);
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    auto* embedded = queryFrom<reaper::IReaperUIEmbedInterface> (controller, reaper::IReaperUIEmbedInterface::iid);
    ASSERT_NE (embedded, nullptr);
    EXPECT_EQ (queryFrom<FUnknown> (embedded, Steinberg::FUnknown_iid), nullptr);
    EXPECT_EQ (embedded->dispatch (reaper::embedSupported, 0, 0), 1);

    const int width = 250;
    test::FakeBitmap bitmap (width, 900, width + 7, true);
    auto info = test::abFilled<reaper::EmbedDrawInfo>();
    info.context = 0;
    info.flags = 0;
    ASSERT_EQ (embedded->dispatch (reaper::embedPaint, reinterpret_cast<reaper::EmbedValue> (&bitmap),
                                   reinterpret_cast<reaper::EmbedValue> (&info)),
               1);

    // The module asked REAPER's interface for nothing while painting, and the
    // reference its controller took on the host interface is there.
    EXPECT_GE (host.references, 2);

    TorvelAudioProcessor processor;
    MeterBallistics meters;
    StripRenderer reference (processor, &meters, StripRenderer::compact);
    reference.render (width);
    const auto& image = reference.getImage();
    ASSERT_EQ (image.getHeight(), 800);

    test::expectBitmapShows (bitmap, image);

    embedded->release();
    controllerPoint->disconnect (componentPoint);
    componentPoint->disconnect (controllerPoint);
    controllerPoint->release();
    componentPoint->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();

    EXPECT_EQ (host.references, 1); // every reference the module took is given back
}
} // namespace
} // namespace torvel
