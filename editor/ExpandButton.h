#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The buttons that switch between the compact and the expanded view: one
// with an arrow only (top bar) and one with a caption beside the arrow (the
// bar under the presets). The content sets their flags and caption from the
// current view and settings; the button only paints them.
class ExpandButton : public juce::Button
{
public:
    ExpandButton();

    // True: the arrow points right (expand, shown in the compact view);
    // false: it points left (minimize, shown in the expanded view).
    bool expandArrow = true;

    // A dot that says a setting the compact view does not show is active.
    bool activityDot = false;

    // The text beside the arrow; empty for the arrow-only button.
    juce::String caption;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void paintWithCaption (juce::Graphics&);
    void paintArrowOnly (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpandButton)
};
} // namespace torvel
