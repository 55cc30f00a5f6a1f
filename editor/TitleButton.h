#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The title plate. The content paints the emblem and the name underneath;
// the button only lightens the plate while it is hovered or pressed.
class TitleButton : public juce::Button
{
public:
    TitleButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleButton)
};
} // namespace torvel
