#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// When the X keyboard focus is on a window that holds the peer's window (the
// host's window the editor sits in, or that window's frame) rather than on
// the peer's window itself, gives the focus to the peer's window. The focus
// is never taken from any other window.
void takeKeyboardFocusBackFromAWindowAround (juce::ComponentPeer& peer);
} // namespace torvel
