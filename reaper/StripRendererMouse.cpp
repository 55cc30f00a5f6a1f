// The strip's knobs drag and scroll, its switches flip, its tabs and links
// change the page. Every parameter change reaches the host like an editor
// change, inside a begin/end gesture.

#include "StripRendererImpl.h"

#include "ParameterValues.h"
#include "StripClock.h"

#include <cmath>

namespace torvel
{
namespace
{
// Strip units of vertical travel for a knob's whole range; Shift for fine.
constexpr float dragRange = 200.0f;
constexpr float fineDragRange = 2000.0f;

// Normalised change per wheel step; Shift for fine.
constexpr float wheelStep = 0.01f;
constexpr float fineWheelStep = 0.002f;

constexpr double returnToMixMs = 12000.0;

bool contains (juce::Rectangle<float> box, juce::Point<float> p) noexcept
{
    // Left and top edges inside, right and bottom edges outside.
    return box.getX() <= p.x && p.x < box.getRight() && box.getY() <= p.y && p.y < box.getBottom();
}

// Sends a normalised value to the parameter and the host, as an editor does.
void notify (juce::RangedAudioParameter& parameter, float value)
{
    if (std::isfinite (value))
        parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void notifyInOneGesture (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    notify (parameter, value);
    parameter.endChangeGesture();
}
} // namespace

void StripRenderer::resetToDefault (juce::RangedAudioParameter& parameter)
{
    notifyInOneGesture (parameter, parameter.getDefaultValue());
}

//==============================================================================
juce::Point<float> StripRenderer::Impl::toStripPosition (juce::Point<float> position, int width)
{
    const auto p = position / scaleForWidth (width);

    // Only events inside the strip count as activity that holds off the
    // return to the first page.
    if (0.0f <= p.x && p.x < logicalWidth && 0.0f <= p.y && p.y < logicalHeight())
        lastActivityMs = StripClock::nowMs();

    return p;
}

int StripRenderer::Impl::findKnobAt (juce::Point<float> p) const
{
    const auto& knobs = currentPage().knobs;

    for (size_t i = 0; i < knobs.size(); ++i)
        if (contains (knobHitBounds (knobs[i]), p))
            return (int) i;

    return -1;
}

int StripRenderer::Impl::findToggleAt (juce::Point<float> p) const
{
    const auto& toggles = currentPage().toggles;

    for (size_t i = 0; i < toggles.size(); ++i)
        if (contains (toggles[i].hitBounds, p))
            return (int) i;

    return -1;
}

void StripRenderer::Impl::showPage (int index)
{
    page = index;
    hoverKnob = -1;
}

bool StripRenderer::Impl::endDrag()
{
    if (dragParameter == nullptr)
        return false;

    dragParameter->endChangeGesture();
    dragParameter = nullptr;
    dragKnob = -1;
    return true;
}

bool StripRenderer::Impl::mouseDown (juce::Point<float> p, juce::ModifierKeys modifiers)
{
    // The host may never send the mouse-up of a release outside the strip:
    // a drag still open here is over, and its gesture must be closed before
    // any other begins.
    endDrag();

    if (const auto index = findKnobAt (p); index >= 0)
    {
        auto& parameter = *currentPage().knobs[(size_t) index].parameter;

        if (modifiers.isAltDown())
        {
            resetToDefault (parameter);
            return true;
        }

        parameter.beginChangeGesture();
        dragParameter = &parameter;
        dragLastY = p.y;
        dragKnob = hoverKnob = index;
        dragValue = normalisedValueOf (parameter);
        return true;
    }

    if (const auto index = findToggleAt (p); index >= 0)
    {
        auto& parameter = *currentPage().toggles[(size_t) index].parameter;
        notifyInOneGesture (parameter, normalisedValueOf (parameter) >= 0.5f ? 0.0f : 1.0f);
        return true;
    }

    if (mode == wide)
        return false;

    if (contains (stripsButtonBounds(), p))
    {
        if (onOpenConsole)
            onOpenConsole();

        return true;
    }

    for (int tab = 0; tab < 3; ++tab)
    {
        if (contains (tabBounds (tab), p))
        {
            showPage (tab);
            return true;
        }
    }

    for (const auto& link : currentPage().links)
    {
        if (contains (link.bounds, p))
        {
            showPage (link.targetPage);
            return true;
        }
    }

    return false;
}

//==============================================================================
bool StripRenderer::mouseMove (juce::Point<float> position, int width, juce::ModifierKeys modifiers)
{
    const auto p = impl->toStripPosition (position, width);

    if (impl->dragParameter == nullptr)
    {
        const auto knob = impl->findKnobAt (p);

        if (knob == impl->hoverKnob)
            return false;

        impl->hoverKnob = knob;
        return true;
    }

    // Moving up raises the value.
    const auto range = modifiers.isShiftDown() ? fineDragRange : dragRange;
    impl->dragValue = juce::jlimit (0.0f, 1.0f, impl->dragValue + (impl->dragLastY - p.y) / range);
    impl->dragLastY = p.y;
    notify (*impl->dragParameter, impl->dragValue);
    return true;
}

bool StripRenderer::mouseDown (juce::Point<float> position, int width, juce::ModifierKeys modifiers)
{
    impl->onOpenConsole = onOpenConsole;
    return impl->mouseDown (impl->toStripPosition (position, width), modifiers);
}

bool StripRenderer::mouseUp()
{
    return impl->endDrag();
}

bool StripRenderer::mouseDoubleClick (juce::Point<float> position, int width)
{
    const auto knob = impl->findKnobAt (impl->toStripPosition (position, width));

    if (knob < 0)
        return false;

    resetToDefault (*impl->currentPage().knobs[(size_t) knob].parameter);
    return true;
}

bool StripRenderer::mouseWheelMove (juce::Point<float> position, int width, float delta,
                                    juce::ModifierKeys modifiers)
{
    const auto knob = impl->findKnobAt (impl->toStripPosition (position, width));

    if (knob < 0)
        return false;

    auto& parameter = *impl->currentPage().knobs[(size_t) knob].parameter;
    const auto step = modifiers.isShiftDown() ? fineWheelStep : wheelStep;
    notifyInOneGesture (parameter, normalisedValueOf (parameter) + delta * step);
    return true;
}

//==============================================================================
bool StripRenderer::Impl::returnToMixWhenIdle()
{
    if (mode != compact || page == mixPage || dragParameter != nullptr)
        return false;

    if (StripClock::nowMs() - lastActivityMs <= returnToMixMs)
        return false;

    showPage (mixPage);
    return true;
}
} // namespace torvel
