#pragma once

// The X plumbing of the tests that host the plug-in's views: windows of the
// host's own for views to go into, and ways to reach the plug-in's windows
// the way the X server and a user's mouse do. (Xlib's headers stay in the
// .cpp: their macros clash with everything.)

#include <optional>
#include <string>

struct _XDisplay;

namespace torvel::test
{
// A connection of the test's own to the X server the plug-in uses.
class XConnection
{
public:
    using WindowId = unsigned long;

    XConnection();
    ~XConnection();

    bool isOpen() const noexcept { return display != nullptr; }

    // For the requests of WindowManagerRequests.h.
    _XDisplay* getDisplay() const noexcept { return static_cast<_XDisplay*> (display); }

    // The top-level window (as the window manager lists them) with that
    // title; 0 when there is none.
    WindowId findTopLevel (const std::string& title) const;

    // A left-button click at (x, y) of the window, as the X server would
    // deliver it.
    void click (WindowId window, int x, int y) const;

    // Has the server send the window's owner an event that means nothing
    // (a property of the test's own changes).
    void nudge (WindowId window) const;

    // Has the server tell every client that watches the screen's windows
    // (JUCE does) that a window of the test's own moved. A client reads its
    // connection when an event comes and in passing sends what it had not
    // sent yet: JUCE makes a window and asks for it to be sized and shown
    // without sending those at once. Any event on the screen would do the
    // same; a quiet test has none.
    void stirScreen() const;

    // A key of the keyboard (by its X key name, e.g. "Alt_L") down or up,
    // as a hand presses it: through the server's XTEST extension, so the
    // server's own state (what a pointer query reports) follows. False when
    // the server has no such key or no XTEST.
    bool setKey (const char* keyName, bool down) const;

    // A black top-level window of the test's own, on the screen (waited
    // for until a hung test would give up), for a view to go into.
    WindowId createWindow (int x, int y, int width, int height) const;
    void resizeWindow (WindowId window, int width, int height) const;
    void destroyWindow (WindowId window) const;

    // The first child of the window (the plug-in's own window inside the
    // host's, once it made one); 0 when it has none.
    WindowId firstChild (WindowId window) const;

    // Whether the window is on the screen.
    bool isViewable (WindowId window) const;

    // Where the window is on the screen and its size, in the server's
    // pixels; none when the window has gone.
    struct Bounds
    {
        int x, y, width, height;
    };
    std::optional<Bounds> screenBoundsOf (WindowId window) const;

    // The screen's size in pixels.
    Bounds screen() const;

    // Paints the window's top-left area over in a colour (0xRRGGBB) behind
    // its owner's back.
    void fill (WindowId window, int width, int height, unsigned long colour) const;

    // Tells the window's owner that its top-left area was uncovered, as the
    // X server does.
    void expose (WindowId window, int width, int height) const;

    // The pixels of that colour in the window's top-left area; -1 when it
    // cannot be read.
    int countPixels (WindowId window, int width, int height, unsigned long colour) const;

private:
    void* display;
    mutable WindowId stirred = 0;
    mutable int stirs = 0;

    XConnection (const XConnection&) = delete;
    XConnection& operator= (const XConnection&) = delete;
};
} // namespace torvel::test
