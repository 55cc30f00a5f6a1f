#pragma once

// A small VST3 host for the tests that load the built Torvel.vst3 into their
// own process: the module, one plug-in instance as a host holds it, and a
// component handler that records what the plug-in tells the host. Plain
// VST3 and no JUCE, so that tests with no JUCE of their own can use it.

#include "HostObject.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>

namespace torvel::test
{
// A host that offers the plug-in nothing beyond its name.
class TestHostApplication : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        return answer (iid, Steinberg::Vst::IHostApplication_iid, obj);
    }

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        const std::u16string text = u"Torvel test host";
        std::copy (text.begin(), text.end(), name);
        name[text.size()] = 0;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }
};

// The module, entered by each test that makes one and left at its end. It
// stays loaded unless a test unloads it, as a host may once its last
// instance is gone.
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

    ~LoadedModule() { leave(); }

    // Leaves the module and unloads it. Every instance and every interface
    // of it must have been released.
    void unload()
    {
        leave();
        if (handle != nullptr)
            dlclose (handle);
        handle = nullptr;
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

private:
    bool left = false;

    void leave()
    {
        if (std::exchange (left, true))
            return;
        if (factory != nullptr)
            factory->release();
        factory = nullptr;
        using ModuleExit = bool (*)();
        if (handle != nullptr)
            if (auto exit = reinterpret_cast<ModuleExit> (dlsym (handle, "ModuleExit")))
                exit();
    }
};

// The host's side of parameter edits: every beginEdit, performEdit and
// endEdit with the thread it came on. The plug-in may call from any thread,
// so the record is locked.
class RecordingComponentHandler : public HostObject<Steinberg::Vst::IComponentHandler>
{
public:
    struct Edit
    {
        char kind; // 'b' begin, 'p' perform, 'e' end
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
        std::thread::id thread;
    };

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override { return record ('b', id, 0.0); }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return record ('p', id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override { return record ('e', id, 0.0); }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        return answer (iid, Steinberg::Vst::IComponentHandler_iid, obj);
    }

    std::vector<Edit> edits() const
    {
        const std::lock_guard<std::mutex> lock (editLock);
        return recorded;
    }

    // The performEdit calls alone: which parameter, and the value it was
    // given.
    std::vector<std::pair<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>> performed() const
    {
        std::vector<std::pair<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>> values;
        for (const auto& edit : edits())
            if (edit.kind == 'p')
                values.emplace_back (edit.id, edit.value);
        return values;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (editLock);
        recorded.clear();
    }

private:
    Steinberg::tresult record (char kind, Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value)
    {
        const std::lock_guard<std::mutex> lock (editLock);
        recorded.push_back ({ kind, id, value, std::this_thread::get_id() });
        return Steinberg::kResultOk;
    }

    mutable std::mutex editLock;
    std::vector<Edit> recorded;
};

// One instance as a host holds it: component and controller made from the
// module and initialised with the host context, connected to each other
// (which hands the controller the processor, and with it the host context),
// and the recording handler set on the controller. Released in a host's
// order.
class HostedPlugin
{
public:
    HostedPlugin (const LoadedModule& module, Steinberg::FUnknown* hostContext)
    {
        if (module.factory == nullptr)
            return;

        component = module.create<Steinberg::Vst::IComponent> (kVstAudioEffectClass, Steinberg::Vst::IComponent_iid);
        controller = module.create<Steinberg::Vst::IEditController> (kVstComponentControllerClass,
                                                                     Steinberg::Vst::IEditController_iid);
        if (component == nullptr || controller == nullptr || component->initialize (hostContext) != Steinberg::kResultOk
            || controller->initialize (hostContext) != Steinberg::kResultOk)
            return;

        componentPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (component, Steinberg::Vst::IConnectionPoint_iid);
        controllerPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (controller, Steinberg::Vst::IConnectionPoint_iid);
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return;

        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        controller->setComponentHandler (&handler);
        ready = true;
    }

    ~HostedPlugin()
    {
        if (controllerPoint != nullptr && componentPoint != nullptr)
        {
            controllerPoint->disconnect (componentPoint);
            componentPoint->disconnect (controllerPoint);
        }
        for (auto* point : { controllerPoint, componentPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->setComponentHandler (nullptr);
            controller->terminate();
        }
        if (component != nullptr)
            component->terminate();
        if (controller != nullptr)
            controller->release();
        if (component != nullptr)
            component->release();
    }

    bool isReady() const noexcept { return ready; }

    // The controller's identifier of the parameter with that title; -1 as
    // an unsigned identifier when there is none.
    Steinberg::Vst::ParamID findParameter (const std::u16string& title) const
    {
        for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == Steinberg::kResultOk
                && std::u16string (reinterpret_cast<const char16_t*> (info.title)) == title)
                return info.id;
        }
        return Steinberg::Vst::kNoParamId;
    }

    RecordingComponentHandler handler;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;

private:
    bool ready = false;
};
} // namespace torvel::test
