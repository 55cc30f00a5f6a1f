// JUCE's X declarations (its connection, its X library entry points) come
// with its module header only when asked for.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ConsoleWindowManager.h"

#include <algorithm>

namespace torvel
{
#if JUCE_LINUX || JUCE_BSD

namespace
{
using juce::X11Symbols;
using juce::XWindowSystem;
using Atoms = juce::XWindowSystemUtilities::Atoms;
using Property = juce::XWindowSystemUtilities::GetXProperty;

// JUCE's connection, over which the window asks the window manager.
::Display* jucesConnection()
{
    // Looking the system up without creating it means a mere question never starts JUCE's X side.
    // A null result makes the callers skip their request.
    auto* system = XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr && system->isX11Available() ? system->getDisplay() : nullptr;
}

::Window rootWindow (::Display* display)
{
    return X11Symbols::getInstance()->xDefaultRootWindow (display);
}

::Window windowOf (juce::ComponentPeer& peer)
{
    return (::Window) peer.getNativeHandle();
}

// A property of 32-bit items, as Xlib hands them over (in longs).
std::vector<long> readLongs (::Display* display, ::Window window, const char* name, Atom type)
{
    // An atom that no client has created yet cannot name a property anyone has set, so the read
    // ends here with an empty list.
    const auto atom = Atoms::getIfExists (display, name);
    if (atom == None)
        return {};

    // The length counts 32-bit items from the start of the property, so at most 1024 are read and
    // a longer list is cut there.
    const Property property (display, window, atom, 0, 1024, false, type);
    if (! property.success || property.actualFormat != 32 || property.data == nullptr)
        return {};

    const auto* items = juce::unalignedPointerCast<const long*> (property.data);
    // Copied into a vector because the property object frees Xlib's buffer when it goes out of
    // scope.
    return { items, items + property.numItems };
}

bool contains (const std::vector<long>& atoms, ::Display* display, const char* name)
{
    const auto atom = (long) Atoms::getIfExists (display, name);
    // Without the check against None, a name the server does not know would match a zero item in
    // the list.
    return atom != (long) None && std::find (atoms.begin(), atoms.end(), atom) != atoms.end();
}

// The current desktop's work area on the screen, in the server's pixels.
std::optional<juce::Rectangle<int>> readScreenWorkArea (::Display* display)
{
    const auto root = rootWindow (display);
    const auto areas = readLongs (display, root, "_NET_WORKAREA", XA_CARDINAL);
    const auto desktops = readLongs (display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);

    // With no current desktop published, or a negative one, the first desktop is taken.
    const auto desktop = desktops.empty() ? size_t { 0 } : (size_t) std::max (0L, desktops.front());
    // Each desktop has four items: x, y, width, height. Desktop 2 starts at item 8 and needs 12
    // items; if the list holds only 4, the first desktop's area serves instead.
    const auto first = desktop * 4 + 4 <= areas.size() ? desktop * 4 : size_t { 0 };
    // An empty or short list fails the first test, and an area without width or height counts as
    // none published.
    if (first + 4 > areas.size() || areas[first + 2] <= 0 || areas[first + 3] <= 0)
        return std::nullopt;

    return juce::Rectangle<int> ((int) areas[first], (int) areas[first + 1], (int) areas[first + 2],
                                 (int) areas[first + 3]);
}

constexpr const char* maximisedHorizontally = "_NET_WM_STATE_MAXIMIZED_HORZ";
constexpr const char* maximisedVertically = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr const char* fullScreen = "_NET_WM_STATE_FULLSCREEN";

// The window's own state list without the maximised and full-screen items:
// a window manager should drop its state of a hidden window, and one that
// leaves them would show the window in a state the user left. The list also
// says whether the window is on the task bar, which stays.
void clearState (::Display* display, ::Window window)
{
    auto items = readLongs (display, window, "_NET_WM_STATE", XA_ATOM);
    const auto before = items.size();
    // Names unknown to the server come out as None here, which is why the test below passes over
    // zero items instead of matching them.
    const long leftOut[] = { (long) Atoms::getIfExists (display, maximisedHorizontally),
                             (long) Atoms::getIfExists (display, maximisedVertically),
                             (long) Atoms::getIfExists (display, fullScreen) };
    items.erase (std::remove_if (items.begin(), items.end(),
                                 [&] (long atom) {
                                     return atom != (long) None
                                            && std::find (std::begin (leftOut), std::end (leftOut), atom) != std::end (leftOut);
                                 }),
                 items.end());
    // Nothing was removed, so the property stays as it is and no change is sent.
    if (items.size() == before)
        return;

    // The whole list is replaced by what remains, possibly nothing. Format 32 makes Xlib expect
    // longs, which is what the vector holds.
    X11Symbols::getInstance()->xChangeProperty (display, window, Atoms::getCreating (display, "_NET_WM_STATE"),
                                                XA_ATOM, 32, PropModeReplace,
                                                reinterpret_cast<const unsigned char*> (items.data()),
                                                (int) items.size());
}

// The size hints JUCE writes in two halves, whole: the place and size as the
// user's, where JUCE last asked the server to put the window, and the size
// limits as JUCE gives them (without the frame, as the window manager sizes
// the window inside it).
void writeNormalHints (::Display* display, juce::ComponentPeer& peer, const juce::ComponentBoundsConstrainer& limits)
{
    // The hints are in the server's pixels, while the peer's bounds and the limits are in JUCE's
    // logical units, so all of them are scaled. A frame not known yet counts as zero wide.
    const auto scale = peer.getPlatformScaleFactor();
    const auto knownFrame = peer.getFrameSizeIfPresent();
    const auto frame = (knownFrame ? *knownFrame : juce::BorderSize<int>()).multipliedBy (scale);
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());
    // The limits include the frame and the hints do not. At scale 2, a minimum of 400 with 10
    // pixels of frame gives 800 - 10 = 790; the result never falls below 1.
    const auto limit = [&] (int size, int frameSize) { return std::max (1, (int) (scale * size) - frameSize); };

    // Xlib allocates the structure and returns null when out of memory; it has to go back through
    // xFree below.
    auto* hints = X11Symbols::getInstance()->xAllocSizeHints();
    if (hints == nullptr)
        return;

    hints->flags = USPosition | USSize | PMinSize | PMaxSize;
    // The position is the frame's outer corner: a window at x 104 with a left border of 4 is
    // written as 100. Width and height remain the window's own.
    hints->x = physical.getX() - frame.getLeft();
    hints->y = physical.getY() - frame.getTop();
    hints->width = physical.getWidth();
    hints->height = physical.getHeight();
    hints->min_width = limit (limits.getMinimumWidth(), frame.getLeftAndRight());
    hints->max_width = limit (limits.getMaximumWidth(), frame.getLeftAndRight());
    hints->min_height = limit (limits.getMinimumHeight(), frame.getTopAndBottom());
    hints->max_height = limit (limits.getMaximumHeight(), frame.getTopAndBottom());
    // This call replaces the whole hints property, so place, size and limits have to go in
    // together; a write with fewer flags would drop the others.
    X11Symbols::getInstance()->xSetWMNormalHints (display, windowOf (peer), hints);
    X11Symbols::getInstance()->xFree (hints);
}

// A request to the window manager to add states of the window, as a
// client's own (the window manager's buttons ask the same).
void sendStateRequest (::Display* display, ::Window window, const char* first, const char* second)
{
    // Zeroed first, so the data items not set below reach the window manager as 0.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    event.xclient.message_type = Atoms::getCreating (display, "_NET_WM_STATE");
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = (long) Atoms::getCreating (display, first);
    // One message carries up to two states; 0 says there is no second.
    event.xclient.data.l[2] = second != nullptr ? (long) Atoms::getCreating (display, second) : 0;
    event.xclient.data.l[3] = 1; // from an application

    // Sent to the root window with these masks because the window manager listens there for
    // requests about top-level windows; the console's window is named inside the event.
    X11Symbols::getInstance()->xSendEvent (display, rootWindow (display), False,
                                           SubstructureRedirectMask | SubstructureNotifyMask, &event);
}
} // namespace

// Opens a second connection to the same X server as JUCE's. The pointer stays null when JUCE has
// no connection at that moment or the opening fails, and it is not tried again later. The methods
// that ask questions then fall back to what JUCE knows, or to the normal state.
struct ConsoleWindowManager::Connection
{
    Connection()
    {
        if (auto* juces = jucesConnection())
            display = X11Symbols::getInstance()->xOpenDisplay (DisplayString (juces));
    }

    ~Connection()
    {
        if (display != nullptr)
            X11Symbols::getInstance()->xCloseDisplay (display);
    }

    ::Display* display = nullptr;
};

ConsoleWindowManager::ConsoleWindowManager() : questions (std::make_unique<Connection>()) {}
// Defined here, where Connection is complete, because the unique_ptr in the header cannot delete a
// type that is only declared.
ConsoleWindowManager::~ConsoleWindowManager() = default;

// Returns one area per display in the order of JUCE's display list. readWorkAreaAround depends on
// that order to pair an area with its display.
std::vector<juce::Rectangle<int>> ConsoleWindowManager::readWorkAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back (display.totalArea);

    const auto workArea = questions->display != nullptr ? readScreenWorkArea (questions->display) : std::nullopt;
    if (! workArea)
        return areas;

    // The published area spans the whole screen, not one display, so it is cut to each. A display
    // at 0,0 of 1920x1080 and a work area of 0,30 of 1920x1050 leave 0,30 of 1920x1050. A display
    // the work area misses keeps its total area rather than becoming empty.
    const auto logicalWorkArea = juce::Desktop::getInstance().getDisplays().physicalToLogical (*workArea);
    for (auto& area : areas)
        if (const auto usable = area.getIntersection (logicalWorkArea); ! usable.isEmpty())
            area = usable;

    return areas;
}

// Without a connection, or when the window has no state list, all three flags are false and the
// window counts as normal.
ConsolePlacement::WindowState ConsoleWindowManager::readState (juce::ComponentPeer& peer)
{
    auto* display = questions->display;
    if (display == nullptr)
        return {};

    const auto items = readLongs (display, windowOf (peer), "_NET_WM_STATE", XA_ATOM);
    return { contains (items, display, maximisedHorizontally), contains (items, display, maximisedVertically),
             contains (items, display, fullScreen) };
}

// Looks in the root window's list of supported hints. Only the flags set in the wanted state need
// their own entry, but the state hint itself is needed even for the normal state. Without a
// connection, only the normal state can be shown.
bool ConsoleWindowManager::canShowInState (ConsolePlacement::WindowState state)
{
    auto* display = questions->display;
    if (display == nullptr)
        return state.isNormal();

    const auto supported = readLongs (display, rootWindow (display), "_NET_SUPPORTED", XA_ATOM);
    return contains (supported, display, "_NET_WM_STATE")
           && (! state.maximisedHorizontally || contains (supported, display, maximisedHorizontally))
           && (! state.maximisedVertically || contains (supported, display, maximisedVertically))
           && (! state.fullScreen || contains (supported, display, fullScreen));
}

void ConsoleWindowManager::prepareToShow (juce::ComponentPeer& peer, const juce::ComponentBoundsConstrainer& limits)
{
    auto* display = jucesConnection();
    if (display == nullptr)
        return;

    // Held over both writes, so that no other thread uses JUCE's connection between them.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    writeNormalHints (display, peer, limits);
    clearState (display, windowOf (peer));
}

// Sends nothing for a normal state. Full screen takes precedence: if maximised flags are set too,
// they are not asked for. Both directions of maximising go in one message, so the window does not
// pass through a half-maximised state.
void ConsoleWindowManager::askForState (juce::ComponentPeer& peer, ConsolePlacement::WindowState state)
{
    auto* display = jucesConnection();
    if (display == nullptr || state.isNormal())
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (state.fullScreen)
        sendStateRequest (display, windowOf (peer), fullScreen, nullptr);
    else if (state.maximisedHorizontally && state.maximisedVertically)
        sendStateRequest (display, windowOf (peer), maximisedHorizontally, maximisedVertically);
    else
        sendStateRequest (display, windowOf (peer),
                          state.maximisedHorizontally ? maximisedHorizontally : maximisedVertically, nullptr);
    // The event only sits in Xlib's buffer until something flushes it; without this the request
    // could wait for JUCE's next traffic.
    X11Symbols::getInstance()->xFlush (display);
}

void ConsoleWindowManager::tellSizeLimits (juce::ComponentPeer& peer)
{
    // The check also keeps getInstance from creating the X window system where there is none.
    if (jucesConnection() != nullptr)
        XWindowSystem::getInstance()->updateConstraints (windowOf (peer));
}

// An empty result means "not yet", and the caller can ask again. Without a connection the peer's
// own bounds are returned at once, since no later call could find out more.
std::optional<juce::Rectangle<int>> ConsoleWindowManager::findShownWindow (juce::ComponentPeer& peer)
{
    auto* display = questions->display;
    if (display == nullptr)
        return peer.getBounds();

    // Mapped, whether or not the frame around it is yet.
    XWindowAttributes attributes {};
    const auto window = windowOf (peer);
    // A failed request returns zero and is treated like an unmapped window.
    if (! X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes)
        || attributes.map_state == IsUnmapped)
        return std::nullopt;

    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, which may be the window manager's
    // frame, so the window's own corner is translated to the root window instead.
    X11Symbols::getInstance()->xTranslateCoordinates (display, window, rootWindow (display), 0, 0, &x, &y, &child);
    return juce::Desktop::getInstance().getDisplays().physicalToLogical (
        juce::Rectangle<int> (x, y, attributes.width, attributes.height));
}

#else

// Empty, but it must be defined for the unique_ptr to create and delete it.
struct ConsoleWindowManager::Connection
{
};

ConsoleWindowManager::ConsoleWindowManager() : questions (std::make_unique<Connection>()) {}
ConsoleWindowManager::~ConsoleWindowManager() = default;

// Here JUCE's user area already leaves out the system's bars, so no further cutting is needed.
std::vector<juce::Rectangle<int>> ConsoleWindowManager::readWorkAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back (display.userArea);
    return areas;
}

ConsolePlacement::WindowState ConsoleWindowManager::readState (juce::ComponentPeer&) { return {}; }
bool ConsoleWindowManager::canShowInState (ConsolePlacement::WindowState state) { return state.isNormal(); }
void ConsoleWindowManager::prepareToShow (juce::ComponentPeer&, const juce::ComponentBoundsConstrainer&) {}
void ConsoleWindowManager::askForState (juce::ComponentPeer&, ConsolePlacement::WindowState) {}
void ConsoleWindowManager::tellSizeLimits (juce::ComponentPeer&) {}
std::optional<juce::Rectangle<int>> ConsoleWindowManager::findShownWindow (juce::ComponentPeer& peer)
{
    return peer.getBounds();
}

#endif

// Gives an empty rectangle when JUCE finds no display for the bounds, so callers must be ready for
// one.
juce::Rectangle<int> ConsoleWindowManager::readWorkAreaAround (juce::Rectangle<int> bounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (bounds);
    if (display == nullptr)
        return {};

    const auto areas = readWorkAreas();
    // JUCE's pointer leads into this same display list, so comparing addresses finds the index,
    // and the area at that index is the display's.
    for (size_t i = 0; i < areas.size() && i < (size_t) displays.displays.size(); ++i)
        if (&displays.displays.getReference ((int) i) == display)
            return areas[i];

    return display->userArea;
}
} // namespace torvel
