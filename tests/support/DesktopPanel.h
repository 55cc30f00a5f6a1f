#pragma once

// Window tests: a desktop panel, as a desktop's task bar or dock is: a
// window at one edge of the screen that reserves a strip of it, which the
// window manager then leaves out of the work area it gives other windows.

struct _XDisplay;

namespace torvel::test
{
class DesktopPanel
{
public:
    enum class Edge
    {
        top,
        bottom,
        left,
        right
    };

    // Shows the panel, thickness pixels deep along the whole edge, on a
    // connection of its own to the display in DISPLAY.
    DesktopPanel (Edge edge, int thickness);
    ~DesktopPanel();

    bool isAvailable() const noexcept { return display != nullptr; }

    DesktopPanel (const DesktopPanel&) = delete;
    DesktopPanel& operator= (const DesktopPanel&) = delete;

private:
    _XDisplay* display = nullptr;
};
} // namespace torvel::test
