#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel::fam
{
// The small window that shows the theme editor beside the plug-in's
// editor. For now an empty component; the editor content owns one while
// the theme editor is open.
class VentanaTema : public juce::Component
{
public:
    VentanaTema() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VentanaTema)
};
} // namespace torvel::fam
