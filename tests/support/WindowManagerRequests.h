#pragma once

// Window tests: what a window manager holds for a top-level window (its
// frame, the screen's usable area) and what a user asks it to do with one
// (move it, close it), as task bars and pagers ask it, through the
// window-manager hints every current window manager answers. A window moved
// or closed this way goes through the window manager, as by a user's hand,
// not through a call into the window's owner.

#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace torvel::test
{
struct ScreenRectangle
{
    int x = 0, y = 0, width = 0, height = 0;

    bool contains (const ScreenRectangle& other) const noexcept
    {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width
               && other.y + other.height <= y + height;
    }
};

// The window's frame on the screen: its ancestor just below the screen's
// root, which is the window itself while it is not framed. None when the
// window has gone.
std::optional<ScreenRectangle> frameBoundsOf (_XDisplay* display, unsigned long window);

// The screen's usable area as the window manager announces it (the first
// desktop's work area, without panels and tool bars); the whole screen when
// it announces none.
ScreenRectangle usableAreaOf (_XDisplay* display);

// Tells the window manager, before the window is shown, that its place and
// size are the user's own: it is then put exactly there, not where the
// window manager would choose.
void placeAsTheUserAsks (_XDisplay* display, unsigned long window, int x, int y, int width, int height);

// Asks the window manager to close the window, as a task bar does; the
// window manager then asks the window's owner, as its close button and its
// close key do.
void askWindowManagerToClose (_XDisplay* display, unsigned long window);

// Asks the window manager to put the window's frame at (x, y) and to give
// the window that size, as a pager does when a user drags a window there.
void askWindowManagerToMove (_XDisplay* display, unsigned long window, int x, int y, int width, int height);
// Asks the window manager to add or remove states of the window (by their
// names, such as "_NET_WM_STATE_MAXIMIZED_VERT"), as its maximise button
// and a pager do.
void askWindowManagerToChangeState (_XDisplay* display, unsigned long window, bool add,
                                    const std::vector<std::string>& states);

// The window manager's states of the window now, by their names.
std::vector<std::string> windowStatesOf (_XDisplay* display, unsigned long window);
} // namespace torvel::test
