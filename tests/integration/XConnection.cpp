/*
 * Acts on X windows over a connection of its own, so that events, property changes and key presses
 * come to the plug-in's windows from another client. The constructor opens the connection, the
 * methods share it, and the destructor closes it; the methods use the display without testing it,
 * so isOpen() must hold before they are called. Xlib buffers requests, which is why methods end in
 * a flush where the request only has to leave, and in a sync where the server must have carried it
 * out before the caller goes on. Windows can vanish between two requests, so several methods hold
 * an IgnoredXErrors while they work.
 */
#include "XConnection.h"

#include "HungAfter.h"
#include "IgnoredXErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace torvel::test
{
namespace
{
    Display* asDisplay (void* display) { return static_cast<Display*> (display); }

    void sendButton (Display* display, ::Window window, int x, int y, int type, unsigned int state)
    {
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        // A button event carries the position twice, in the window and on the screen. For a window
        // whose origin is at (100, 50), a click at (10, 20) gets the root position (110, 70).
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);

        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow (display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = rootX;
        event.xbutton.y_root = rootY;
        event.xbutton.state = state;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        // Propagation is on: if no client selected this event on the window, it goes up to the
        // nearest ancestor where one did.
        XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
} // namespace

XConnection::XConnection() : display (XOpenDisplay (nullptr))
{
    // The test is the plug-in's host, and the plug-in's X errors come to the
    // host's handler.
    answerXErrorsAsAHostDoes();
}

XConnection::~XConnection()
{
    if (display == nullptr)
        return;

    // Non-zero only once stirScreen() has made its window.
    if (stirred != 0)
        XDestroyWindow (asDisplay (display), stirred);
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
    // The length counts 32-bit units, so at most 1024 windows are read. A property that does not
    // exist also gives Success, only without data, hence the second test.
    if (XGetWindowProperty (d, DefaultRootWindow (d), clientList, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                            &remaining, &data)
            != Success
        || data == nullptr)
        return 0;

    WindowId found = 0;
    // Xlib hands out 32-bit property items as an array of long, whatever the size of long, so the
    // data can be read as ::Window.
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
    // The state in a button event is the one just before it: no button for the press, button 1
    // held for the release.
    sendButton (asDisplay (display), window, x, y, ButtonRelease, Button1Mask);
}

void XConnection::nudge (WindowId window) const
{
    const IgnoredXErrors ignored (asDisplay (display));
    const Atom property = XInternAtom (asDisplay (display), "TORVEL_TEST_NUDGE", False);
    const unsigned char value = 0;
    // Replacing the property is reported to the owner even when the value stays the same, so the
    // same 0 serves for every nudge.
    XChangeProperty (asDisplay (display), window, property, XA_INTEGER, 8, PropModeReplace, &value, 1);
}

void XConnection::stirScreen() const
{
    auto* d = asDisplay (display);
    if (stirred == 0)
    {
        // Never shown, and left alone by the window manager.
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        stirred = XCreateWindow (d, DefaultRootWindow (d), 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                 CWOverrideRedirect, &attributes);
    }
    // The position has to differ each time, as a move to the same place is not reported. The
    // window is made at x = 0 and the counter gives 1, 0, 1 and so on, so the first call moves it
    // too.
    XMoveWindow (d, stirred, ++stirs % 2, 0);
    XFlush (d);
}

bool XConnection::setKey (const char* keyName, bool down) const
{
    auto* d = asDisplay (display);
    const auto keyCode = XKeysymToKeycode (d, XStringToKeysym (keyName));
    // An unknown key name and a key missing from the keyboard both end as key code 0. The last
    // argument is a delay, and CurrentTime is 0, so the key acts at once. It stays down in the
    // server until a call with down false.
    if (keyCode == 0 || XTestFakeKeyEvent (d, keyCode, down ? True : False, CurrentTime) == 0)
        return false;
    XSync (d, False);
    return true;
}

XConnection::WindowId XConnection::createWindow (int x, int y, int width, int height) const
{
    auto* d = asDisplay (display);
    const auto black = BlackPixel (d, DefaultScreen (d));
    const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), x, y, (unsigned) width, (unsigned) height, 0, black, black);
    XStoreName (d, window, "Host");
    XMapWindow (d, window);
    XSync (d, False);

    // A window manager that has only just started may let the first map
    // request go unanswered, and the window then never shows; a host's
    // windows are on the screen, so the request is made again until it is.
    // A busy machine can keep the window manager from answering for
    // seconds: only a hung one runs out the time.
    const auto givingUp = std::chrono::steady_clock::now() + hungAfter;
    // Looks every 25 ms and repeats the map request on every tenth round, about every 250 ms. The
    // window is returned even when the time runs out, so a caller that depends on it being shown
    // can ask isViewable().
    for (int wait = 1; ! isViewable (window) && std::chrono::steady_clock::now() < givingUp; ++wait)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (25));
        if (wait % 10 == 0)
        {
            XMapWindow (d, window);
            XSync (d, False);
        }
    }
    return window;
}

void XConnection::resizeWindow (WindowId window, int width, int height) const
{
    XResizeWindow (asDisplay (display), window, (unsigned) width, (unsigned) height);
    XFlush (asDisplay (display));
}

void XConnection::destroyWindow (WindowId window) const
{
    // A test may have destroyed it already, as a host tearing its window
    // down before it closes the view in it does.
    const IgnoredXErrors ignored (asDisplay (display));
    XDestroyWindow (asDisplay (display), window);
    // Waits for the server, so that an error about a window already gone arrives while errors are
    // still ignored.
    XSync (asDisplay (display), False);
}

XConnection::WindowId XConnection::firstChild (WindowId window) const
{
    ::Window root = 0, parent = 0, found = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    const IgnoredXErrors ignored (asDisplay (display));
    if (window != 0 && XQueryTree (asDisplay (display), window, &root, &parent, &children, &count) != 0)
    {
        // The server lists children from the bottom of the stack up, so with several this is the
        // lowest one.
        if (count > 0)
            found = children[0];
        XFree (children);
    }
    return found;
}

bool XConnection::isViewable (WindowId window) const
{
    XWindowAttributes attributes {};
    const IgnoredXErrors ignored (asDisplay (display));
    // IsViewable needs every ancestor to be mapped too; a mapped window inside an unmapped one
    // does not count.
    return window != 0 && XGetWindowAttributes (asDisplay (display), window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

std::optional<XConnection::Bounds> XConnection::screenBoundsOf (WindowId window) const
{
    auto* d = asDisplay (display);
    const IgnoredXErrors ignored (d);
    ::Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // The geometry's x and y are relative to the parent, so they are not used; the window's own
    // origin is translated to the root instead.
    if (window == 0 || XGetGeometry (d, window, &root, &x, &y, &width, &height, &border, &depth) == 0
        || XTranslateCoordinates (d, window, root, 0, 0, &screenX, &screenY, &child) == 0)
        return std::nullopt;

    return Bounds { screenX, screenY, (int) width, (int) height };
}

XConnection::Bounds XConnection::screen() const
{
    auto* d = asDisplay (display);
    return { 0, 0, DisplayWidth (d, DefaultScreen (d)), DisplayHeight (d, DefaultScreen (d)) };
}

void XConnection::fill (WindowId window, int width, int height, unsigned long colour) const
{
    auto* d = asDisplay (display);
    GC gc = XCreateGC (d, window, 0, nullptr);
    // The colour is used as the pixel value itself, with no colour map lookup.
    XSetForeground (d, gc, colour);
    XFillRectangle (d, window, gc, 0, 0, (unsigned) width, (unsigned) height);
    XFreeGC (d, gc);
    XSync (d, False);
}

void XConnection::expose (WindowId window, int width, int height) const
{
    auto* d = asDisplay (display);
    XEvent event {};
    // The fields left at zero matter: x and y put the area at the top left, and count 0 says that
    // no further expose event follows.
    event.xexpose.type = Expose;
    event.xexpose.display = d;
    event.xexpose.window = window;
    event.xexpose.width = width;
    event.xexpose.height = height;
    XSendEvent (d, window, False, ExposureMask, &event);
    XSync (d, False);
}

int XConnection::countPixels (WindowId window, int width, int height, unsigned long colour) const
{
    const IgnoredXErrors ignored (asDisplay (display));
    // The server refuses this for a window that is not viewable or an area reaching outside it,
    // which ends in -1 and not in a count of 0.
    XImage* image = XGetImage (asDisplay (display), window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    int count = 0;
    // The mask drops the byte above the colour, so 0xff102030 counts as 0x102030.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += (XGetPixel (image, x, y) & 0xffffff) == colour ? 1 : 0;
    XDestroyImage (image);
    return count;
}
} // namespace torvel::test
