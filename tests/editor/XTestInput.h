#pragma once

// Window tests: the X pointer and keyboard driven through the server's XTEST
// extension, as a hand drives them. The server delivers the events itself,
// so the window manager sees them and the keyboard focus moves as it does
// for a person; events handed to a window directly would skip both.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

struct _XDisplay;

namespace torvel::test
{
class XTestInput
{
public:
    // Opens a connection of its own to the display in DISPLAY.
    XTestInput();
    ~XTestInput();

    // Whether the display was reached and has the extension.
    bool isAvailable() const noexcept { return display != nullptr; }

    // The pointer to a point of a component on screen, found where the
    // server has its window: JUCE may hear of a move by the window manager
    // (its frame around the window, say) only later.
    void moveTo (juce::Component& component, juce::Point<int> localPosition);

    // Whether the window manager has put the component's window into a
    // frame of its own: until then it may still move the window.
    bool isFramed (juce::Component& component);

    // Where the server has the top-left of the component's window on the
    // screen; JUCE may hear of it only later. Null when it cannot tell.
    std::optional<juce::Point<int>> windowPositionOf (juce::Component& component);

    // The left button.
    void press();
    void release();
    void clickOn (juce::Component& component, juce::Point<int> localPosition);

    // One key down and up, by its X key symbol.
    void typeKey (unsigned long keySymbol);

    // Gives the keyboard focus to a small window of this connection, as a
    // host's window or the window manager may take it: a window of another
    // client, none of this process's JUCE windows. Returns whether the
    // server made the change.
    bool giveFocusAway();

    // Gives the keyboard focus to the component's window, as the window
    // manager hands it back. Returns whether the server made the change.
    bool giveFocusTo (juce::Component& component);

private:
    void sync();

    _XDisplay* display = nullptr;
    unsigned long otherWindow = 0;

    JUCE_DECLARE_NON_COPYABLE (XTestInput)
};
} // namespace torvel::test
