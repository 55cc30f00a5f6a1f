#pragma once

// Helpers for editor tests: paint components into images and check the
// colours inside filled shapes, pin the interface language, and put windows
// on the desktop (window tests). The message loop and mouse events come
// from the shared test support.
//
// Pixel checks sample well inside filled shapes (edges are antialiased) and
// never text: the default typeface differs between systems.

#include "MessagePump.h"
#include "MouseEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace torvel::test
{
// Paints the component and its visible children into an ARGB image of its
// size (times `scale`), with no display needed.
juce::Image paintComponent (juce::Component& component, float scale = 1.0f);

// Paints with `painter` into a width × height ARGB image first filled with
// `background` (transparent by default).
juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                        juce::Colour background = juce::Colours::transparentBlack);

// The unpremultiplied colour of one pixel.
juce::Colour pixelAt (const juce::Image& image, juce::Point<int> point);

// What `colour` painted over an opaque `background` gives.
juce::Colour over (juce::Colour background, juce::Colour colour);

// Passes when every channel (alpha included) is within `tolerance`.
::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 3);

// coloursNear for one pixel, naming the pixel when it fails.
::testing::AssertionResult pixelNear (const juce::Image& image, juce::Point<int> point,
                                      juce::Colour expected, int tolerance = 3);

// How many pixels of `area` are within `tolerance` of `colour`: "is there a
// value arc here" without pinning its antialiased edge.
int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 3);

// Sets the interface language for one test without writing the settings
// file, and puts the previous state back.
class ScopedInterfaceLanguage
{
public:
    explicit ScopedInterfaceLanguage (bool english);
    ~ScopedInterfaceLanguage();

private:
    int previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedInterfaceLanguage)
};

// Window tests: puts the component on the desktop as a top-level window
// with a title bar, waits until it is shown, then gives it the keyboard
// focus and waits until this process counts as the foreground process
// (JUCE gives tooltips only then). The waits are short: on failure the
// result says which step did not happen.
::testing::AssertionResult showAsFocusedWindow (juce::Component& window);

// Window tests: puts the component on the desktop as a top-level window
// with a title bar and waits (briefly) until it is shown, without asking
// for focus.
::testing::AssertionResult showOnDesktop (juce::Component& window);

// Window tests: the top-level windows of this type on the desktop.
template <typename WindowType>
std::vector<WindowType*> findDesktopWindows()
{
    std::vector<WindowType*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<WindowType*> (desktop.getComponent (i)))
            found.push_back (window);
    return found;
}

// The first component of this type inside `parent`, depth first, or null.
template <typename ComponentType>
ComponentType* findDescendant (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* match = dynamic_cast<ComponentType*> (child))
            return match;
        if (auto* match = findDescendant<ComponentType> (*child))
            return match;
    }
    return nullptr;
}

// The direct children of `parent` of this type, in child order.
template <typename ComponentType>
std::vector<ComponentType*> childrenOfType (juce::Component& parent)
{
    std::vector<ComponentType*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            found.push_back (typed);
    return found;
}
} // namespace torvel::test
