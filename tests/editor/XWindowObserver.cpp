#include "XWindowObserver.h"

#include "IgnoredXErrors.h"
#include "MessagePump.h"
#include "XTestInput.h"

// After the JUCE headers: Xlib's macros (None, Bool, Status...) would
// clash with them.
#include <X11/Xlib.h>

namespace torvel::test
{
namespace
{
// From the server's pixels to JUCE's logical ones.
juce::Rectangle<int> logical (juce::Rectangle<int> physical, juce::ComponentPeer& peer)
{
    return (physical.toDouble() / peer.getPlatformScaleFactor()).toNearestInt();
}
} // namespace

XWindowObserver::XWindowObserver()
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    // The screen's own windows report every configure to the root's
    // substructure listeners; a framed window is the frame's child.
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);
}

XWindowObserver::~XWindowObserver()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void XWindowObserver::readEvents()
{
    XSync (display, False);

    while (XPending (display) > 0)
    {
        XEvent event {};
        XNextEvent (display, &event);

        if (event.type == ConfigureNotify && event.xconfigure.event == DefaultRootWindow (display))
        {
            const auto& configure = event.xconfigure;
            configurations[(unsigned long) configure.window].push_back (
                { configure.x, configure.y, configure.width, configure.height });
        }
    }
}

std::optional<juce::Rectangle<int>> XWindowObserver::windowBoundsOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return std::nullopt;

    const auto window = (Window) peer->getNativeHandle();
    Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    const IgnoredXErrors ignored (display);
    if (! XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth)
        || ! XTranslateCoordinates (display, window, root, 0, 0, &screenX, &screenY, &child))
        return std::nullopt;

    return logical ({ screenX, screenY, (int) width, (int) height }, *peer);
}

::testing::AssertionResult XWindowObserver::waitUntilPlaced (juce::Component& window, XTestInput& hand)
{
    // Asked in between the waits only: a question asked while JUCE waits
    // would take its events into its queue unannounced, and JUCE would not
    // read them.
    const auto agreed = [&] {
        return hand.isFramed (window) && isInWholeFrame (window) && windowBoundsOf (window) == window.getScreenBounds();
    };

    // JUCE sends its requests (the window's size, its mapping) only when it
    // next talks with the server, and reads the server's events only when
    // more arrive: a question that waits for its answer sends the one, and
    // the pointer moved over the window brings the other. Repeated for as
    // long as a busy machine keeps the window manager from framing it.
    int attempt = 0;
    const auto nudge = [&] {
        ++attempt;
        juce::Desktop::getMousePosition();
        hand.moveTo (window, { 4 + attempt % 8, 4 + attempt % 8 });
    };

    if (retryUntil (nudge, agreed, 1000))
        return ::testing::AssertionSuccess();

    const auto onServer = windowBoundsOf (window);
    const auto frame = frameBoundsOf (window);
    return ::testing::AssertionFailure() << "JUCE has the window at " << window.getScreenBounds().toString()
                                         << ", the server at " << (onServer ? onServer->toString() : "none")
                                         << (hand.isFramed (window) ? ", framed at " : ", not framed")
                                         << (hand.isFramed (window) && frame ? frame->toString() : "");
}

bool XWindowObserver::isInWholeFrame (juce::Component& window)
{
    // openbox first puts a window into a frame of 1 x 1 in the screen's
    // corner, and only then sizes the frame and moves it to its place: on a
    // busy machine the window can sit there, framed and with JUCE agreeing,
    // for longer than a test would wait to see it stay.
    const auto frame = frameBoundsOf (window);
    const auto onServer = windowBoundsOf (window);
    return frame && onServer && frame->contains (*onServer);
}

std::optional<juce::Rectangle<int>> XWindowObserver::frameBoundsOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return std::nullopt;

    const auto frame = test::frameBoundsOf (display, (Window) peer->getNativeHandle());
    if (! frame)
        return std::nullopt;

    return logical ({ frame->x, frame->y, frame->width, frame->height }, *peer);
}

bool XWindowObserver::isOnScreen (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;

    XWindowAttributes attributes {};
    const IgnoredXErrors ignored (display);
    return XGetWindowAttributes (display, (Window) peer->getNativeHandle(), &attributes)
           && attributes.map_state == IsViewable;
}

juce::Rectangle<int> XWindowObserver::usableArea()
{
    const auto area = usableAreaOf (display);
    const auto scale = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;
    return (juce::Rectangle<int> { area.x, area.y, area.width, area.height }.toDouble() / scale).toNearestInt();
}

void XWindowObserver::askWindowManagerToClose (juce::Component& window)
{
    if (auto* peer = window.getPeer(); peer != nullptr && display != nullptr)
        test::askWindowManagerToClose (display, (Window) peer->getNativeHandle());
}

void XWindowObserver::askWindowManagerToMove (juce::Component& window, juce::Rectangle<int> frameTopLeftAndSize)
{
    if (auto* peer = window.getPeer(); peer != nullptr && display != nullptr)
    {
        const auto physical = (frameTopLeftAndSize.toDouble() * peer->getPlatformScaleFactor()).toNearestInt();
        test::askWindowManagerToMove (display, (Window) peer->getNativeHandle(), physical.getX(), physical.getY(),
                                      physical.getWidth(), physical.getHeight());
    }
}

void XWindowObserver::askWindowManagerToChangeState (juce::Component& window, bool add,
                                                     const std::vector<std::string>& states)
{
    if (auto* peer = window.getPeer(); peer != nullptr && display != nullptr)
        test::askWindowManagerToChangeState (display, (Window) peer->getNativeHandle(), add, states);
}

std::vector<std::string> XWindowObserver::windowStatesOf (juce::Component& window)
{
    if (auto* peer = window.getPeer(); peer != nullptr && display != nullptr)
        return test::windowStatesOf (display, (Window) peer->getNativeHandle());
    return {};
}

std::vector<juce::Rectangle<int>> XWindowObserver::unframedConfigurationsOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return {};

    readEvents();
    std::vector<juce::Rectangle<int>> found;

    for (const auto& physical : configurations[(unsigned long) peer->getNativeHandle()])
        found.push_back (logical (physical, *peer));

    return found;
}
} // namespace torvel::test
