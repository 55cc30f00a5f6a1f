#include "RunLoopFrame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace torvel::test
{
namespace
{
    Display* asDisplay (void* display) { return static_cast<Display*> (display); }

    void sendButton (Display* display, ::Window window, int x, int y, int type, unsigned int state)
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow (display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = x;
        event.xbutton.y_root = y;
        event.xbutton.state = state;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }

    // The windows looked at belong to others and may go at any moment (JUCE
    // makes a window anew when it changes to a native title bar): a request
    // about one that went is an error that must not end the program, as
    // Xlib's default handler would. The handler is the process's, so it is
    // put back at once.
    class IgnoredXErrors
    {
    public:
        explicit IgnoredXErrors (Display* d) : display (d), previous (XSetErrorHandler (ignore)) {}
        ~IgnoredXErrors()
        {
            XSync (display, False);
            XSetErrorHandler (previous);
        }

    private:
        static int ignore (Display*, XErrorEvent*) { return 0; }

        Display* display;
        XErrorHandler previous;
    };

    bool sameIid (const Steinberg::TUID a, const Steinberg::TUID b) { return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0; }
} // namespace

XConnection::XConnection() : display (XOpenDisplay (nullptr)) {}

XConnection::~XConnection()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

XConnection::WindowId XConnection::findTopLevel (const std::string& title) const
{
    auto* d = asDisplay (display);
    const IgnoredXErrors ignored (d);
    const Atom clientList = XInternAtom (d, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (d, DefaultRootWindow (d), clientList, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                            &remaining, &data)
            != Success
        || data == nullptr)
        return 0;

    WindowId found = 0;
    const auto* windows = reinterpret_cast<const ::Window*> (data);
    for (unsigned long i = 0; i < count && found == 0; ++i)
    {
        // JUCE names its windows in UTF-8, which XFetchName does not read.
        XTextProperty name {};
        if (XGetWMName (d, windows[i], &name) != 0 && name.value != nullptr)
        {
            if (title == std::string (reinterpret_cast<const char*> (name.value), name.nitems))
                found = windows[i];
            XFree (name.value);
        }
    }
    XFree (data);
    return found;
}

void XConnection::click (WindowId window, int x, int y) const
{
    const IgnoredXErrors ignored (asDisplay (display));
    sendButton (asDisplay (display), window, x, y, ButtonPress, 0);
    sendButton (asDisplay (display), window, x, y, ButtonRelease, Button1Mask);
    XFlush (asDisplay (display));
}

void XConnection::nudge (WindowId window) const
{
    const IgnoredXErrors ignored (asDisplay (display));
    const Atom property = XInternAtom (asDisplay (display), "TORVEL_TEST_NUDGE", False);
    const unsigned char value = 0;
    XChangeProperty (asDisplay (display), window, property, XA_INTEGER, 8, PropModeReplace, &value, 1);
}

XConnection::WindowId XConnection::createWindow (int width, int height) const
{
    auto* d = asDisplay (display);
    const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XStoreName (d, window, "Host");
    XMapWindow (d, window);
    XSync (d, False);
    return window;
}

void XConnection::destroyWindow (WindowId window) const
{
    XDestroyWindow (asDisplay (display), window);
    XSync (asDisplay (display), False);
}

//==============================================================================
RunLoopFrame::RunLoopFrame (const XConnection& x) : connection (x), parent (x.createWindow (900, 700)) {}

RunLoopFrame::~RunLoopFrame() { connection.destroyWindow (parent); }

void RunLoopFrame::runOnce (int timeoutMs)
{
    std::vector<pollfd> fds;
    for (const auto& h : handlers)
        fds.push_back ({ h.second, POLLIN, 0 });
    if (fds.empty() || poll (fds.data(), (nfds_t) fds.size(), timeoutMs) <= 0)
        return;

    for (const auto& fd : fds)
    {
        if ((fd.revents & POLLIN) == 0)
            continue;

        // A handler may change the list: look each one up afresh.
        const auto found = std::find_if (handlers.begin(), handlers.end(), [&] (const Handler& h) { return h.second == fd.fd; });
        if (found != handlers.end())
            found->first->onFDIsSet (fd.fd);
    }
}

Steinberg::tresult PLUGIN_API RunLoopFrame::resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize)
{
    return view != nullptr ? view->onSize (newSize) : Steinberg::kInvalidArgument;
}

Steinberg::tresult PLUGIN_API RunLoopFrame::registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                                  Steinberg::Linux::FileDescriptor fd)
{
    handlers.emplace_back (handler, fd);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API RunLoopFrame::unregisterEventHandler (Steinberg::Linux::IEventHandler* handler)
{
    handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (const Handler& h) { return h.first == handler; }),
                    handlers.end());
    return Steinberg::kResultOk;
}

// JUCE keeps its own timers: none is ever registered here.
Steinberg::tresult PLUGIN_API RunLoopFrame::registerTimer (Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval)
{
    return Steinberg::kNotImplemented;
}

Steinberg::tresult PLUGIN_API RunLoopFrame::unregisterTimer (Steinberg::Linux::ITimerHandler*) { return Steinberg::kResultOk; }

Steinberg::tresult PLUGIN_API RunLoopFrame::queryInterface (const Steinberg::TUID iid, void** obj)
{
    if (sameIid (iid, Steinberg::FUnknown_iid) || sameIid (iid, Steinberg::IPlugFrame_iid))
        *obj = static_cast<Steinberg::IPlugFrame*> (this);
    else if (sameIid (iid, Steinberg::Linux::IRunLoop_iid))
        *obj = static_cast<Steinberg::Linux::IRunLoop*> (this);
    else
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    addRef();
    return Steinberg::kResultOk;
}
} // namespace torvel::test
