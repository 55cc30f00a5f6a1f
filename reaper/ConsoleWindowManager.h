#pragma once

#include "ConsolePlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace torvel
{
// What the window manager publishes about the screen and holds for the
// console's window, and what the window asks of it, through the
// window-manager hints every current X window manager answers. On the
// message thread. Elsewhere than on X, the displays' own areas and nothing
// more.
//
// Why: JUCE 7 on Linux takes a display's whole area as its usable one
// (panels ignored), knows nothing of the window manager's maximised or
// full-screen state (which the window manager drops when the window is
// hidden), and tells the window manager that the window's place is the
// user's only now and then (see prepareToShow).
//
// Questions go over a connection of this object's own: an answer read on
// JUCE's connection would take the events that came before it into JUCE's
// queue unannounced, and JUCE would handle them only when the server next
// sends something. What the window asks goes over JUCE's connection, in
// order with JUCE's own requests (before JUCE's request to show the
// window). Only the root window and the console's own window are asked
// about, so no request can fail with an X error, which some hosts answer by
// ending the process.
class ConsoleWindowManager
{
public:
    ConsoleWindowManager();
    ~ConsoleWindowManager();

    // The work area of each of JUCE's displays on the current desktop, in
    // JUCE's coordinates: the display without the window manager's panels,
    // or the whole display where the window manager publishes no work area.
    std::vector<juce::Rectangle<int>> readWorkAreas();

    // The work area of the display JUCE picks for these bounds.
    juce::Rectangle<int> readWorkAreaAround (juce::Rectangle<int> bounds);

    // The window manager's state of the window now.
    ConsolePlacement::WindowState readState (juce::ComponentPeer& peer);

    // Whether the window manager says it answers the window states needed.
    bool canShowInState (ConsolePlacement::WindowState state);

    // Just before the hidden window is shown, after its bounds are set:
    // tells the window manager that its place and size are the user's, with
    // its size limits, and that it is to be shown in its normal state. A
    // window manager that shows a window without the first places it by its
    // own rules (fluxbox in the screen's corner); JUCE writes it only with a
    // change of bounds, and drops it whenever it next reads a move of a
    // resizable window with size limits.
    void prepareToShow (juce::ComponentPeer& peer, const juce::ComponentBoundsConstrainer& limits);

    // Once the window manager shows the window: asks it for the maximised or
    // full-screen state, as its own buttons do. The window manager keeps
    // where the window is then as the place to give back when the state is
    // left.
    void askForState (juce::ComponentPeer& peer, ConsolePlacement::WindowState state);

    // Tells the window manager the size limits the peer holds (JUCE does so
    // itself whenever it reads a move).
    void tellSizeLimits (juce::ComponentPeer& peer);

    // Where the window is on the screen, in JUCE's coordinates, once the
    // window manager has taken it in and mapped it (it has then read what
    // prepareToShow told it); nothing while it is not mapped.
    std::optional<juce::Rectangle<int>> findShownWindow (juce::ComponentPeer& peer);

private:
    struct Connection;
    std::unique_ptr<Connection> questions;

    JUCE_DECLARE_NON_COPYABLE (ConsoleWindowManager)
};
} // namespace torvel
