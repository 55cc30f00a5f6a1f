#pragma once

// The COM side of the host's objects in the tests that load the built
// Torvel.vst3: asking an object for an interface, and answering when asked.

#include <pluginterfaces/base/funknown.h>

#include <atomic>
#include <cstring>

namespace torvel::test
{
inline bool sameIid (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

template <typename Interface>
Interface* queryFrom (Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    void* obj = nullptr;
    if (object == nullptr || object->queryInterface (iid, &obj) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*> (obj);
}

// The host's objects live as long as the test that makes them: references
// are counted only so that they answer as COM objects do. The plug-in may
// take and give back references on any thread.
template <typename Interface>
class HostObject : public Interface
{
public:
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

protected:
    Steinberg::tresult answer (const Steinberg::TUID asked, const Steinberg::TUID own, void** obj)
    {
        if (sameIid (asked, own) || sameIid (asked, Steinberg::FUnknown_iid))
        {
            addRef();
            *obj = static_cast<Interface*> (this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

private:
    std::atomic<Steinberg::uint32> references { 1 };
};
} // namespace torvel::test
