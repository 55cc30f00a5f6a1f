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
#include "Vst3TestHost.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using Steinberg::FUnknown;
using test::LoadedModule;
using test::queryFrom;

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
