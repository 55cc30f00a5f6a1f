/*
 * Turns test steps into pointer, button and key events made by the X server itself, and into focus
 * changes and position queries, over a private display connection. The constructor leaves that
 * connection null when the display or the XTEST extension is missing, and the public methods then
 * do nothing or report failure. Methods that take a component also need it to have a peer, whose
 * native handle names the window in question. Requests are followed by a sync or by a query that
 * waits for its answer, so the server has handled them before the caller goes on.
 */
#include "XTestInput.h"

#include "IgnoredXErrors.h"
#include "MessagePump.h"

// After the JUCE headers: Xlib's macros (None, Bool, Status...) would
// clash with them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace torvel::test
{
XTestInput::XTestInput()
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        // A null display is what isAvailable() and the guards test, so a connection without the
        // extension is closed and forgotten here.
        XCloseDisplay (display);
        display = nullptr;
    }
}

XTestInput::~XTestInput()
{
    if (display == nullptr)
        return;

    // Made only by giveFocusAway(), so it is still 0 when no test gave the focus away.
    if (otherWindow != 0)
        XDestroyWindow (display, (Window) otherWindow);
    XCloseDisplay (display);
}

void XTestInput::sync()
{
    // The server has taken the events before the test goes on; the client
    // under test reads them in its own time.
    XSync (display, False);
}

void XTestInput::moveTo (juce::Component& component, juce::Point<int> localPosition)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return;

    // From the component's coordinates to its window's, then from logical to physical pixels: at a
    // scale factor of 1.5, (10, 20) in the window becomes (15, 30).
    const auto inWindow = peer->getComponent().getLocalPoint (&component, localPosition).toDouble()
                          * peer->getPlatformScaleFactor();
    int x = 0, y = 0;
    Window child = 0;
    const IgnoredXErrors ignored (display);
    XTranslateCoordinates (display, (Window) peer->getNativeHandle(), DefaultRootWindow (display),
                           juce::roundToInt (inWindow.x), juce::roundToInt (inWindow.y), &x, &y, &child);
    XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
    sync();
}

bool XTestInput::isFramed (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const IgnoredXErrors ignored (display);
    if (! XQueryTree (display, (Window) peer->getNativeHandle(), &root, &parent, &children, &count))
        return false;

    // Xlib allocates the list of children and leaves it to the caller to free, although only the
    // parent matters here.
    if (children != nullptr)
        XFree (children);
    // A window without a frame is a direct child of the root; framing gives it another parent.
    return parent != root;
}

std::optional<juce::Point<int>> XTestInput::windowPositionOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return std::nullopt;

    int x = 0, y = 0;
    Window child = 0;
    const IgnoredXErrors ignored (display);
    if (! XTranslateCoordinates (display, (Window) peer->getNativeHandle(), DefaultRootWindow (display), 0, 0, &x, &y,
                                 &child))
        return std::nullopt;

    // The division is done in doubles and rounded last: at a scale factor of 1.5, (301, 150) gives
    // (200.67, 100) and so (201, 100).
    return (juce::Point<double> (x, y) / peer->getPlatformScaleFactor()).roundToInt();
}

// Acts wherever the pointer is, so moveTo() comes first; the button stays down until release(),
// which lets a test drag in between.
void XTestInput::press()
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    sync();
}

void XTestInput::release()
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    sync();
}

void XTestInput::clickOn (juce::Component& component, juce::Point<int> localPosition)
{
    moveTo (component, localPosition);
    press();
    release();
}

void XTestInput::typeKey (unsigned long keySymbol)
{
    if (display == nullptr)
        return;

    // The keycode depends on the server's keyboard mapping, and 0 means that no key has this
    // symbol. Only the key itself is pressed, without modifiers.
    const auto code = XKeysymToKeycode (display, (KeySym) keySymbol);
    if (code == 0)
        return;

    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    sync();
}

bool XTestInput::giveFocusAway()
{
    if (display == nullptr)
        return false;

    // Made on the first call and used again by later ones.
    if (otherWindow == 0)
    {
        // Unmanaged, so the window manager neither places nor refocuses it;
        // in the screen's top-left corner, out of the tests' way.
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        otherWindow = XCreateWindow (display, DefaultRootWindow (display), 0, 0, 8, 8, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow (display, (Window) otherWindow);
        sync();
    }

    // Focus goes only to a viewable window: the map may take a moment.
    const auto givingUp = juce::Time::getMillisecondCounter() + (juce::uint32) hungAfterMilliseconds;
    // Asks the server again every 10 ms and stops early once the window is viewable.
    while (juce::Time::getMillisecondCounter() < givingUp)
    {
        XWindowAttributes state {};
        if (XGetWindowAttributes (display, (Window) otherWindow, &state) && state.map_state == IsViewable)
            break;
        juce::Thread::sleep (10);
    }

    XSetInputFocus (display, (Window) otherWindow, RevertToParent, CurrentTime);
    sync();

    // XSetInputFocus returns no verdict, so the result comes from asking the server who holds the
    // focus now.
    Window focused = 0;
    int revert = 0;
    XGetInputFocus (display, &focused, &revert);
    return focused == (Window) otherWindow;
}

bool XTestInput::giveFocusTo (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;

    const auto window = (Window) peer->getNativeHandle();
    const IgnoredXErrors ignored (display);
    // The server answers with an error if the window is not viewable, and the comparison below
    // then comes out false.
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    sync();

    Window focused = 0;
    int revert = 0;
    XGetInputFocus (display, &focused, &revert);
    return focused == window;
}
} // namespace torvel::test
