#pragma once

// Window tests: a host's window with an editor embedded in it, as a desktop
// host shows a plug-in. The window belongs to another X client (a
// connection of the test's own), so what the window system does with it,
// and with the keyboard focus around it, is nothing JUCE arranged or hears
// of directly: the window manager frames it and may hand it the focus, and
// the host may unmap it while the editor inside lives on.

#include "HostQuitsOnXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel::test
{
class XHostWindow
{
public:
    // A top-level window of `size` at the screen's `topLeft`, mapped, and
    // waited for until the window manager has put it on the screen.
    XHostWindow (juce::Point<int> topLeft, juce::Point<int> size);

    // An editor still inside goes with the window.
    ~XHostWindow();

    // Whether the display was reached and the window is on the screen.
    bool isAvailable() const noexcept { return window != 0; }

    // The native window to embed an editor in (addToDesktop's parent).
    void* getHandle() const noexcept { return reinterpret_cast<void*> (window); }

    // Unmaps the window, as a host does when the user closes its plug-in
    // window but keeps the editor for the next opening.
    void hide();

private:
    HostConnection connection;
    unsigned long window = 0;

    JUCE_DECLARE_NON_COPYABLE (XHostWindow)
};
} // namespace torvel::test
