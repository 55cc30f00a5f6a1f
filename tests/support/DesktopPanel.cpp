/*
 * Creates a dock window over its own X connection and announces the reserved strip to the window
 * manager through window properties. One switch derives both the window's rectangle and the strip
 * from the edge. The open connection keeps the window alive, so the destructor only has to close
 * it.
 */
#include "DesktopPanel.h"

#include "WindowManagerRequests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace torvel::test
{
namespace
{
void setCardinals (Display* display, Window window, const char* name, const long* values, int count)
{
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so count is in
    // longs, not bytes.
    XChangeProperty (display, window, XInternAtom (display, name, False), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (values), count);
}
} // namespace

DesktopPanel::DesktopPanel (Edge edge, int thickness)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    const int screenWidth = DisplayWidth (display, DefaultScreen (display));
    const int screenHeight = DisplayHeight (display, DefaultScreen (display));

    int x = 0, y = 0, width = screenWidth, height = screenHeight;
    // left, right, top, bottom, then where each strip starts and ends along
    // its edge: what current window managers read...
    long partial[12] = {};
    // On a 1920x1080 screen, a right panel 40 deep gets x = 1880, partial[1] = 40 and the span 0
    // to 1079, ends inclusive.
    switch (edge)
    {
        case Edge::top:    height = thickness; partial[2] = thickness; partial[8] = 0; partial[9] = screenWidth - 1; break;
        case Edge::bottom: y = screenHeight - thickness; height = thickness; partial[3] = thickness; partial[10] = 0; partial[11] = screenWidth - 1; break;
        case Edge::left:   width = thickness; partial[0] = thickness; partial[4] = 0; partial[5] = screenHeight - 1; break;
        case Edge::right:  x = screenWidth - thickness; width = thickness; partial[1] = thickness; partial[6] = 0; partial[7] = screenHeight - 1; break;
    }

    const auto root = DefaultRootWindow (display);
    const auto window = XCreateSimpleWindow (display, root, x, y, (unsigned) width, (unsigned) height, 0, 0, 0x404040);

    // Type and struts are set before mapping, so the window manager can read them when it first
    // handles the window.
    const auto dock = XInternAtom (display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty (display, window, XInternAtom (display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                     PropModeReplace, reinterpret_cast<const unsigned char*> (&dock), 1);
    setCardinals (display, window, "_NET_WM_STRUT_PARTIAL", partial, 12);
    setCardinals (display, window, "_NET_WM_STRUT", partial, 4); // ...and what older ones read

    // Placed where it is asked to be, as panels are.
    placeAsTheUserAsks (display, window, x, y, width, height);

    XMapWindow (display, window);
    // Waits for the server only; the window manager may still adjust its work area later.
    XSync (display, False);
}

DesktopPanel::~DesktopPanel()
{
    if (display != nullptr)
        XCloseDisplay (display); // and with it the panel
}
} // namespace torvel::test
