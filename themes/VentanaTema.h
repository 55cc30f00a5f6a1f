#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace torvel::fam
{
// The small always-on-top window that shows the theme editor beside the
// plug-in's editor. It shows its content without owning it, and every
// 250 ms takes its background from the content's left edge, so that its
// margins follow the panel colour while the user edits.
class VentanaTema : public juce::DocumentWindow,
                    private juce::Timer
{
public:
    // Shows the content at width x height beside the anchor's window, named
    // after the plug-in when the anchor lies in a plug-in editor.
    VentanaTema (juce::Component& content, juce::Component& anchor, std::function<void()> onCloseButton,
                 int width, int height);
    ~VentanaTema() override;

    // What the close button does; may delete this window.
    void closeButtonPressed() override;

    // Puts the window beside the anchor's top-level window on its screen.
    void placeBeside (juce::Component& anchor);

    // Samples the content's colour at (14, height / 2) into the background.
    void timerCallback() override;

    // Where a width x height window goes beside an editor window: 8 px to its
    // right with the bottoms level, else 8 px to its left, else over its
    // bottom-right corner 10 px in; always kept within the screen area.
    static juce::Rectangle<int> placementFor (juce::Rectangle<int> editor, juce::Rectangle<int> screenArea,
                                              int width, int height);

    // The plug-in's name when the anchor lies in a plug-in editor, else the
    // maker's.
    static juce::String titleFor (juce::Component& anchor);

    std::function<void()> onCloseButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VentanaTema)
};
} // namespace torvel::fam
