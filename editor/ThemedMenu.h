#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace torvel
{
// Shows the menu under the target, drawn in the current theme by a
// look-and-feel of its own that lives exactly as long as the menu: a menu
// outlives the editor that opened it by a moment when the editor closes
// under it, and must not be left holding the editor's. Returns the menu's
// window, or null when it could not be shown.
juce::Component* showMenuInTheme (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult);

// Closes a menu that showMenuInTheme opened, if it is still there. JUCE
// leaves a menu open when its target goes; its result then arrives as 0.
void closeMenu (juce::Component* menuWindow);
} // namespace torvel
