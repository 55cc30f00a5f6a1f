// Two editors of the built Torvel.vst3, each in a window of a small host of
// the test's own whose view frames offer the plug-in a Linux run loop, as the
// VST3 interfaces ask of a host. Some hosts hand every view the same run loop
// object, others one per view. Either way, closing one editor must leave the
// other served (it repaints and takes clicks) until it closes too, and the
// last one to close must leave nothing registered with any run loop.
//
// The plug-in's editors share one event handler, registered with one run
// loop at a time; the host side is plain VST3 and Xlib, with no JUCE.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <poll.h>

namespace torvel
{
namespace
{
using Steinberg::FUnknown;
using Steinberg::kResultOk;
using Steinberg::tresult;
using Steinberg::TUID;
using Steinberg::uint32;

bool sameIid (const TUID a, const TUID b)
{
    return std::memcmp (a, b, sizeof (TUID)) == 0;
}

template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* obj = nullptr;
    if (object == nullptr || object->queryInterface (iid, &obj) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (obj);
}

// The host's objects live as long as the test that makes them: references
// are counted only so that they answer as COM objects do.
template <typename Interface>
class HostObject : public Interface
{
public:
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

protected:
    tresult answer (const TUID asked, const TUID own, void** obj)
    {
        if (sameIid (asked, own) || sameIid (asked, Steinberg::FUnknown_iid))
        {
            addRef();
            *obj = static_cast<Interface*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

private:
    uint32 references = 1;
};

// A host's run loop: it calls each registered handler when its descriptor
// is readable, and each timer when it is due, whenever the host serves it.
class TestRunLoop : public HostObject<Steinberg::Linux::IRunLoop>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answer (iid, Steinberg::Linux::IRunLoop_iid, obj);
    }

    tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                             Steinberg::Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return Steinberg::kInvalidArgument;
        handlers.emplace_back (handler, fd);
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
    {
        std::erase_if (handlers, [handler] (const auto& entry) { return entry.first == handler; });
        return kResultOk;
    }

    tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                      Steinberg::Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds == 0)
            return Steinberg::kInvalidArgument;
        const auto interval = std::chrono::milliseconds (milliseconds);
        timers.push_back ({ handler, interval, Clock::now() + interval });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
    {
        std::erase_if (timers, [handler] (const auto& timer) { return timer.handler == handler; });
        return kResultOk;
    }

    // Descriptors and timers registered with this loop now.
    size_t registrations() const { return handlers.size() + timers.size(); }

    // Waits up to `milliseconds` for a registered descriptor to become
    // readable and calls the handlers of those that are, then the due timers.
    // A handler may register and unregister while it runs.
    void serve (int milliseconds)
    {
        const auto waiting = handlers;
        std::vector<pollfd> fds;
        for (const auto& [handler, fd] : waiting)
            fds.push_back ({ fd, POLLIN, 0 });

        if (fds.empty())
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
        else if (poll (fds.data(), fds.size(), milliseconds) > 0)
            for (size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0 && isRegistered (waiting[i]))
                    waiting[i].first->onFDIsSet (waiting[i].second);

        const auto now = Clock::now();
        for (auto& timer : std::vector (timers))
            if (timer.due <= now && isRegistered (timer.handler))
            {
                timer.handler->onTimer();
                for (auto& registered : timers)
                    if (registered.handler == timer.handler)
                        registered.due = now + registered.interval;
            }
    }

private:
    using Clock = std::chrono::steady_clock;
    using Handler = std::pair<Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor>;

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    bool isRegistered (const Handler& handler) const
    {
        return std::find (handlers.begin(), handlers.end(), handler) != handlers.end();
    }

    bool isRegistered (Steinberg::Linux::ITimerHandler* handler) const
    {
        return std::any_of (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; });
    }

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

// The window a host gives a view: its frame answers the run loop the host
// chose for it and resizes the window when the view asks.
class TestFrame : public HostObject<Steinberg::IPlugFrame>
{
public:
    TestFrame (Display* displayIn, Window windowIn, TestRunLoop& loop)
        : display (displayIn), window (windowIn), runLoop (loop)
    {
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, Steinberg::Linux::IRunLoop_iid))
            return runLoop.queryInterface (iid, obj);
        return answer (iid, Steinberg::IPlugFrame_iid, obj);
    }

    tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return Steinberg::kInvalidArgument;
        XResizeWindow (display, window, (unsigned) newSize->getWidth(), (unsigned) newSize->getHeight());
        XFlush (display);
        return view->onSize (newSize);
    }

private:
    Display* display;
    Window window;
    TestRunLoop& runLoop;
};

class TestHostApplication : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answer (iid, Steinberg::Vst::IHostApplication_iid, obj);
    }

    tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        const std::u16string text = u"Torvel run loop test";
        std::copy (text.begin(), text.end(), name);
        name[text.size()] = 0;
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }
};

// Records the parameter edits the plug-in's editor reports to the host.
class TestComponentHandler : public HostObject<Steinberg::Vst::IComponentHandler>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answer (iid, Steinberg::Vst::IComponentHandler_iid, obj);
    }

    tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (Steinberg::int32) override { return kResultOk; }

    tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        edits.emplace_back (id, value);
        return kResultOk;
    }

    std::vector<std::pair<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>> edits;
};

// The module, entered for one test and left at its end; never unloaded, as
// JUCE's threads inside it live until the process ends.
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
        if (handle != nullptr)
            if (auto exit = reinterpret_cast<ModuleExit> (dlsym (handle, "ModuleExit")))
                exit();
    }

    template <typename Interface>
    Interface* create (const char* category, const TUID iid) const
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            void* obj = nullptr;
            if (factory->getClassInfo (i, &info) == kResultOk && std::string (info.category) == category
                && factory->createInstance (info.cid, iid, &obj) == kResultOk)
                return static_cast<Interface*> (obj);
        }
        return nullptr;
    }

    void* handle = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
};

// One plug-in instance: its component and edit controller, connected.
class Instance
{
public:
    Instance (const LoadedModule& module, TestHostApplication& host, TestComponentHandler& handler)
    {
        component = module.create<Steinberg::Vst::IComponent> (kVstAudioEffectClass, Steinberg::Vst::IComponent_iid);
        controller = module.create<Steinberg::Vst::IEditController> (kVstComponentControllerClass,
                                                                     Steinberg::Vst::IEditController_iid);
        if (component == nullptr || controller == nullptr)
            return;

        component->initialize (&host);
        controller->initialize (&host);
        controller->setComponentHandler (&handler);
        componentPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (component, Steinberg::Vst::IConnectionPoint_iid);
        controllerPoint = queryFrom<Steinberg::Vst::IConnectionPoint> (controller, Steinberg::Vst::IConnectionPoint_iid);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    ~Instance()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            controllerPoint->disconnect (componentPoint);
            componentPoint->disconnect (controllerPoint);
        }
        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->setComponentHandler (nullptr);
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    bool isReady() const { return controllerPoint != nullptr && componentPoint != nullptr; }

    // The ID the host sees for the parameter with this title.
    Steinberg::Vst::ParamID parameterTitled (const std::u16string& title) const
    {
        for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk && std::u16string (info.title) == title)
                return info.id;
        }
        return Steinberg::Vst::kNoParamId;
    }

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};

constexpr unsigned long magenta = 0xff00ff;

// An open editor: the instance's view in a top-level window of the host.
class OpenEditor
{
public:
    OpenEditor (Display* displayIn, Instance& instanceIn, TestRunLoop& loop, int x)
        : display (displayIn), instance (instanceIn), runLoop (loop)
    {
        const int screen = DefaultScreen (display);
        parent = XCreateSimpleWindow (display, RootWindow (display, screen), x, 40, 260, 764, 0,
                                      BlackPixel (display, screen), BlackPixel (display, screen));
        XMapWindow (display, parent);
        XSync (display, False);
        frame = std::make_unique<TestFrame> (display, parent, loop);

        view = instance.controller->createView (Steinberg::Vst::ViewType::kEditor);
        if (view == nullptr || view->isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID) != kResultOk)
            return;
        view->setFrame (frame.get());
        attached = view->attached (reinterpret_cast<void*> (parent), Steinberg::kPlatformTypeX11EmbedWindowID)
                   == kResultOk;
    }

    ~OpenEditor() { close(); }

    // As a host closes an editor: the view is removed and released, then the
    // window goes.
    void close()
    {
        if (view != nullptr)
        {
            if (attached)
                view->removed();
            view->setFrame (nullptr);
            view->release();
            view = nullptr;
        }
        if (parent != 0)
        {
            XDestroyWindow (display, parent);
            XSync (display, False);
            parent = 0;
        }
    }

    bool isOpen() const { return attached && view != nullptr; }

    std::pair<int, int> size() const
    {
        Steinberg::ViewRect rect;
        if (view == nullptr || view->getSize (&rect) != kResultOk)
            return { -1, -1 };
        return { rect.getWidth(), rect.getHeight() };
    }

    // Whether the plug-in's window is on the screen.
    bool isShown() const
    {
        XWindowAttributes attributes {};
        const auto window = pluginWindow();
        return window != 0 && XGetWindowAttributes (display, window, &attributes) != 0
               && attributes.map_state == IsViewable;
    }

    // The plug-in's own window inside the host's, once it made one.
    Window pluginWindow() const
    {
        Window root = 0, parentOfParent = 0, found = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (parent != 0 && XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0)
        {
            if (count > 0)
                found = children[0];
            XFree (children);
        }
        return found;
    }

    // Paints the plug-in's window over in magenta behind its back, then tells
    // it that the window was uncovered, as the X server does.
    void paintOverAndExpose()
    {
        const auto window = pluginWindow();
        const auto [width, height] = size();
        GC gc = XCreateGC (display, window, 0, nullptr);
        XSetForeground (display, gc, magenta);
        XFillRectangle (display, window, gc, 0, 0, (unsigned) width, (unsigned) height);
        XFreeGC (display, gc);

        XEvent event {};
        event.xexpose.type = Expose;
        event.xexpose.display = display;
        event.xexpose.window = window;
        event.xexpose.width = width;
        event.xexpose.height = height;
        XSendEvent (display, window, False, ExposureMask, &event);
        XSync (display, False);
    }

    // Magenta pixels left in the plug-in's window.
    int magentaPixels() const
    {
        const auto window = pluginWindow();
        const auto [width, height] = size();
        XImage* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return -1;
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += (XGetPixel (image, x, y) & 0xffffff) == magenta ? 1 : 0;
        XDestroyImage (image);
        return count;
    }

    // A left click at a point of the view, sent to the plug-in's window.
    void click (int x, int y)
    {
        const auto window = pluginWindow();
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);

        for (const int type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow (display);
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.x_root = rootX;
            event.xbutton.y_root = rootY;
            event.xbutton.same_screen = True;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        XSync (display, False);
    }

    Display* display;
    Instance& instance;
    TestRunLoop& runLoop;
    Window parent = 0;
    std::unique_ptr<TestFrame> frame;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;
};

enum class RunLoops
{
    sharedByAllViews,
    onePerView
};

struct Case
{
    RunLoops runLoops;
    bool firstOpenedClosesFirst;
};

std::string nameOf (const Case& c)
{
    return std::string (c.runLoops == RunLoops::sharedByAllViews ? "SharedRunLoop" : "RunLoopPerView")
           + (c.firstOpenedClosesFirst ? "_FirstOpenedClosesFirst" : "_LastOpenedClosesFirst");
}

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << nameOf (c);
}

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return nameOf (info.param);
}

class Vst3RunLoop : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // The plug-in's settings and themes start from their defaults.
        std::string pattern = (std::filesystem::temp_directory_path() / "torvel-run-loop-XXXXXX").string();
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        home = pattern;
        setenv ("HOME", pattern.c_str(), 1);

        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "no X display: run under tests/run-under-x.sh";
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
        std::filesystem::remove_all (home);
    }

    // Serves every run loop the host still has, as its event loop would,
    // until `done` holds or a few seconds pass.
    bool serveUntil (const std::vector<TestRunLoop*>& loops, const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (4);
        while (! done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (auto* loop : loops)
                loop->serve (10);
        }
        return true;
    }

    static size_t registrations (const std::vector<TestRunLoop*>& loops)
    {
        size_t count = 0;
        for (auto* loop : loops)
            count += loop->registrations();
        return count;
    }

    std::filesystem::path home;
    Display* display = nullptr;
};

// Where the DELTA button sits in the compact view at its base size, which
// the editor opens at with a fresh home.
constexpr int deltaX = 205, deltaY = 603;

TEST_P (Vst3RunLoop, ClosingOneEditorLeavesTheOtherServed)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();

    TestHostApplication host;
    TestComponentHandler handlerA, handlerB;
    Instance instanceA (module, host, handlerA), instanceB (module, host, handlerB);
    ASSERT_TRUE (instanceA.isReady());
    ASSERT_TRUE (instanceB.isReady());

    TestRunLoop sharedLoop, loopOfB;
    const bool shared = GetParam().runLoops == RunLoops::sharedByAllViews;
    auto& loopA = sharedLoop;
    auto& loopB = shared ? sharedLoop : loopOfB;
    std::vector<TestRunLoop*> loops { &loopA };
    if (! shared)
        loops.push_back (&loopB);

    auto editorA = std::make_unique<OpenEditor> (display, instanceA, loopA, 40);
    auto editorB = std::make_unique<OpenEditor> (display, instanceB, loopB, 400);
    ASSERT_TRUE (editorA->isOpen());
    ASSERT_TRUE (editorB->isOpen());
    ASSERT_EQ (editorA->size(), std::make_pair (260, 764));
    ASSERT_EQ (editorB->size(), std::make_pair (260, 764));
    EXPECT_GT (registrations (loops), 0u);

    // Both windows shown before one goes.
    ASSERT_TRUE (serveUntil (loops, [&] { return editorA->isShown() && editorB->isShown(); }));

    auto& closing = GetParam().firstOpenedClosesFirst ? editorA : editorB;
    auto& staying = GetParam().firstOpenedClosesFirst ? editorB : editorA;
    auto& stayingHandler = GetParam().firstOpenedClosesFirst ? handlerB : handlerA;
    auto* closedLoop = &closing->runLoop;
    closing.reset();

    // A host may drop the closed view's own run loop now; the plug-in must
    // have left it, and still be registered with the one that remains.
    std::vector<TestRunLoop*> remaining { &staying->runLoop };
    if (! shared)
    {
        EXPECT_EQ (closedLoop->registrations(), 0u);
    }
    EXPECT_GT (staying->runLoop.registrations(), 0u);

    // Uncovered, the remaining editor paints itself again.
    staying->paintOverAndExpose();
    EXPECT_GT (staying->magentaPixels(), 0);
    EXPECT_TRUE (serveUntil (remaining, [&] { return staying->magentaPixels() == 0; }))
        << staying->magentaPixels() << " pixels still show what was drawn over the editor";

    // And a click on its DELTA button reaches the parameter.
    const auto delta = staying->instance.parameterTitled (u"Delta");
    ASSERT_NE (delta, Steinberg::Vst::kNoParamId);
    ASSERT_EQ (staying->instance.controller->getParamNormalized (delta), 0.0);
    stayingHandler.edits.clear();
    staying->click (deltaX, deltaY);
    EXPECT_TRUE (serveUntil (remaining, [&] { return staying->instance.controller->getParamNormalized (delta) == 1.0; }));
    EXPECT_EQ (stayingHandler.edits, (std::vector<std::pair<Steinberg::Vst::ParamID, double>> { { delta, 1.0 } }));

    // The last editor to close leaves every run loop.
    staying.reset();
    EXPECT_EQ (registrations (loops), 0u);
}

INSTANTIATE_TEST_SUITE_P (Hosts, Vst3RunLoop,
                          ::testing::Values (Case { RunLoops::sharedByAllViews, false },
                                             Case { RunLoops::sharedByAllViews, true },
                                             Case { RunLoops::onePerView, false },
                                             Case { RunLoops::onePerView, true }),
                          caseName);
} // namespace
} // namespace torvel
