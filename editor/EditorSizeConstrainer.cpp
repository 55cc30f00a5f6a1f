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

    bounds = fitOnScreen (fromContent, previousBounds);
}

std::optional<juce::Point<int>> EditorSizeConstrainer::roomOnScreen (juce::Rectangle<int> previousBounds) const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds());
    if (display == nullptr)
        return std::nullopt;

    // The corner keeps the top-left where it is, so what counts is how far
    // the user area reaches right of and below the editor: a host's title
    // bar and toolbars above it take their share of the screen's height.
    // Measured in the editor's own coordinates, whose origin is its top-left
    // corner; a top-level editor's sizes include its window frame, part of
    // which lies left of and above that corner.
    const auto area = editor.getLocalArea (nullptr, display->userArea);
    const auto frameBefore = editor.getPosition() - previousBounds.getPosition();
    return juce::Point<int> (area.getRight() + frameBefore.x, area.getBottom() + frameBefore.y);
}

juce::Rectangle<int> EditorSizeConstrainer::fitOnScreen (juce::Rectangle<int> bounds, juce::Rectangle<int> previousBounds) const
{
    const auto room = roomOnScreen (previousBounds);
    if (! room.has_value() || (bounds.getWidth() <= room->x && bounds.getHeight() <= room->y))
        return bounds;

    const double aspectRatio = getFixedAspectRatio();
    if (aspectRatio <= 0.0)
        return bounds.withSize (juce::jmin (bounds.getWidth(), room->x), juce::jmin (bounds.getHeight(), room->y));

    // The tallest size of the view's shape that the screen shows whole from
    // there; the minimum size stays the minimum even where less would fit.
    int height = juce::jmin (bounds.getHeight(), room->y, (int) std::floor (room->x / aspectRatio));
    height = juce::jmax (height, getMinimumHeight());
    return bounds.withSize (juce::roundToInt (height * aspectRatio), height);
}
} // namespace torvel
