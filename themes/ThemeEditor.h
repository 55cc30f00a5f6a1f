#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The editor of the eight theme colours with its live colour picker. For
// now an empty component; the editor content owns one while it is open.
class ThemeEditor : public juce::Component
{
public:
    ThemeEditor() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeEditor)
};
} // namespace torvel
