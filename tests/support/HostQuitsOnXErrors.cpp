#include "HostQuitsOnXErrors.h"

#include "HungAfter.h"
#include "WindowManagerRequests.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace torvel::test
{
namespace
{
std::atomic<Display*> otherProgram { nullptr };
thread_local Display* trappedByHost = nullptr;

int quit (Display* display, XErrorEvent* error)
{
    if (display == otherProgram.load() || (display != nullptr && display == trappedByHost))
        return 0;

    std::fprintf (stderr,
                  "X error %d on request %d.%d about 0x%lx reached the host's error handler: "
                  "a GTK 2 host quits here\n",
                  (int) error->error_code, (int) error->request_code, (int) error->minor_code,
                  (unsigned long) error->resourceid);
    std::fflush (stderr);
    std::_Exit (71);
}

constexpr long xembedWindowActivate = 1;
constexpr long xembedWindowDeactivate = 2;
constexpr long xembedFocusIn = 4;
constexpr long xembedFocusOut = 5;

void sendXEmbed (Display* display, Window window, Atom xembed, long message)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = xembed;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    XSendEvent (display, window, False, NoEventMask, &event);
}

void sendFocusEvent (Display* display, Window window, int type)
{
    XEvent event {};
    event.xfocus.type = type;
    event.xfocus.window = window;
    event.xfocus.mode = NotifyNormal;
    event.xfocus.detail = NotifyAncestor;
    XSendEvent (display, window, False, FocusChangeMask, &event);
}
} // namespace

void quitOnXErrors()
{
    // Xlib is used from two threads (the other program's windows), each on
    // a connection of its own.
    XInitThreads();
    XSetErrorHandler (quit);
}

bool quitsOnXErrors()
{
    return XSetErrorHandler (quit) == quit;
}

std::string ownerOfTheXErrorHandler()
{
    // Reading the handler means replacing it for a moment.
    const auto current = XSetErrorHandler (quit);
    XSetErrorHandler (current);

    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (current), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

HostXErrorTrap::HostXErrorTrap (_XDisplay* d)
    : display (d), outer (trappedByHost)
{
    trappedByHost = display;
}

HostXErrorTrap::~HostXErrorTrap()
{
    XSync (display, False);
    trappedByHost = outer;
}

VanishingFocusWindows::VanishingFocusWindows()
    : thread ([this] { run(); })
{
}

VanishingFocusWindows::~VanishingFocusWindows()
{
    stopping = true;
    thread.join();
}

void VanishingFocusWindows::run()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    otherProgram = display;

    // Everything happens inside one window of the program's own, off the
    // screen's visible part: the window manager, which hears of every window
    // made or destroyed on the root window, hears nothing of this.
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    const auto container = XCreateWindow (display, DefaultRootWindow (display), -40, -40, 8, 8, 0, CopyFromParent,
                                          InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow (display, container);

    while (! stopping.load())
    {
        // A short chain of windows, mapped at once, the innermost with the
        // focus: asking for its parents walks the chain, request by
        // request. When it goes, the focus goes to no window at all, not to
        // whichever window the pointer is in, which would flood that
        // window's owner with focus events.
        const auto top = XCreateSimpleWindow (display, container, 0, 0, 8, 8, 0, 0, 0);
        auto innermost = top;
        for (int depth = 0; depth < 4; ++depth)
        {
            innermost = XCreateSimpleWindow (display, innermost, 0, 0, 4, 4, 0, 0, 0);
            XMapWindow (display, innermost);
        }
        XMapWindow (display, top);
        XSetInputFocus (display, innermost, RevertToNone, CurrentTime);
        XSync (display, False);
        XDestroyWindow (display, top);
        XSync (display, False);
        count.fetch_add (1);

        // Paced so that the window manager, which hears of every change of
        // the focus, keeps up with its other work (framing the host's
        // windows) on a busy machine.
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    XDestroyWindow (display, container);
    otherProgram = nullptr;
    XCloseDisplay (display);
}

HostConnection::HostConnection()
    : display (XOpenDisplay (nullptr))
{
}

HostConnection::~HostConnection()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

unsigned long HostConnection::makeShownWindow (int x, int y, int width, int height) const
{
    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, (unsigned) width,
                                             (unsigned) height, 0, BlackPixel (display, screen),
                                             BlackPixel (display, screen));

    // Where the test puts it, not where the window manager would choose.
    placeAsTheUserAsks (display, window, x, y, width, height);
    XStoreName (display, window, "Host");
    XMapWindow (display, window);
    XSync (display, False);

    // The window manager frames and maps it in its own time.
    const auto givingUp = std::chrono::steady_clock::now() + hungAfter;
    while (! isViewable (window))
    {
        if (std::chrono::steady_clock::now() >= givingUp)
        {
            destroy (window);
            return 0;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return window;
}

void HostConnection::hide (unsigned long window) const
{
    const HostXErrorTrap trap (display);
    XUnmapWindow (display, window);
}

void HostConnection::destroy (unsigned long window) const
{
    const HostXErrorTrap trap (display);
    XDestroyWindow (display, window);
}

bool HostConnection::isViewable (unsigned long window) const
{
    const HostXErrorTrap trap (display);
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void HostConnection::sync() const { XSync (display, False); }

bool hasUnreadXInput (_XDisplay* display)
{
    if (XQLength (display) > 0)
        return true;

    pollfd connection { ConnectionNumber (display), POLLIN, 0 };
    return poll (&connection, 1, 0) > 0;
}

void sendFocusTraffic (_XDisplay* display, unsigned long window, int rounds)
{
    const HostXErrorTrap trap (display);
    const auto xembed = XInternAtom (display, "_XEMBED", False);

    for (int round = 0; round < rounds; ++round)
    {
        sendXEmbed (display, window, xembed, xembedWindowActivate);
        sendXEmbed (display, window, xembed, xembedFocusIn);
        sendFocusEvent (display, window, FocusIn);
        sendXEmbed (display, window, xembed, xembedFocusOut);
        sendFocusEvent (display, window, FocusOut);
        sendXEmbed (display, window, xembed, xembedWindowDeactivate);
    }
}
} // namespace torvel::test
