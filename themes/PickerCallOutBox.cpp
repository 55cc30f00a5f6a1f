#include "PickerCallOutBox.h"

namespace torvel
{
PickerCallOutBox::PickerCallOutBox (juce::Component& contentComponent, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
    : juce::CallOutBox (contentComponent, areaToPointTo, parent)
{
}

PickerCallOutBox::~PickerCallOutBox() = default;

void PickerCallOutBox::inputAttemptWhenModal()
{
    // A real press outside closes the box as JUCE's own does (a press back
    // on the swatch that opened it is swallowed); anything else that JUCE
    // counts as an attempt leaves it open.
    if (isPressedOutside())
        juce::CallOutBox::inputAttemptWhenModal();
}

bool PickerCallOutBox::keyPressed (const juce::KeyPress& key)
{
    // JUCE's box closes on Escape by calling its input attempt, which here
    // wants a press: Escape goes to JUCE's own handling directly.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        juce::CallOutBox::inputAttemptWhenModal();
        return true;
    }

    return juce::CallOutBox::keyPressed (key);
}

bool PickerCallOutBox::isPressedOutside() const
{
    if (! isAnyButtonDown())
        return false;

    // The pointer on the box: a press inside it that JUCE has not read yet.
    if (getLocalBounds().contains (getMouseXYRelative()))
        return false;

    return ! isOwnDrag();
}

bool PickerCallOutBox::isAnyButtonDown()
{
    // A press that JUCE is handling now; a quick click may be over at the
    // X server already, so JUCE's own record comes first.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return true;

    // A press that reaches only the window manager (on a window's title bar,
    // to drag it away) is still a press outside: the X server knows of it.
    return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

bool PickerCallOutBox::isOwnDrag() const
{
    // While a button is held (JUCE calls that dragging, even before the
    // pointer moves), JUCE keeps the component that took the press
    // as the one under the mouse, wherever the pointer goes.
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* pressed = mouse.getComponentUnderMouse();
    return mouse.isDragging() && pressed != nullptr && (pressed == this || isParentOf (pressed));
}
} // namespace torvel
