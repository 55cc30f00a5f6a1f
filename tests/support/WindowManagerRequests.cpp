/*
 * Talks to the window manager through Xlib: requests go out as client messages to the root window,
 * and answers are read from the window tree and from properties. The functions that ask for
 * something share one sender and return once the message is flushed, without waiting for its
 * effect, so a caller has to watch for that itself. The queries about a single window hold an
 * IgnoredXErrors, so a window that has gone gives an empty answer instead of ending the process.
 */
#include "WindowManagerRequests.h"

#include "IgnoredXErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace torvel::test
{
namespace
{
// A request to the window manager about a window: a client message to the
// root, which the window manager listens to.
void sendToWindowManager (Display* display, Window window, const char* request, const long (&data)[5])
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, request, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];

    // A window manager selects these two masks on the root, which is how the event reaches it.
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                &event);
    XFlush (display);
}

// Answered as a pager's: the window manager treats it as the user's own.
constexpr long fromAPager = 2;
} // namespace

std::optional<ScreenRectangle> frameBoundsOf (Display* display, unsigned long window)
{
    const IgnoredXErrors ignored (display);
    auto outermost = (Window) window;

    // Climbs one parent a turn. For a window in a frame on the root, the first turn moves to the
    // frame and the second stops there.
    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (! XQueryTree (display, outermost, &root, &parent, &children, &count))
            return std::nullopt;
        // Xlib allocates the child list on each turn, though just the parent is wanted.
        if (children != nullptr)
            XFree (children);
        if (parent == root || parent == 0)
            break;
        outermost = parent;
    }

    // The position is relative to the parent, which is the root by now, so it is a place on the
    // screen.
    XWindowAttributes attributes {};
    if (! XGetWindowAttributes (display, outermost, &attributes))
        return std::nullopt;

    // The frame's border, if it has one, is part of what the screen shows.
    const int border = attributes.border_width;
    // X leaves the border out of width and height: 640 with a border of 2 shows as 644.
    return ScreenRectangle { attributes.x, attributes.y, attributes.width + 2 * border,
                             attributes.height + 2 * border };
}

ScreenRectangle usableAreaOf (Display* display)
{
    const auto root = DefaultRootWindow (display);
    ScreenRectangle area { 0, 0, DisplayWidth (display, DefaultScreen (display)),
                           DisplayHeight (display, DefaultScreen (display)) };

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, root, XInternAtom (display, "_NET_WORKAREA", False), 0, 4, False,
                            XA_CARDINAL, &type, &format, &count, &left, &data)
            == Success
        && data != nullptr)
    {
        if (format == 32 && count >= 4)
        {
            // Xlib hands over items of format 32 as longs, 8 bytes each on 64-bit Linux, so
            // reading them as int would go wrong.
            const auto* values = reinterpret_cast<const long*> (data);
            area = { (int) values[0], (int) values[1], (int) values[2], (int) values[3] };
        }
        XFree (data);
    }

    return area;
}

void placeAsTheUserAsks (Display* display, unsigned long window, int x, int y, int width, int height)
{
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints (display, window, &hints);
}

void askWindowManagerToClose (Display* display, unsigned long window)
{
    sendToWindowManager (display, (Window) window, "_NET_CLOSE_WINDOW", { CurrentTime, fromAPager, 0, 0, 0 });
}

void askWindowManagerToMove (Display* display, unsigned long window, int x, int y, int width, int height)
{
    // The window's own gravity (north-west: the frame's top-left goes to the
    // point), with all four given: some window managers read a size left
    // out as 0.
    constexpr long allGiven = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11);
    // Bits 8 to 11 mark x, y, width and height as given, and the source starts at bit 12: 3840 +
    // 8192 = 12032.
    sendToWindowManager (display, (Window) window, "_NET_MOVERESIZE_WINDOW",
                         { allGiven | (fromAPager << 12), x, y, width, height });
}
void askWindowManagerToChangeState (Display* display, unsigned long window, bool add,
                                    const std::vector<std::string>& states)
{
    // First the action (1 adds, 0 removes), then room for two states, then the source. A third
    // name is dropped.
    long data[5] = { add ? 1 : 0, 0, 0, fromAPager, 0 };
    for (size_t i = 0; i < states.size() && i < 2; ++i)
        data[i + 1] = (long) XInternAtom (display, states[i].c_str(), False);
    sendToWindowManager (display, (Window) window, "_NET_WM_STATE", data);
}

std::vector<std::string> windowStatesOf (Display* display, unsigned long window)
{
    const IgnoredXErrors ignored (display);
    std::vector<std::string> names;

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, (Window) window, XInternAtom (display, "_NET_WM_STATE", False), 0, 64, False,
                            XA_ATOM, &type, &format, &count, &left, &data)
            == Success
        && data != nullptr)
    {
        const auto* atoms = reinterpret_cast<const Atom*> (data);
        for (unsigned long i = 0; i < count; ++i)
        {
            if (auto* name = XGetAtomName (display, atoms[i]))
            {
                names.emplace_back (name);
                XFree (name);
            }
        }
        XFree (data);
    }

    return names;
}
} // namespace torvel::test
