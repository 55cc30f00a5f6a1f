#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The call-out box that shows a live colour picker. It closes on a press
// outside it and on Escape, and its owner closes it; nothing else does.
//
// JUCE hands an open modal box an input attempt for more than the user's
// presses: on Linux every configure event the window manager sends to a
// window with a title bar, or to a window that holds one of ours, counts as
// one while the box blocks that window. Such events come whenever a window
// of this process paints for the first time after a few idle seconds (it
// sets its bounds afresh), so a plain box closed at the user's first edit
// after a pause, or at once after opening. This box looks at the pointer
// instead: an attempt closes it only while a button is held down outside
// it, and not while the user drags something that they pressed inside it.
class PickerCallOutBox : public juce::CallOutBox
{
public:
    // As juce::CallOutBox: shows the content without owning it, pointing at
    // `areaToPointTo` (screen coordinates when `parent` is null).
    PickerCallOutBox (juce::Component& contentComponent, juce::Rectangle<int> areaToPointTo, juce::Component* parent);
    ~PickerCallOutBox() override;

    void inputAttemptWhenModal() override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Whether the pointer holds a press that is not this box's own: a
    // button down with the pointer outside the box, and no drag begun
    // inside it.
    bool isPressedOutside() const;

private:
    static bool isAnyButtonDown();
    bool isOwnDrag() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickerCallOutBox)
};
} // namespace torvel
