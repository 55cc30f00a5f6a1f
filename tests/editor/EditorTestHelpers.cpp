#include "EditorTestHelpers.h"

#include "SettingsStore.h"

#include <cstdlib>

namespace juce
{
// JUCE's own step of its message loop on Linux (what runDispatchLoopUntil
// calls; that one is compiled only when modal loops are permitted).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace torvel::test
{
juce::Image paintComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale)
                    .convertedToFormat (juce::Image::ARGB);
}

juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                        juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    painter (g);
    return image;
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<int> point)
{
    return image.getPixelAt (point.x, point.y);
}

juce::Colour over (juce::Colour background, juce::Colour colour)
{
    return background.overlaidWith (colour);
}

::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not within "
                                         << tolerance << " of " << expected.toDisplayString (true);
}

::testing::AssertionResult pixelNear (const juce::Image& image, juce::Point<int> point, juce::Colour expected,
                                      int tolerance)
{
    if (! image.getBounds().contains (point))
        return ::testing::AssertionFailure() << "pixel " << point.toString() << " lies outside the image";

    auto result = coloursNear (pixelAt (image, point), expected, tolerance);
    if (! result)
        result << " at pixel " << point.toString();

    return result;
}

int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

ScopedInterfaceLanguage::ScopedInterfaceLanguage (bool english)
    : previous (SettingsStore::langCache.exchange (english ? 1 : 0))
{
}

ScopedInterfaceLanguage::~ScopedInterfaceLanguage()
{
    SettingsStore::langCache = previous;
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        // Waits for the next event instead of spinning when none is pending.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

bool showAsFocusedWindow (juce::Component& window)
{
    window.setWantsKeyboardFocus (true);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    // Focus can only go to a window that the server has mapped.
    if (! runMessageLoopUntil ([&] { return window.isShowing(); }, 30000))
        return false;

    // On a loaded machine the window manager may take its time, or drop the
    // first request while it is still placing the window: ask again every
    // half second instead of waiting on a single request.
    const auto isFocused = [&] { return juce::Process::isForegroundProcess() && window.hasKeyboardFocus (true); };

    for (int attempt = 0; attempt < 60; ++attempt)
    {
        window.toFront (true);

        if (runMessageLoopUntil (isFocused, 500))
            return true;
    }

    return isFocused();
}

bool showOnDesktop (juce::Component& window)
{
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    return runMessageLoopUntil ([&] { return window.isShowing(); });
}
} // namespace torvel::test
