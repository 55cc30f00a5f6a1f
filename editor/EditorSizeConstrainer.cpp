#include "EditorSizeConstrainer.h"

#include <cmath>

namespace torvel
{
EditorSizeConstrainer::EditorSizeConstrainer (juce::Component& editorToResize, juce::Component& scaledContent)
    : editor (editorToResize),
      content (scaledContent)
{
}

juce::Rectangle<int> EditorSizeConstrainer::contentArea() const
{
    return editor.getLocalArea (&content, content.getLocalBounds());
}

void EditorSizeConstrainer::resizeStart()
{
    drag = CornerDrag { editor.getBounds(), contentArea() };
}

void EditorSizeConstrainer::resizeEnd()
{
    drag.reset();
}

bool EditorSizeConstrainer::isWithinLimits (juce::Rectangle<int> size) const noexcept
{
    return size.getWidth() >= getMinimumWidth() && size.getWidth() <= getMaximumWidth()
           && size.getHeight() >= getMinimumHeight() && size.getHeight() <= getMaximumHeight();
}

void EditorSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                         const juce::Rectangle<int>& limits, bool isStretchingTop,
                                         bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    const bool cornerDrag = drag.has_value() && isStretchingBottom && isStretchingRight && ! isStretchingTop
                            && ! isStretchingLeft;
    if (! cornerDrag)
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                 isStretchingBottom, isStretchingRight);
        return;
    }

    // The window frame a top-level editor has around it (none in a host's
    // view): the corner's sizes include it.
    const int frameWidth = previousBounds.getWidth() - editor.getWidth();
    const int frameHeight = previousBounds.getHeight() - editor.getHeight();

    // The corner measures its drag from the editor's size at the press; the
    // same drag is applied to the content's size at the press.
    const int dragX = bounds.getWidth() - frameWidth - drag->editorAtPress.getWidth();
    const int dragY = bounds.getHeight() - frameHeight - drag->editorAtPress.getHeight();
    const auto contentAtPress = drag->contentAtPress;

    auto fromContent = bounds.withSize (contentAtPress.getWidth() + dragX + frameWidth,
                                        contentAtPress.getHeight() + dragY + frameHeight);
    const auto contentBefore = previousBounds.withSize (contentAtPress.getWidth() + frameWidth,
                                                        contentAtPress.getHeight() + frameHeight);
    ComponentBoundsConstrainer::checkBounds (fromContent, contentBefore, limits, false, false, true, true);

    bounds = fitOnScreen (fromContent);
}

juce::Rectangle<int> EditorSizeConstrainer::fitOnScreen (juce::Rectangle<int> bounds) const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds());
    if (display == nullptr)
        return bounds;

    const auto room = editor.getLocalArea (nullptr, display->userArea);
    if (bounds.getWidth() <= room.getWidth() && bounds.getHeight() <= room.getHeight())
        return bounds;

    const double aspectRatio = getFixedAspectRatio();
    if (aspectRatio <= 0.0)
        return bounds.withSize (juce::jmin (bounds.getWidth(), room.getWidth()),
                                juce::jmin (bounds.getHeight(), room.getHeight()));

    // The tallest size of the view's shape that the screen shows whole; the
    // minimum size stays the minimum even on a screen smaller than it.
    int height = juce::jmin (bounds.getHeight(), room.getHeight(), (int) std::floor (room.getWidth() / aspectRatio));
    height = juce::jmax (height, getMinimumHeight());
    return bounds.withSize (juce::roundToInt (height * aspectRatio), height);
}
} // namespace torvel
