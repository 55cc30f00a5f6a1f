#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace torvel
{
// The editor's size rules: the view's aspect ratio and limits, as JUCE's own
// constrainer keeps them, for every resize that asks for them. A drag of the
// resize corner is measured from the size the content is drawn at rather
// than from the editor's own size: a host may hold the editor wider than
// the content (at least as wide as its own toolbar), and a drag measured
// from that width would jump to the scale of that width at the first pixel.
// The corner also never takes the editor's right or bottom edge past the
// user area of the screen the editor is on, from where the editor sits: a
// corner dragged off the screen could not be grabbed again.
class EditorSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    // `editor` is the component the corner resizes; `content` is drawn
    // inside it under a scale.
    EditorSizeConstrainer (juce::Component& editor, juce::Component& content);

    void resizeStart() override;
    void resizeEnd() override;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    // Whether a size lies within the limits: only such a size can be one the
    // user chose.
    bool isWithinLimits (juce::Rectangle<int> size) const noexcept;

private:
    struct CornerDrag
    {
        juce::Rectangle<int> editorAtPress, contentAtPress;
    };

    juce::Component& editor;
    juce::Component& content;
    std::optional<CornerDrag> drag;

    juce::Rectangle<int> contentArea() const;
    // How wide and high the corner's bounds may grow with their top-left
    // where it is; nothing when the editor is on no display.
    std::optional<juce::Point<int>> roomOnScreen (juce::Rectangle<int> previousBounds) const;
    juce::Rectangle<int> fitOnScreen (juce::Rectangle<int> bounds, juce::Rectangle<int> previousBounds) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSizeConstrainer)
};
} // namespace torvel
