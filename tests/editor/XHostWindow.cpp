#include "XHostWindow.h"

#include "MessagePump.h"

// After the JUCE headers: Xlib's macros (None, Bool, Status...) would
// clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace torvel::test
{
namespace
{
bool isViewable (Display* display, Window window)
{
    XWindowAttributes state {};
    return XGetWindowAttributes (display, window, &state) && state.map_state == IsViewable;
}
} // namespace

XHostWindow::XHostWindow (juce::Point<int> topLeft, juce::Point<int> size)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    const auto screen = DefaultScreen (display);
    window = XCreateSimpleWindow (display, RootWindow (display, screen), topLeft.x, topLeft.y, (unsigned int) size.x,
                                  (unsigned int) size.y, 0, BlackPixel (display, screen), WhitePixel (display, screen));

    // Where the test puts it, not where the window manager would choose.
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = topLeft.x;
    hints.y = topLeft.y;
    hints.width = size.x;
    hints.height = size.y;
    XSetWMNormalHints (display, window, &hints);
    XStoreName (display, window, "Host");
    XMapWindow (display, window);
    XSync (display, False);

    // The window manager frames and maps it in its own time.
    const auto givingUp = juce::Time::getMillisecondCounter() + (juce::uint32) hungAfterMilliseconds;
    while (! isViewable (display, window))
    {
        if (juce::Time::getMillisecondCounter() >= givingUp)
        {
            XDestroyWindow (display, window);
            window = 0;
            return;
        }
        juce::Thread::sleep (10);
    }
}

XHostWindow::~XHostWindow()
{
    if (display == nullptr)
        return;

    // An editor still inside goes with the window; JUCE may then ask about
    // a window that has gone, which the tests' error handler answers.
    if (window != 0)
        XDestroyWindow (display, window);
    XCloseDisplay (display);
}

void XHostWindow::hide()
{
    if (! isAvailable())
        return;

    XUnmapWindow (display, window);
    XSync (display, False);
}
} // namespace torvel::test
