#pragma once

// Mouse events built by hand, as the framework would send them to a
// component, for driving its mouse handlers without a window.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace torvel::test
{
// An event at `position` in `component`, by default with the left button
// held. With a press position it is a drag that started there; without one
// the press was here.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks = 1,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                      std::optional<juce::Point<float>> pressedAt = std::nullopt)
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = pressedAt.value_or (position);
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, clicks, down != position };
}

// A click's event at the centre of `component`, with these modifiers.
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys modifiers, int clicks)
{
    return mouseEventAt (component, component.getLocalBounds().getCentre().toFloat(), clicks, modifiers);
}
} // namespace torvel::test
