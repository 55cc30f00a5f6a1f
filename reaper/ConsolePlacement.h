#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace torvel
{
// Where the console window goes on the screen: a new one, and one shown
// again after it was closed. Only arithmetic: what the window manager and
// JUCE know about the screen and the window comes in, a place goes out.
//
// A work area is the part of one display that the window manager leaves to
// windows (the display without its panels and docks). A frame is the
// window manager's title bar and borders around the window.
namespace ConsolePlacement
{
// The window manager's state of the window beside its plain, normal one.
struct WindowState
{
    bool maximisedHorizontally = false, maximisedVertically = false, fullScreen = false;

    bool isNormal() const noexcept { return ! (maximisedHorizontally || maximisedVertically || fullScreen); }
    bool operator== (const WindowState& other) const noexcept;
    bool operator!= (const WindowState& other) const noexcept { return ! operator== (other); }

    static WindowState normal() noexcept { return {}; }
    static WindowState maximised() noexcept { return { true, true, false }; }
    static WindowState fullScreenState() noexcept { return { false, false, true }; }
};

// What was kept of a window when it was hidden.
struct HiddenWindow
{
    juce::Rectangle<int> bounds;       // the window itself, inside its frame
    juce::Rectangle<int> normalBounds; // where it last was in the normal state
    juce::BorderSize<int> frame;       // the frame around it in the normal state
    WindowState state;
    std::vector<juce::Rectangle<int>> workAreas; // one a display, as they were then
};

struct Placement
{
    juce::Rectangle<int> bounds; // the window in its normal state
    WindowState state;           // the state it is shown in, over those bounds

    bool operator== (const Placement& other) const noexcept
    {
        return bounds == other.bounds && state == other.state;
    }
};

// A new window: fullSize where that fits in the work area with the frame
// around it, else as large as fits (never below minimumSize), centred
// there. The frame is not known before the window manager has framed the
// window, so frameAllowance stands for it; and until then the window system
// puts the frame's top-left where the window is asked to be, so that is
// the position returned, with the window's own size.
juce::Rectangle<int> placeNewWindow (juce::Rectangle<int> workArea, juce::Point<int> fullSize,
                                     juce::Point<int> minimumSize, juce::BorderSize<int> frameAllowance);

// A window shown again goes back exactly where it was hidden from, even
// partly off the screen, as the user left it. Only when the work areas
// changed meanwhile (a display went or shrank, a panel came) and its frame
// is no longer wholly inside one of them is it brought inside: at its size
// when that fits, else as large as fits.
//
// A maximised or full-screen window comes back in that state over its
// normal bounds (which leaving the state gives back), by the same rule.
// Where the window manager cannot be asked for that state, it comes back
// in its normal bounds, whole inside a work area: a window that was full
// screen may have had its title bar above the screen there.
Placement placeReturningWindow (const HiddenWindow& hidden, const std::vector<juce::Rectangle<int>>& workAreasNow,
                                bool stateCanBeRestored);

// The window with its frame moved (and shrunk where it must be) into the
// work area it overlaps most, or the first one when it overlaps none;
// unchanged when its frame is already inside that one, or there is none.
juce::Rectangle<int> keepInside (juce::Rectangle<int> bounds, juce::BorderSize<int> frame,
                                 const std::vector<juce::Rectangle<int>>& workAreas);
} // namespace ConsolePlacement
} // namespace torvel
