/*
 * Turns components and painters into ARGB images, compares their pixels by channel, swaps the
 * cached interface language and brings windows up on the desktop. The pixel checks all build on
 * coloursNear, so they share one meaning of tolerance. The window helpers run the message loop
 * while they wait, and getting focus starts with showing the window.
 */
#include "EditorTestHelpers.h"

#include "SettingsStore.h"

#include <cstdlib>

namespace torvel::test
{
juce::Image paintComponent (juce::Component& component, float scale)
{
    // A snapshot of an opaque component may come without an alpha channel; converting gives every
    // caller the same format.
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale)
                    .convertedToFormat (juce::Image::ARGB);
}

juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                        juce::Colour background)
{
    // The image is cleared on creation because filling with a transparent background would leave
    // its pixels as they were.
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
    // The limit is inclusive: with tolerance 3, 250 against 253 passes and 250 against 254 fails.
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
    // JUCE returns transparent black for a point outside the image, which could match a
    // transparent expected colour, so such a point fails first.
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
    // Parts of the area outside the image are not counted: x 90 to 109 on an image 100 wide covers
    // columns 90 to 99.
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

// Stores 1 for English and 0 otherwise, and keeps the old value in the same exchange. Nested
// instances must end in reverse order for the first value to come back.
ScopedInterfaceLanguage::ScopedInterfaceLanguage (bool english)
    : previous (SettingsStore::langCache.exchange (english ? 1 : 0))
{
}

ScopedInterfaceLanguage::~ScopedInterfaceLanguage()
{
    SettingsStore::langCache = previous;
}

namespace
{
// The longest a window test waits on the window manager: a busy machine
// can keep it from answering for seconds, so only a hung one runs this out;
// shorter than the test's time limit, so that a set-up without a working
// window manager still fails saying why.
constexpr int windowManagerWaitMs = hungAfterMilliseconds;

// How often a focus request is repeated meanwhile: the window manager may
// drop one that arrives while it is still placing the window.
constexpr int focusRetryMs = 100;
} // namespace

::testing::AssertionResult showAsFocusedWindow (juce::Component& window)
{
    window.setWantsKeyboardFocus (true);
    if (auto shown = showOnDesktop (window); ! shown)
        return shown;

    const auto isFocused = [&] { return juce::Process::isForegroundProcess() && window.hasKeyboardFocus (true); };
    // The deadline is set once the window is shown, so showing and focusing each get the full
    // wait.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) windowManagerWaitMs;

    while (! isFocused())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return ::testing::AssertionFailure()
                   << "the window did not get the keyboard focus within " << windowManagerWaitMs << " ms (this process "
                   << (juce::Process::isForegroundProcess() ? "is" : "is not") << " in the foreground)";

        // Asks for focus again on each round; the wait below ends early once focus arrives, and
        // otherwise after focusRetryMs.
        window.toFront (true);
        runMessageLoopUntil (isFocused, focusRetryMs);
    }

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showOnDesktop (juce::Component& window)
{
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    if (runMessageLoopUntil ([&] { return window.isShowing(); }, windowManagerWaitMs))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "the window was not shown within " << windowManagerWaitMs << " ms";
}
} // namespace torvel::test
