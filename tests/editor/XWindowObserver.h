#pragma once

// Window tests: what the X server itself holds for this process's top-level
// windows, read over a connection of the test's own. JUCE learns of the
// window manager's answers only later, and when something goes wrong its
// idea of a window can differ from what is on the screen.

#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowManagerRequests.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

struct _XDisplay;

namespace torvel::test
{
class XTestInput;

class XWindowObserver
{
public:
    // Opens a connection of its own to the display in DISPLAY and from then
    // on records how the server sizes and places the screen's own windows.
    XWindowObserver();
    ~XWindowObserver();

    // Whether the display was reached.
    bool isAvailable() const noexcept { return display != nullptr; }

    // Where the server has the component's window on the screen and its
    // size. Null when it cannot tell.
    std::optional<juce::Rectangle<int>> windowBoundsOf (juce::Component& component);

    // The window manager's frame around the component's window on the
    // screen, in JUCE's logical pixels; the window itself while it is not
    // framed. Null when it cannot tell.
    std::optional<juce::Rectangle<int>> frameBoundsOf (juce::Component& component);

    // Whether the server shows the component's window: mapped, and its
    // frame too when it has one.
    bool isOnScreen (juce::Component& component);

    // The screen's usable area as the window manager announces it.
    juce::Rectangle<int> usableArea();

    // Asks the window manager to close the component's window, or to move
    // its frame to a point of the screen and give the window a size, as a
    // user does.
    void askWindowManagerToClose (juce::Component& window);
    void askWindowManagerToMove (juce::Component& window, juce::Rectangle<int> frameTopLeftAndSize);

    // Asks the window manager to add or remove states of the component's
    // window (see test::askWindowManagerToChangeState), and the states it
    // has now.
    void askWindowManagerToChangeState (juce::Component& window, bool add, const std::vector<std::string>& states);
    std::vector<std::string> windowStatesOf (juce::Component& window);

    // Waits until the window manager has framed the component's window,
    // in a frame that holds all of it, and JUCE has heard where it put it. JUCE sends its requests and reads
    // the server's events only when it next talks with the server or more
    // events come: a question, then `hand` moving the pointer over the
    // window, see to both.
    ::testing::AssertionResult waitUntilPlaced (juce::Component& window, XTestInput& hand);

    // Every position and size the server gave the component's window
    // while it was not yet framed, in order, since this observer was made:
    // what the window manager heard of the window before it took charge.
    std::vector<juce::Rectangle<int>> unframedConfigurationsOf (juce::Component& component);

private:
    void readEvents();

    // Whether the window's frame (the window itself while it has none)
    // holds the whole window.
    bool isInWholeFrame (juce::Component& window);

    _XDisplay* display = nullptr;
    std::map<unsigned long, std::vector<juce::Rectangle<int>>> configurations;

    JUCE_DECLARE_NON_COPYABLE (XWindowObserver)
};
} // namespace torvel::test
